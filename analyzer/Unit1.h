// The analyzer's main window `TForm1`: opens a recorded file, shows it screen by screen on the
// graph, replays it, searches it for trigger events and measures it. The reader, the playback
// position, the trigger search and the measurement texts are the GUI-free engines of
// core/playback; the window binds them to its controls and draws. Everything program-specific
// (caption, file kinds of the open dialog, message table) comes from a TAnalyzerProgram, so the
// Point Detector builds the same window with its own record. Split by concern:
//   Unit1Layout.cpp    controls and menus at their pixel positions
//   Unit1.cpp          creation, open sequence, no-file state, header read-out, hints, close
//   Unit1Playback.cpp  run/stop and slider handlers around TPlaybackPanelBinder, drawing of the
//                      session's screens, Waveform and Calculation menus
//   Unit1Trigger.cpp   the trigger search panel's handlers around TTriggerSearchBinder
//   Unit1Measure.cpp   the Measurement menu, cursors and knobs: handlers around TMeasureBinder
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>

#include "AnalyzerGraph.h"
#include "AnalyzerLanguageBinder.h"
#include "AnalyzerPrint.h"
#include "AnalyzerPrintBinder.h"
#include "AnalyzerProgram.h"
#include "AnalyzerSettings.h"
#include "PlaybackSession.h"
#include "PointAnalysisBinder.h"
#include "PointDetector.h"
#include "ScreenMeasure.h"
#include "UiServices.h"
#include "Unit1Layout.h"
#include "PrtReport.h"
#include "locale/TLocale.h"

#include <functional>

class TLangFile;

namespace varnelta {
class TMessageBoxes;
class TRepaintThrottle;
class TfrmPrtPreview;
}  // namespace varnelta

namespace varnelta {
class TfrmXY;
class TfrmFFTViewer;
}  // namespace varnelta

