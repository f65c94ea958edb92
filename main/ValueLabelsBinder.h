// The value labels of the main window: the offset and trigger-level texts derived from the
// settings, the cursor read-outs, the logger tab's trigger levels and the sixteen automatic
// measurements of a frame. The texts come from core/measure; this binder only puts them on the
// labels it owns.
#pragma once

#include <functional>

#include "Measure.h"

class QLabel;

namespace varnelta {
class TScopeScreen;
struct TScopeSettings;
}  // namespace varnelta

namespace varnelta::mainwin {

struct MainControls;

struct ValueLabelControls {
    QLabel *lblOfsCH1 = nullptr, *lblOfsCH2 = nullptr, *lblOfsCH1_PreT = nullptr, *lblOfsCH2_PreT = nullptr;
    QLabel *lblTrigCh1V = nullptr, *lblTrigCh1V_PreT = nullptr;
    QLabel* lblLogLevel[2] = {};  // the logger tab's start (0) and stop (1) trigger level
    QLabel *lblCurX1 = nullptr, *lblCurX2 = nullptr, *lblCurDelX = nullptr, *lblCurFreq = nullptr;
    QLabel *lblCurY1 = nullptr, *lblCurY2 = nullptr, *lblCurDelY = nullptr;
    QLabel* lblMeas[2 * kMeasureLabelCount] = {};  // CH1's eight, then CH2's

    // The labels of the window's controls; the logger tab's level labels are its own.
    static ValueLabelControls of(const MainControls& ui, QLabel* logStartLevel, QLabel* logStopLevel);
};

class TValueLabelsBinder {
public:
    // What the logger tab contributes to the labels (its time scale and trigger channels); asked
    // only in logger mode.
    using LoggerInput = std::function<TLoggerLabelInput()>;

    TValueLabelsBinder(const ValueLabelControls& c, const TScopeSettings& settings, const TScopeScreen& screen,
                       LoggerInput loggerInput);

    // The labels derived from the settings and the cursors (offsets, trigger level, cursors).
    void recompute();
    // The automatic measurements of a frame; a label is set only when its text changed.
    void showMeasurements(const TMeasureLabels& m);
    void clearMeasurements();
    // CH1's (channel 0) or CH2's (1) eight measurement labels.
    void clearMeasurements(int ch);
    void clearCursorLabels();

    const ValueLabelControls& controls() const { return m_c; }

private:
    ValueLabelControls m_c;
    const TScopeSettings& m_set;
    const TScopeScreen& m_screen;
    LoggerInput m_loggerInput;
};

}  // namespace varnelta::mainwin
