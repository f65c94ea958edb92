// The main program's settings record mapped onto its models: the scope settings, the knob model
// of the screen and the few display choices the window keeps. Start-up, close, export and import
// all go through these two functions, so no other code knows which line holds what.
#ifndef VARNELTA_PRM_MAIN_MAP_H
#define VARNELTA_PRM_MAIN_MAP_H

#include "PrmFile.h"
#include "ScopeKnobs.h"
#include "ScopeSettings.h"

#include <QString>

namespace varnelta {

// Display choices of the main window that the settings file keeps.
struct TMainViewPrm {
    QString m_LocaleKind = QStringLiteral("English");
    int m_iLCursorInfo = 0;   // cursor display pattern
    int m_ActiveTab = 1;      // oscilloscope tab: 0 Measurement, 1 Markers
    int m_iAutoMeasure = 3;   // automatic measurement (3 none)
    int m_iAutoMeasureBk = 3; // the choice kept while another mode hides the measurements
    int iMainLeft = 0;        // window position
    int iMainTop = 0;
};

// Applies a record read from a settings file: scope settings, knob positions and knob memory,
// cursor values taken from the cursor knobs just placed, the trigger position from the
// trigger-time knob (the roll rule evaluated on the new state), and the display choices.
// The language is taken only when `takeLanguage` (an import never changes it).
void applyPrmRecord(const TPrmRecord& rec, TScopeSettings& scope, TScopeKnobs& knobs, TMainViewPrm& view,
                    bool takeLanguage);

// The record to write: `base` keeps the lines other windows own; the rest comes from the models.
TPrmRecord collectPrmRecord(const TPrmRecord& base, const TScopeSettings& scope, const TScopeKnobs& knobs,
                            const TMainViewPrm& view);

}  // namespace varnelta

#endif
