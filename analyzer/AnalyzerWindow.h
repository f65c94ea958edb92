// The analyzer's main window `TForm1`: opens a recorded file, shows it screen by screen on the
// graph, replays it, searches it for trigger events and measures it. The reader, the playback
// position, the trigger search and the measurement texts are the GUI-free engines of
// core/playback; the window's parts are binders that own their controls (playback panel, trigger
// search, measurements, recording read-out, Calculation viewers, settings files, CSV output,
// export, print, texts, the Point Detector's analysis, the graph with the screens it shows, the
// menus' enabled states). The window itself keeps the open sequence, the no-file state, the run
// control and the Waveform menu, the parts' order of work.
// Everything program-specific (caption, file kinds of the open dialog, message table) comes from a
// TAnalyzerProgram, so the Point Detector builds the same window with its own record.
#pragma once

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "AnalyzerGraph.h"
#include "AnalyzerLanguageBinder.h"
#include "AnalyzerPrintBinder.h"
#include "AnalyzerProgram.h"
#include "CalcWindowsBinder.h"
#include "GraphBinder.h"
#include "MeasureBinder.h"
#include "PlaybackPanelBinder.h"
#include "PlaybackSession.h"
#include "PointAnalysisBinder.h"
#include "SensorSelectorBinder.h"
#include "TriggerSearchBinder.h"
#include "AnalyzerWindowLayout.h"
#include "locale/TLocale.h"

class QTimer;

namespace varnelta {
class TMessageBoxes;
class TUiServices;
}  // namespace varnelta

