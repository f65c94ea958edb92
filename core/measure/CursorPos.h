// The cursor state shared by the waveform screen and the value labels: the cursor values of the
// screen (m_tblCurPos) and the cursor display pattern (m_iCurPat). Plain types, no Qt.
#ifndef VARNELTA_CURSOR_POS_H
#define VARNELTA_CURSOR_POS_H

#include <cstdint>

namespace varnelta {

// Cursor values: CX in screen columns (0..500), CY in heights (0..256). The one cursor record:
// the screen, the value labels and the settings file (lines 22..25) use it.
struct TInGraphPos {
    int32_t CX1 = 0;
    int32_t CX2 = 500;
    int32_t CY1 = 256;
    int32_t CY2 = 0;
    bool operator==(const TInGraphPos&) const = default;
};

// Cursor patterns (`m_iCurPat`).
enum CursorPattern { kCurInvisible = 0, kCurXOnly = 1, kCurYOnly = 2, kCurBoth = 3 };

}  // namespace varnelta

#endif
