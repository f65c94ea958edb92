// The oscilloscope's trigger controls: the source list (EXT2 for the super-user), the edge buttons
// with the edge remembered per source, and the trigger information labels of the measurement
// and pre-trigger tabs. The rules (what a change sends to the unit) are TScopeSettings'; this
// binder shows them and hands user actions to them.
#pragma once

#include <atomic>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace varnelta {
class TScopeScreen;
struct TScopeSettings;
}  // namespace varnelta

namespace varnelta::mainwin {

struct MainControls;

struct TriggerControls {
    QComboBox* cmbTrigCH = nullptr;
    QPushButton *btnRise = nullptr, *btnFall = nullptr, *btnBoth = nullptr;  // by edge: kEdgeRise, kEdgeFall, kEdgeBoth
    QLabel *lblTrigCh1T = nullptr, *lblTrigCh1K = nullptr, *lblTrigCh1V = nullptr;  // source, edge, level
    QLabel *lblTrigCh1T_PreT = nullptr, *lblTrigKind_PreT = nullptr, *lblTrigCh1V_PreT = nullptr;

    static TriggerControls of(const MainControls& ui);
};

// What the trigger controls need of the window around them.
struct TriggerHooks {
    std::function<void()> recompute;        // the value labels derived from the settings
    std::function<void()> settingsChanged;  // the screen is to be drawn again
    std::function<void()> loggerTrigInfo;   // the logger tab's trigger information (logger mode)
};

class TTriggerBinder {
public:
    // Binds the controls' signals to the handlers below.
    TTriggerBinder(const TriggerControls& c, TScopeSettings& settings, TScopeScreen& screen, TriggerHooks hooks);

    // Fills the source list (CH1, CH2, EXT; EXT2 for the super-user), keeping the selection.
    void SetTrigCH();
    // The source's edge on the buttons and in the settings; the level knob for a channel source.
    void setTrigEdgeProp(int source, int edge);
    void propTEdgeVisible(bool b);
    void propTEdgeEnable(bool b);
    // The trigger information labels of the mode (the logger's through its hook).
    void SetTrigInfo();
    // A source and an edge the unit reported (a settings reply), shown without sending anything.
    void showTrigger(int source, int edge);
    // The selected source as the settings hold it, without a signal.
    void showSource();
    void setSourceEnabled(bool on);

    // User actions.
    void edgeButtonClick(int edge);
    void cmbTrigCHSelect(int index);

    // Set while an edge button's handler runs: a second click meanwhile is ignored.
    std::atomic<bool>& edgeBusyFlag() { return m_edgeBusy; }
    const TriggerControls& controls() const { return m_c; }

private:
    void showEdgeLabel(int edge);

    TriggerControls m_c;
    TScopeSettings& m_set;
    TScopeScreen& m_screen;
    TriggerHooks m_hooks;
    std::atomic<bool> m_edgeBusy{false};
};

}  // namespace varnelta::mainwin
