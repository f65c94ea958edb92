// The data-logger mode's tab and buttons: the "Data Logger" tab's controls bound to the logger
// settings model (TLoggerSettings: the window's edits copied in, a rule run, its answer shown),
// the logger's interval list and the record and interrupt buttons bound to the measurement
// (TLoggerRun), for which this binder is the view (measuring and idle look, run times, progress,
// messages), and the live view of a run (TLoggerLiveBinder). What it needs of the main window
// comes through IMainTabHost.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "LoggerRun.h"
#include "LoggerSettings.h"
#include "LoggerTabLayout.h"
#include "MainTabHost.h"
#include "LoggerLiveBinder.h"
#include "locale/MsgIds.h"

class QComboBox;
class QEvent;
class QLineEdit;

namespace varnelta {
class TAcquisitionCycle;
class TMessageBoxes;
class TScopeScreen;
struct TScopeSettings;
}  // namespace varnelta

namespace varnelta::mainwin {

class MainServices;
struct MainControls;

class TLoggerTabBinder : public QObject, private ILoggerView {
    Q_OBJECT
public:
    // Builds the tab's controls on the logger tab of `ui`. `programFolder` holds the suite's
    // settings file and is where the repetition folder dialog starts. Everything passed in must
    // outlive the binder.
    TLoggerTabBinder(MainServices& services, IMainTabHost& host, MainControls& ui, TAcquisitionCycle& cycle,
                     TScopeScreen& screen, const QString& programFolder, QObject* parent = nullptr);
    ~TLoggerTabBinder() override;

    // The controls' signals (after the window has bound its own).
    void connectSignals();
    // The logging-pattern icons on the pattern and trigger-configuration lists.
    void applyPatternIcons();

    LoggerControls& controls() { return m_c; }
    TLoggerSettings& settings() { return m_log; }
    TLoggerRun& run() { return *m_run; }
    TLoggerLiveBinder& liveView() { return *m_live; }

    // The tab after the cycle's switch into logger mode (MW and ML sent at the sampling index the
    // switch chose): the interval list, the time check at the new rate, the trigger groups.
    void GoLoggerMode();
    void propcmbDAQPat(int pat);
    void propcmbTrigSetL(int v);
    void propLogTrigCH(int kind, int ch);  // propLogTrigCHSta (kind 0), propLogTrigCHSto (kind 1)
    void cmbLogSampSelect(int index);
    void cmbLogTrigCHSelect(int kind, int index);
    void logEdgeButtonClick(int kind, int edge);
    // Trigger information in logger mode: the edge of the trigger being set.
    void SetLogTrigInfo();
    // CheckMeasTime on the tab: 0 measurement time, 1 start-trigger limit, 2 stop-trigger limit.
    void checkLogTime(int kind, bool bMsg);
    void btnRecClick();
    void btnLogStopClick();
    // The level text of the start (kind 0) or stop (kind 1) trigger group.
    void setLevelText(int kind, const QString& text);

    // The tab's controls into the model (before the settings record is written).
    void syncFromUi();
    // The model into the tab's controls (after reading a settings file or an import).
    void refreshControls();
    // Keys and focus changes of the time edits; true: the event is consumed.
    bool editEvent(QObject* watched, QEvent* e);
    // What a time edit's hint adds to its message (the limits at the current rate).
    QString hintSuffix(QObject* o) const;
    // Closing while a time is being typed: the values are checked before the settings are written.
    void checkTimesAtClose();

private:
    // ILoggerView
    void UpDateDisp(int value) override;
    void MeasCtrlState(int kind) override;
    void runTimes(const QString& start, const QString& end) override;
    void setRecEnabled(bool on) override;
    void setLogStopEnabled(bool on) override;
    void setRepModeEnabled(bool on) override;
    void showMessage(LogMsgKind kind, const QString& msgId) override;
    void collapseNotice() override;
    void reapplyPattern() override;
    void progress(const TLoggerProgress& p) override;
    void fileFinished(const TLoggerFileResult& r) override;

    void placeLevelKnob(int kind);
    void colourLogGroup(int kind, const QColor& c);
    void enableLogGroup(int kind, bool on);
    void setLogEdgeProp(int kind, int source, int edge);
    void syncLoggerParams();
    void logTimeTextChanged(int kind);
    QLineEdit* logTimeEdit(int kind) const;
    QComboBox* logTimeUnit(int kind) const;
    int logTimeEditKind(QObject* o) const;
    TMessageBoxes msgBoxes() const;
    void sendAlert(int n);  // the number of an error or warning (MSGE)
    void sendAlert(TMsgId id);
    void sendError(int n);

    MainServices& m_svc;
    IMainTabHost& m_host;
    MainControls& m_ui;
    TAcquisitionCycle& m_cycle;
    TScopeSettings& m_set;
    TScopeScreen& m_screen;
    QString m_folder;
    LoggerControls m_c;
    TLoggerSettings m_log;
    std::unique_ptr<TLoggerRun> m_run;
    std::unique_ptr<TLoggerLiveBinder> m_live;  // the run's live chart and values
    bool m_bEditEnter = false;  // a digit was typed into a time edit and not yet checked
};

}  // namespace varnelta::mainwin
