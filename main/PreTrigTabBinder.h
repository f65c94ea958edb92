// The pre-trigger mode's tab and buttons bound to the engines of core/pretrigger: the start
// sequence (startPreTrigCapture) after the start question, the polling thread TPreTrigPol or the
// timer poller TWin2KPreTrigPol showing the progress on two gauges and a percentage, the read-out
// TPreTDataGet into a "PT" file, the resume at connection when the unit is already in this mode,
// and the close that leaves the capture running. What it needs of the main window comes through
// IMainTabHost.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "MainTabHost.h"
#include "PreTrigTabLayout.h"
#include "SystemInfo.h"

namespace varnelta {
class TAcquisitionCycle;
class TMessageBoxes;
class TScopeScreen;
struct TModeView;
struct TScopeSettings;
}  // namespace varnelta

namespace varnelta::mainwin {

class MainServices;
struct MainControls;

class TPreTrigTabBinder : public QObject {
    Q_OBJECT
public:
    // Builds the mode's buttons and gauges on `ui`. Everything passed in must outlive the binder.
    TPreTrigTabBinder(MainServices& services, IMainTabHost& host, MainControls& ui, TAcquisitionCycle& cycle,
                      TScopeScreen& screen, QObject* parent = nullptr);
    ~TPreTrigTabBinder() override;

    PreTrigControls& controls() { return m_c; }
    int propPreTStatus() const { return m_iPreTStatus; }
    // A capture is polled by the polling thread, or by the timer poller where the operating-system
    // class is 0 (tests choose it).
    void setTimerPolling(bool on) { m_bTimerPolling = on; }

    // What a mode switch means for this mode before the new mode's controls are shown: leaving it
    // hides its buttons and gives the knobs and the trigger list back; the oscilloscope shows the
    // offset labels of this tab again next time.
    void modeSwitched(const TModeView& v);
    // The tab after the switch into pre-trigger mode: the settings are shown as they are recorded
    // with, none can be changed; then the first PL's view.
    void GoPreTrigMode(const PreTrigStatus& st);
    // The unit was found in pre-trigger mode at connection (PK applied, PL answered).
    void resume();
    void btnPreTStartClick();
    void btnPreTInterrClick();
    void btnPreTReadClick();
    // The capture goes on in the unit: polling stops (with the note to keep the unit powered); a
    // read-out under way is finished first.
    void stopAtClose();

private:
    void setPreTStatus(int v);
    void applyPreTrigView(const TPreTrigView& v);
    void applyPreTrigEntry(const TPreTrigEntry& e, bool resumed);
    void startPreTrigPolling(bool thread);
    void preTrigPollEnded(TPreTrigPollEnd end, const TPreTrigView& v);
    void preTrigComplete();
    void preTrigIdle();
    void preTrigReadEnded(const TPreTReadResult& r);
    void placePreTProgress();
    TMessageBoxes msgBoxes() const;

    MainServices& m_svc;
    IMainTabHost& m_host;
    MainControls& m_ui;
    TAcquisitionCycle& m_cycle;
    TScopeSettings& m_set;
    TScopeScreen& m_screen;
    PreTrigControls m_c;
    std::unique_ptr<TPreTrigPol> m_prePol;         // the polling thread
    std::unique_ptr<TWin2KPreTrigPol> m_win2kPol;  // the timer poller (timer polling)
    std::unique_ptr<TPreTDataGet> m_preRead;       // the read-out thread
    int m_iPreTStatus = kPreTIdle;                 // propPreTStatus
    bool m_bTimerPolling = kOsKind == 0;
    bool m_b1stPreT = false;  // the mode was resumed at connection: no MW, MP, PT on entering it
    bool m_bPreTLbl = true;   // show the offset labels on the tab
    QString m_sPreTFName;     // the file being read out into
};

}  // namespace varnelta::mainwin