namespace varnelta::analyzer {

class TAnalyzerMenus;
class TAnalyzerSettingsBinder;
class TCsvOutputBinder;
class TExportBinder;
class TRecordingInfoBinder;
class TStatusHint;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // ui must outlive the window. programFolder: where the settings files live, ending in '/';
    // empty: the window reads and writes none.
    TForm1(const TAnalyzerProgram& program, TUiServices& ui, QString programFolder = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- creation, file, texts
    void FormCreate();
    // False when FormCreate found the start impossible (held or damaged settings file, held
    // language file): the program entry ends without showing the window.
    bool startSucceeded() const { return m_bStartOk; }
    void FormClose();
    void FormDestroy();
    void menuFileOpenClick();
    // Where the name to open comes from. A name typed into the dialog without an extension gets
    // the default one; a name from the command line (a file manager's double click) is the file
    // itself when that file exists, else it gets the default extension too.
    enum class NameSource { Dialog, CommandLine };
    // What File > Open does with the name the dialog gave: the default extension added to a name
    // without one, the same checks and messages, the same window state. The program entry opens
    // a file named on the command line with it.
    void openChosenFile(const QString& chosen, NameSource source = NameSource::Dialog);
    QString LookupMsg(const QString& id) const { return m_locale.LookupMsg(id); }
    void setVersionText(const QString& suffix);  // " - Version x.y.z"
    const QString& localeKind() const { return m_lang->localeKind(); }

    // --- playback, Waveform and Calculation menus
    void btnRunStopClick() { m_panel->runStopClicked(); }
    void btnPlayFinClick();
    void cmbSpeedSelect(int index) { m_panel->speedSelected(index); }
    void mnuDispxxClick(int item);  // DispWave: kDispCH1, kDispCH2, kDispBoth
    void mnuWCNoneClick() { m_calc->noneClicked(); }
    void mnuFFT1Click() { m_calc->fftClicked(); }
    void mnuXY1Click() { m_calc->xyClicked(); }
    void rdbWaveViewClick(int view) { m_calc->waveViewClicked(view); }  // RAW, IFFT, BOTH
    bool running() const { return m_session.position().running(); }

    // --- trigger search, measurements and cursors
    void chkTrigSerchClick() { m_trigger->checkBoxClicked(); }
    void cmbTrigSelect(int index) { m_trigger->channelChosen(index); }
    void cmbTrigEdgeSelect(int index) { m_trigger->edgeSelected(index); }
    void cmbTrigModeSelect(int index) { m_trigger->modeChosen(index); }
    void Edit2Exit() { m_trigger->counterLeft(); }
    void mnuAMxxClick(int item) { m_measure->menuClicked(item, m_bFileLoaded); }  // an AnalyzerMeasureMenu value
    void cmbCursorSelect(int index) { m_measure->cursorSelected(index); }

    // State for tests and the benchmark.
    Form1Controls& ui() { return m_c; }
    const TAnalyzerRecording& recording() const { return m_session.recording(); }
    const TPlaybackPosition& position() const { return m_session.position(); }
    // The playback session: recording, position, trigger search and run state.
    const TPlaybackSession& session() const { return m_session; }
    const TScreenBytes& screenData() const { return m_graph->readScreen(); }
    const TScreenBytes& screenView() const { return m_graph->viewScreen(); }
    // Data offset of the screen on display (the view buffer).
    int64_t viewOffset() const { return m_graph->viewOffset(); }
    TAnalyzerCurPos& curPos() { return m_measure->curPos(); }
    const TTriggerSearch& triggerSearch() const { return m_session.search(); }
    bool trigSearchOn() const { return m_session.searchOn(); }
    int cursorChannel() const { return m_measure->cursorChannel(); }
    const TDispStatus& dispStatus() const { return m_graph->shown(); }
    bool fileLoaded() const { return m_bFileLoaded; }
    int status() const { return hasScreen() ? 1 : 0; }
    int drawCount() const { return m_graph->drawCount(); }
    int stepCount() const { return m_panel->stepCount(); }
    QTimer& playTimer() { return m_panel->timer(); }
    int sensor() const { return m_sensor->sensor(); }
    int sliderSelectionEnd() const { return m_panel->selectionEnd(); }

    // The FFT viewer and the X-Y viewer (CalcWindowsBinder.h): never null, hidden until shown.
    TfrmFFTViewer* fftViewer() const { return m_calc->fftViewer(); }
    QWidget* xyViewer() const { return m_calc->xyViewer(); }
    bool fftOn() const { return m_calc->fftOn(); }
    bool xyOn() const { return m_calc->xyOn(); }
    // The spectra of the screen on display (gFFTdB1/2) while the FFT is on, else null.
    const TFFTArrays* currentSpectra() const { return m_calc->currentSpectra(); }
    const TScreenBytes& screenIfft() const { return m_calc->screenIfft(); }
    int waveView() const { return m_calc->waveView(); }

    // The print commands (AnalyzerPrintBinder.h); File > "Export recording..." (ExportBinder.h),
    // null in the Point Detector.
    TAnalyzerPrintBinder& printBinder() const { return *m_print; }
    TExportBinder* exportBinder() const { return m_export; }

    bool eventFilter(QObject* watched, QEvent* e) override;

    // --- Point Detector: the Analysis menu and the windowed analysis (PointAnalysisBinder.h);
    // null in the Data Analyzer.
    bool isPointDetector() const { return m_prog.kind == TProgramKind::PointDetector; }
    TPointAnalysisBinder* pointAnalysisBinder() const { return m_pointAnalysis.get(); }

signals:
    // A run ended (end of data, stop, trigger search).
    void playbackStopped();
    // A screen was drawn onto the graph.
    void screenDrawn();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The binders, each given the few functions of the window it needs.
    void bindPanels();
    void bindGraph();
    void bindMeasurements();
    void bindCalcWindows();
    void bindFiles();
    void bindPointAnalysis();
    void bindPrint();
    void bindTexts();
    void bindExportCommands();     // File > "Export recording...", once the texts are loaded
    void bindSignals();

    // Open sequence and no-file state
    bool OpenRecordedFile(const QString& path, int sensorChoice);
    void ClearFileState();
    void ShowHeaderInfo(int sensor);
    // The attached-sensor selector: header read-out, dB ranges, the channels a microphone or an
    // accelerometer shows, cursor read-outs and measurements (without a new running-average entry).
    void cmbAttachedSensorSelect(int index);
    void setCaptionNoFile();

    // Playback and drawing
    void finishRun();
    void abortRun();
    void ReturnToStart();
    void TrackBar1Change(int position);
    void searchStepShown(const TPlaybackFrame& frame);
    // A recording is open and its first screen has been shown.
    bool hasScreen() const { return m_session.isOpen() && !m_bOpening; }
    // Whether the screen being drawn was read while a run was going (a strip row of the FFT
    // viewer); outside a frame of the session, whether a run is going.
    bool screenDrawnInRun() const { return m_panel->frameDrawnInRun().value_or(running()); }
    void showFirstScreen(const std::function<void()>& load);
    void drawFrameScreen(const TPlaybackFrame& frame);
    void showNotice(const QString& msgId);
    void UpDateCtrls();
    void UpDateCtrlsT();

    const TAnalyzerProgram& m_prog;
    const QString m_programFolder;
    TUiServices& m_uiSvc;
    TLocale m_locale;
    std::unique_ptr<TMessageBoxes> m_msg;
    Form1Controls m_c;

    // The recording, playback position, trigger search and run state; the window shows its frames.
    TPlaybackSession m_session{&m_locale};
    const TAnalyzerRecording& m_rec = m_session.recording();  // read-only: the session opens and closes it

    // Reader and display state
    bool m_bOpening = false;      // the open sequence has not shown the first screen yet
    bool m_bFileLoaded = false;
    bool m_bDataShort = false;
    bool m_bResetting = false;    // the window is being returned to the no-file state
    QString m_strVerInfo;
    bool m_bSliderStep = false;   // a slider move loads a screen while stopped

    // The window's parts
    std::unique_ptr<TAnalyzerMenus> m_menus;          // the menus' enabled states
    std::unique_ptr<TSensorSelectorBinder> m_sensor;  // the attached sensor
    std::unique_ptr<TGraphBinder> m_graph;            // the screens read and on display, their drawing
    std::unique_ptr<TPlaybackPanelBinder> m_panel;    // run/stop, return to start, slider, speed, timer
    std::unique_ptr<TTriggerSearchBinder> m_trigger;  // the trigger search panel
    std::unique_ptr<TMeasureBinder> m_measure;        // Measurement menu, cursors, running average
    std::unique_ptr<TRecordingInfoBinder> m_info;     // time axis, settings bar, Info tab, channel markers
    std::unique_ptr<TCalcWindowsBinder> m_calc;       // Calculation menu, FFT and X-Y viewers
    std::unique_ptr<TAnalyzerSettingsBinder> m_settings;  // "param.vqz", "ex_param.vqz"
    std::unique_ptr<TCsvOutputBinder> m_csv;          // File > "CSV Output"
    std::unique_ptr<TPointAnalysisBinder> m_pointAnalysis;  // Point Detector only
    TExportBinder* m_export = nullptr;                // child object of the window
    std::unique_ptr<TAnalyzerPrintBinder> m_print;
    std::unique_ptr<TAnalyzerLanguageBinder> m_lang;
    std::unique_ptr<TStatusHint> m_hint;

    // Start-up and shutdown
    bool m_bStartOk = true;        // FormCreate found the start possible
    bool m_bFormCreated = false;   // FormCreate ran (FormDestroy then writes "ex_param.vqz")
    bool m_bFormClosed = false;    // FormClose ran
    bool m_bDestroyed = false;     // FormDestroy ran
};

}  // namespace varnelta::analyzer
