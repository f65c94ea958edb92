// The oscilloscope's settings controls: the time base, range, coupling, probe and sensor lists,
// the trigger kind, the displayed channels (buttons and menu), the automatic-measurement menu,
// the cursor pattern and channel, the offset and reset menus, and a settings reply of the unit
// shown on them. The rules are TScopeSettings' and TAcquisitionCycle's; this binder shows what
// they decide and hands user actions to them.
#pragma once

#include <functional>
#include <memory>

#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace varnelta {
class IReflectView;
class TAcquisitionCycle;
class TScopeScreen;
struct TMainViewPrm;
struct TScopeSettings;
enum class RollChange;
}  // namespace varnelta

namespace varnelta::mainwin {

struct MainControls;
class TTriggerBinder;
class TValueLabelsBinder;

struct ScopeSettingsControls {
    QComboBox *cmbSamp = nullptr, *cmbTrigKind = nullptr;
    QLabel* lblMsgDown = nullptr;  // the time base's sampling rate
    QComboBox* cmbV[2] = {};       // cmbCh1V, cmbCh2V
    QComboBox* cmbProbeScale[2] = {};
    QComboBox* cmbACDC[2] = {};
    QComboBox* cmbAttachSensor = nullptr;
    QComboBox *cmbCurDispCH = nullptr, *cmbCurDispPat = nullptr;
    QLabel *lblMarkStatDisp = nullptr, *lblMarkCHDisp = nullptr;
    QPushButton* btnDisp[2] = {};  // btnCh1Disp, btnCh2Disp
    QLabel* lblOfs[2] = {};        // lblOfsCH1, lblOfsCH2 and their copies on the pre-trigger tab
    QLabel* lblOfsPreT[2] = {};
    QMenu* mnuDisp = nullptr;
    QAction* mnuDispItem[3] = {};  // mnuDispCh1, mnuDispCh2, mnuDispBoth
    QAction* mnuAMItem[4] = {};    // mnuAMCH1, mnuAMCH2, mnuAMBoth, mnuAMNone
    QAction* mnuOfsReset[2] = {};  // mnuOfsResetCH1, mnuOfsResetCH2
    QAction* mnuResetAll = nullptr;

    static ScopeSettingsControls of(const MainControls& ui);
};

// What the settings controls need of the window around them.
struct ScopeSettingsHooks {
    std::function<void()> settingsChanged;          // the screen is to be drawn again
    std::function<void()> drawEmptyScreen;          // grid and level lines, no traces
    std::function<void(int dispWave)> dispWaveShown;  // the displayed channels changed (analysis windows)
    std::function<QString(const QString& id)> lookup;  // the message table
};

class TScopeSettingsBinder {
public:
    // Binds the controls' signals to the handlers below.
    TScopeSettingsBinder(const ScopeSettingsControls& c, TAcquisitionCycle& cycle, TScopeScreen& screen,
                         TMainViewPrm& view, TTriggerBinder& trigger, TValueLabelsBinder& labels,
                         ScopeSettingsHooks hooks);
    ~TScopeSettingsBinder();

    // The lists filled and selected as the settings hold them, without signals.
    void refillTimeBaseList();
    void refreshSelectorsFromSettings();
    // A roll display entered or left moves the trigger-time knob.
    void applyRollToKnob(RollChange roll);

    // User actions.
    void cmbSampSelect(int index);
    void cmbVSelect(int ch, int index);
    void cmbACDCSelect(int ch, int index);
    void cmbProbeScaleSelect(int ch, int index);
    void cmbAttachSensorSelect(int index);
    void cmbTrigKindSelect(int kind);
    void dispButtonClick();
    void cmbCurDispCHSelect(int ch);
    void offsetReset(int ch);
    void mnuResetAllClick();

    // Displayed channels: 0 CH1, 1 CH2, 2 both; kDispLockedValue locks the display (single capture armed).
    void propDispWave(int n);
    void propAutoMeasure(int n);
    void showAutoMeasure();  // the cycle's choice on the menu and the labels
    void SetLCursor(int pat);
    void DispLCurLabel();
    // The cursor pattern 0 (no cursors) without touching the stored choice.
    void hideCursors();

    // Shows the fields of a settings reply (auto scale, a pre-trigger record read back).
    IReflectView& replyView();

private:
    class ReplyView;

    ScopeSettingsControls m_c;
    TAcquisitionCycle& m_cycle;
    TScopeSettings& m_set;
    TScopeScreen& m_screen;
    TMainViewPrm& m_view;
    TTriggerBinder& m_trigger;
    TValueLabelsBinder& m_labels;
    ScopeSettingsHooks m_hooks;
    std::unique_ptr<ReplyView> m_reply;
};

}  // namespace varnelta::mainwin
