// Fills the value labels of the main window from the conversion and measurement library.
// Kept in a file of its own: it needs no screen widget, only the settings, the cursor state and
// the labels.
#pragma once

#include <cstdint>
#include <memory>

namespace varnelta {
struct TScopeSettings;
}

namespace varnelta::mainwin {

struct MainControls;

struct CursorInput {
    int CX1 = 0, CX2 = 500, CY1 = 256, CY2 = 0;
    int channel = 0;  // cursor display channel
    int pattern = 0;  // 0 invisible, 1 X only, 2 Y only, 3 both
};

class MeasureGlue {
public:
    MeasureGlue();
    ~MeasureGlue();

    // CALCULATION: offset, trigger-level and cursor labels.
    void derivedLabels(const TScopeSettings& s, const CursorInput& cursor, MainControls& ui);
    // The automatic measurements after a drawing of a valid waveform.
    void measure(const TScopeSettings& s, const uint16_t* raw1, const uint16_t* raw2, int autoMeasure, bool running,
                 MainControls& ui);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace varnelta::mainwin