namespace varnelta::analyzer {

class TExportBinder;
class TStatusHint;
class TTriggerSearchBinder;
class TPlaybackPanelBinder;
class TMeasureBinder;
class TRecordingInfoBinder;

// Which channels are displayed (dispstatus).
struct TDispStatus {
    bool CH1 = false;
    bool CH2 = false;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // ui must outlive the window. programFolder: where the settings files live, ending in '/';
    // empty: the window reads and writes none.
    TForm1(const TAnalyzerProgram& program, TUiServices& ui, QString programFolder = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- creation, file, texts (Unit1.cpp)
    void FormCreate();
    void menuFileOpenClick();
    // Where the name to open comes from. A name typed into the dialog without an extension gets
    // the default one; a name from the command line (a file manager's double click) is the file
    // itself when that file exists, else it gets the default extension too.
    enum class NameSource { Dialog, CommandLine };
    // What File > Open does with the name the dialog gave: the default extension added to a name
    // without one, the same checks and messages, the same window state. The program entry opens
    // a file named on the command line with it.
    void openChosenFile(const QString& chosen, NameSource source = NameSource::Dialog);
    bool OpenRecordedFile(const QString& path, int sensor);
    void ClearFileState();
    void ShowHeaderInfo(int sensor);
    // The attached-sensor selector: header read-out, dB ranges, the channels a microphone or an
    // accelerometer shows, cursor read-outs and measurements (without a new running-average entry).
    void cmbAttachedSensorSelect(int index);
    void SendMsgBox(const QString& id, MsgIcon icon);
    void propObjHint(bool on);
    void propHintStr(const QString& text);
    QString LookupMsg(const QString& id) const;
    void setVersionText(const QString& suffix);  // " - Version x.y.z"

    // --- playback and drawing (Unit1Playback.cpp)
    void btnRunStopClick();
    void btnPlayFinClick();
    void ReturnToStart();
    void TrackBar1Change(int position);
    void cmbSpeedSelect(int index);
    void Draw(bool update);
    void composeGraph();
    void mnuDispxxClick(int item);  // DispWave: kDispCH1, kDispCH2, kDispBoth
    void mnuWCNoneClick();
    void mnuFFT1Click();
    void mnuXY1Click();
    void rdbWaveViewClick(int view);  // rdbRawWClick, rdbIFFTWClick, rdbBothWClick
    void propIFFTRdbGrpEnabled(bool on);
    void UpDateCtrls();
    void UpDateCtrlsT();
    bool running() const { return m_session.position().running(); }

    // --- trigger search (Unit1Trigger.cpp)
    void chkTrigSerchClick();
    void cmbTrigSelect(int index);
    void cmbTrigEdgeSelect(int index);
    void cmbTrigModeSelect(int index);
    void Edit2Exit();
    void ResetTriggerCounters();

    // --- measurements and cursors (Unit1Measure.cpp)
    void mnuAMxxClick(int item);  // an AnalyzerMeasureMenu value
    void RefreshMeasurements(int sensor);
    void RefreshCursorReadouts(int sensor);
    void PlaceCursorKnobs();
    void cmbCursorSelect(int index);
    void clearRunningAverage();

    // State for tests and the benchmark.
    Form1Controls& ui() { return m_c; }
    const TAnalyzerRecording& recording() const { return m_session.recording(); }
    const TPlaybackPosition& position() const { return m_session.position(); }
    // The playback session: recording, position, trigger search and run state.
    const TPlaybackSession& session() const { return m_session; }
    const TScreenBytes& screenData() const { return zelk72data; }
    const TScreenBytes& screenView() const { return zelk72dataView; }
    // Data offset of the screen on display (the view buffer).
    int64_t viewOffset() const { return m_iViewOffset; }
    TAnalyzerCurPos& curPos();
    const TTriggerSearch& triggerSearch() const { return m_session.search(); }
    bool trigSearchOn() const { return m_session.searchOn(); }
    int cursorChannel() const;
    const TDispStatus& dispStatus() const { return dispstatus; }
    bool fileLoaded() const { return m_bFileLoaded; }
    bool dataShort() const { return m_bDataShort; }
    int status() const { return hasScreen() ? 1 : 0; }
    int drawCount() const { return m_iDraws; }
    int stepCount() const;
    QTimer& playTimer();
    int sensor() const { return m_iSensor; }
    int sliderSelectionEnd() const;

    // --- FFT viewer and X-Y viewer (Unit1Fft.cpp): both created with the window (never null),
    // hidden; isVisible() tells whether one is showing.
    TfrmFFTViewer* fftViewer() const { return m_fftViewer; }
    QWidget* xyViewer() const;
    bool fftOn() const { return m_bFFTOn; }
    bool xyOn() const { return m_bXYOn; }
    // The spectra of the screen on display (gFFTdB1/2) while the FFT is on, else null.
    const TFFTArrays* currentSpectra() const { return m_bFFTOn ? m_fftArrays.get() : nullptr; }
    const TScreenBytes& screenIfft() const { return zelk72dataifft; }
    int waveView() const { return m_iWaveView; }

    // --- start-up, shutdown, settings files (Unit1Files.cpp), texts and Language menu
    // (AnalyzerLanguageBinder.h)
    // False when FormCreate found the start impossible (held or damaged settings file, held
    // language file): the program entry ends without showing the window.
    bool startSucceeded() const { return m_bStartOk; }
    QString paramFilePath() const;
    QString exParamFilePath() const;
    bool LoadParamFile();
    void SaveParamFile();
    bool LoadExParamFile();
    void SaveExParamFile();
    TAnalyzerParam collectParam();                 // the settings of the controls as the file keeps them
    void applyParam(const TAnalyzerParam& rec);    // the file's settings onto the controls
    void FormClose();
    void FormDestroy();
    void mnuExitClick();
    TAnalyzerLanguageBinder& languageBinder() const { return *m_lang; }
    const QString& localeKind() const { return m_lang->localeKind(); }
    const QString& localePath() const { return m_lang->localePath(); }
    const TAnalyzerExParam& exParam() const { return m_ex; }
    const QString& verInfo() const { return m_strVerInfo; }

    // --- CSV output (Unit1Files.cpp) and the print commands (AnalyzerPrintBinder.h)
    void mnuCSVClick();
    TAnalyzerPrintBinder& printBinder() const { return *m_print; }
    // File > "Export recording..." (ExportBinder.h); null in the Point Detector.
    TExportBinder* exportBinder() const { return m_export; }

    bool eventFilter(QObject* watched, QEvent* e) override;

    // --- Point Detector: Analysis menu, windowed analysis, its drawing and spectrum
    bool isPointDetector() const { return m_prog.kind == TProgramKind::PointDetector; }
    // The Analysis menu and the windowed analysis (PointAnalysisBinder.h); null in the Data Analyzer.
    TPointAnalysisBinder* pointAnalysisBinder() const { return m_pointAnalysis.get(); }

signals:
    // A run ended (end of data, stop, trigger search).
    void playbackStopped();
    // A screen was drawn onto the graph (Draw).
    void screenDrawn();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // Unit1.cpp
    void bindSignals();
    void setCaptionNoFile();
    void setMenusEnabled(bool file, bool print, bool csv, bool wave, bool meas, bool calc);
    void setTrigSearchCheckEnabled(bool on);

    // Unit1Playback.cpp
    void startRun();
    void requestStop();
    void finishRun();
    void abortRun();
    void readScreenAt(int64_t offset);
    void moveSliderByProgram(int position);
    void setSliderSelectionEnd(int position);
    void applyDispChannels(int item);
    int endMarkerColumn() const;
    // A recording is open and its first screen has been shown.
    bool hasScreen() const { return m_session.isOpen() && !m_bOpening; }
    // Whether the screen being drawn was read while a run was going (a strip row of the FFT
    // viewer); outside a frame of the session, whether a run is going.
    bool screenDrawnInRun() const;
    void showFirstScreen(const std::function<void()>& load);
    void drawFrameScreen(const TPlaybackFrame& frame);
    void showNotice(const QString& msgId);
    void pushTriggerLevels();

    // Unit1Trigger.cpp
    void searchStepShown(const TPlaybackFrame& frame);
    void showFixed();
    void placeTrigKnob();
    void colourTrigChannel();
    void UpDateCtrlsTrigger();

    // Unit1Measure.cpp
    void bindMeasurements();
    void layoutMeasurementLabels();
    void clearMeasurementTexts();

    // Point Detector: the binder of its analysis, reading the window's state
    void bindPointAnalysis();
    // The print commands' binder, reading the window's state
    void bindPrint();
    // The status bar's hint and the language binder
    void bindTexts();

    // Unit1Fft.cpp
    void createCalcWindows();
    void drawSpectrum(bool update);  // the FFT step of a redraw
    // The spectra of the screen on display into the FFT viewer's chart while it shows, a hidden
    // channel's series at -240 dB (a Waveform menu change refreshes the chart this way).
    void DispFFT();
    void drawXY();
    void fftViewerClosed();
    void fftFilterSwitched(bool on);
    void fftFirstScreen();           // a file's first screen: strips cleared, ranges, readouts

    const TAnalyzerProgram& m_prog;
    const QString m_programFolder;
    TUiServices& m_uiSvc;
    TLocale m_locale;
    std::unique_ptr<TMessageBoxes> m_msg;
    Form1Controls m_c;

    // The recording, playback position, trigger search and run state; the window shows its frames.
    TPlaybackSession m_session{&m_locale};
    const TAnalyzerRecording& m_rec = m_session.recording();  // read-only: the session opens and closes it
    std::unique_ptr<TPlaybackPanelBinder> m_panel;    // run/stop, return to start, slider, speed, timer
    std::unique_ptr<TTriggerSearchBinder> m_trigger;  // the trigger search panel
    TScreenBytes zelk72data{};
    TScreenBytes zelk72dataView{};
    TScreenBytes zelk72dataifft{};
    int64_t m_iReadOffset = 0;    // data offset of the screen in zelk72data
    int64_t m_iViewOffset = 0;    // data offset of the screen in zelk72dataView

    // Reader and display state
    bool m_bOpening = false;      // the open sequence has not shown the first screen yet
    bool m_bFileLoaded = false;
    bool m_bDataShort = false;
    bool m_bResetting = false;    // the window is being returned to the no-file state
    int m_iSensor = 0;
    QString m_strVerInfo;
    TDispStatus dispstatus;
    int m_iWaveView = kViewRaw;
    bool m_bFFTOn = false;
    bool m_bXYOn = false;

    // Drawing
    bool m_bDrawStop = false;      // Draw does not copy the read buffer
    int m_iDraws = 0;
    std::unique_ptr<TRepaintThrottle> m_repaint;

    // Measurements and cursors: the Measurement menu, the cursor record, the running average
    std::unique_ptr<TMeasureBinder> m_measure;
    std::unique_ptr<TRecordingInfoBinder> m_info;     // time axis, settings bar, Info tab, channel markers

    // Point Detector: the Analysis menu and the windowed analysis
    std::unique_ptr<TPointAnalysisBinder> m_pointAnalysis;

    // FFT viewer, X-Y viewer and the spectra of the screen on display
    TfrmFFTViewer* m_fftViewer = nullptr;
    TfrmXY* m_xyViewer = nullptr;
    std::unique_ptr<TFFTArrays> m_fftArrays = std::make_unique<TFFTArrays>();
    bool m_bSliderStep = false;  // a slider move loads a screen while stopped

    // Start-up, shutdown, settings files, texts, CSV and print (Unit1Files/Lang/Print.cpp)
    void bindFileCommands();
    void bindExportCommands();     // File > "Export recording...", once the texts are loaded
    TExportBinder* m_export = nullptr;   // child object of the window
    std::unique_ptr<TAnalyzerPrintBinder> m_print;
    std::unique_ptr<TAnalyzerLanguageBinder> m_lang;
    std::unique_ptr<TStatusHint> m_hint;
    bool m_bStartOk = true;        // FormCreate found the start possible
    bool m_bFormCreated = false;   // FormCreate ran (FormDestroy then writes "ex_param.vqz")
    bool m_bFormClosed = false;    // FormClose ran
    bool m_bDestroyed = false;     // FormDestroy ran
    bool m_bTrigDispFg = false;    // line 16 of the settings file, kept as read
    TAnalyzerExParam m_ex;         // "ex_param.vqz" as read, updated at close
};

}  // namespace varnelta::analyzer
