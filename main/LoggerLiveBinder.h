// The live view of a logger run: while a run records, the screen shows the stream as a rolling
// chart (newest at the right, the span chosen here) and the panel beside it the current value of
// each channel and its minimum and maximum since the start. The binder owns its controls in the
// logger mode's right-hand panel (the logger tab is disabled as a whole during a run), takes what
// the stream thread's feed (TLiveFeed of the run) has summarised, at the display rate at most,
// and never makes the stream wait. On/off and the span are kept in the suite's own settings file.
#pragma once

#include "LoggerLiveView.h"
#include "SuiteSettings.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace varnelta {
class TLoggerRun;
class TScopeScreen;
struct TScopeSettings;
}  // namespace varnelta

namespace varnelta::mainwin {

// Controls, created under their names in the right-hand panel at y 130..240.
struct LiveViewControls {
    QCheckBox* chkLiveView = nullptr;
    QComboBox* cmbLiveSpan = nullptr;
    QLabel* lblLiveCH[2] = {};       // lblLiveCH1, lblLiveCH2: "CH1 0.98V"
    QLabel* lblLiveRange[2] = {};    // lblLiveRange1, lblLiveRange2: "min -1.00V  max 1.00V"
};

class TLoggerLiveBinder : public QObject {
    Q_OBJECT
public:
    using Lookup = std::function<QString(const QString& id)>;
    // `panel` is the main window's client area; `settings` the oscilloscope settings (ranges,
    // offsets); `programFolder` holds the suite's settings file.
    TLoggerLiveBinder(QWidget* panel, TScopeScreen& screen, TLoggerRun& run, const TScopeSettings& settings,
                      Lookup lookup, QString programFolder, QObject* parent = nullptr);

    LiveViewControls& controls() { return m_c; }
    // Logger mode shows the panel's controls; other modes hide them.
    void setVisible(bool on);
    // A run starts (its rate and pattern from the run's plan).
    void runStarted();
    void runEnded();
    bool running() const { return m_running; }
    // Takes what the feed holds and draws (the timer calls it at the display rate).
    void refresh();
    // The chart as it stands and the notice written over it (tests).
    const TLiveChart& chart() const { return m_chart; }
    const QString& notice() const { return m_notice; }
    // Writes the suite's settings file (at close).
    bool saveSettings(QString* error = nullptr) const;
    // Texts of the panel again (after the message table changed).
    void retranslate();

private:
    void enabledChanged(bool on);
    void spanChanged(int index);
    void configureChart();
    void showValues(const TLiveValues& v);
    int spanIndexOf(int seconds) const;

    LiveViewControls m_c;
    TScopeScreen& m_screen;
    TLoggerRun& m_run;
    const TScopeSettings& m_set;
    Lookup m_lookup;
    QString m_folder;
    TSuiteSettings m_settings;
    TLiveChart m_chart;
    TLiveChart::Envelope m_env;
    std::vector<TLiveColumn> m_taken;
    QTimer m_timer;
    double m_pairsPerSecond = 1.0;
    bool m_running = false;
    bool m_visible = false;
    bool m_waitsForTrigger = false;
    bool m_dirty = true;
    QString m_notice;
};

}  // namespace varnelta::mainwin
