// The analyzer's main window `TForm1`: opens a recorded file, shows it screen by screen on the
// graph, replays it, searches it for trigger events and measures it. The reader, the playback
// position, the trigger search and the measurement texts are the GUI-free engines of
// core/playback; the window binds them to its controls and draws. Everything program-specific
// (caption, file kinds of the open dialog, message table) comes from a TAnalyzerProgram, so the
// Point Detector builds the same window with its own record. Split by concern:
//   Unit1Layout.cpp    controls and menus at their pixel positions
//   Unit1.cpp          creation, open sequence, no-file state, header read-out, hints, close
//   Unit1Playback.cpp  playback timer, steps, slider, drawing, Waveform and Calculation menus
//   Unit1Trigger.cpp   the trigger search panel and its search steps
//   Unit1Measure.cpp   the Measurement menu, cursors, knobs and their read-outs
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>

#include "AnalyzerGraph.h"
#include "AnalyzerPrint.h"
#include "AnalyzerProgram.h"
#include "AnalyzerRecording.h"
#include "AnalyzerSettings.h"
#include "PlaybackPosition.h"
#include "PointDetector.h"
#include "ScreenMeasure.h"
#include "TriggerSearch.h"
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

// Which channels are displayed (dispstatus).
struct TDispStatus {
    bool CH1 = false;
    bool CH2 = false;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // ui must outlive the window.
    TForm1(const TAnalyzerProgram& program, TUiServices& ui, QWidget* parent = nullptr);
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
    void SendMsgBox(const QString& id, int kind);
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
    void mnuDispxxClick(int item);  // 0 CH1, 1 CH2, 2 BOTH
    void mnuWCNoneClick();
    void mnuFFT1Click();
    void mnuXY1Click();
    void rdbWaveViewClick(int view);  // rdbRawWClick, rdbIFFTWClick, rdbBothWClick
    void propIFFTRdbGrpEnabled(bool on);
    void UpDateCtrls();
    void UpDateCtrlsT();
    bool running() const { return m_pos.running(); }

    // --- trigger search (Unit1Trigger.cpp)
    void chkTrigSerchClick();
    void cmbTrigSelect(int index);
    void cmbTrigEdgeSelect(int index);
    void cmbTrigModeSelect(int index);
    void Edit2Exit();
    void ResetTriggerCounters();

    // --- measurements and cursors (Unit1Measure.cpp)
    void mnuAMxxClick(int item);  // 0 None, 1 CH1, 2 CH2, 3 BOTH
    void RefreshMeasurements(int sensor);
    void RefreshCursorReadouts(int sensor);
    void PlaceCursorKnobs();
    void cmbCursorSelect(int index);
    void clearRunningAverage();

    // State for tests and the benchmark.
    Form1Controls& ui() { return m_c; }
    const TAnalyzerRecording& recording() const { return m_rec; }
    const TPlaybackPosition& position() const { return m_pos; }
    const TScreenBytes& screenData() const { return zelk72data; }
    const TScreenBytes& screenView() const { return zelk72dataView; }
    // Data offset of the screen on display (the view buffer).
    int64_t viewOffset() const { return m_iViewOffset; }
    TAnalyzerCurPos& curPos() { return CurPos; }
    const TTriggerSearch& triggerSearch() const { return m_search; }
    bool trigSearchOn() const { return TrigSerchFg; }
    int cursorChannel() const { return CursorCH; }
    const TDispStatus& dispStatus() const { return dispstatus; }
    bool fileLoaded() const { return m_bFileLoaded; }
    bool dataShort() const { return m_bDataShort; }
    int status() const { return Status; }
    int drawCount() const { return m_iDraws; }
    int stepCount() const { return m_iSteps; }
    QTimer& playTimer() { return m_playTimer; }
    int sensor() const { return m_iSensor; }
    int sliderSelectionEnd() const { return m_iSelEnd; }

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

    // --- start-up, shutdown, settings files (Unit1Files.cpp), texts and Language menu (Unit1Lang.cpp)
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
    void relabelWindow(const TLangFile& file);     // MAIN_MENU .. MAIN_CTRL_PNL and the caption
    void buildLanguageMenu();
    void MenuItemClick(const QString& name);
    const QString& localeKind() const { return m_LocaleKind; }
    const QString& localePath() const { return m_LocalePath; }
    const TAnalyzerExParam& exParam() const { return m_ex; }
    const QString& verInfo() const { return m_strVerInfo; }

    // --- CSV output (Unit1Files.cpp) and print capture (Unit1Print.cpp)
    void mnuCSVClick();
    void mnuPrtClick(bool mono);
    // The pages of the windows showing now (main, FFT viewer, X-Y viewer), monochrome or colour.
    QList<TPrtPage> CaptureForPrint(bool mono);
    // Where the monochrome rules look in the main window's picture (status bar, slider).
    TAnalyzerPrintAreas mainPrintAreas() const;
    // Shows the preview with its pages; the program runs it modally, tests replace it.
    using PreviewRunner = std::function<void(TfrmPrtPreview&)>;
    void setPreviewRunner(PreviewRunner runner) { m_previewRunner = std::move(runner); }
    TfrmPrtPreview* printPreview() const { return m_preview; }
    // File > "Export recording..." (ExportBinder.h); null in the Point Detector.
    TExportBinder* exportBinder() const { return m_export; }

    bool eventFilter(QObject* watched, QEvent* e) override;

    // --- Point Detector: Analysis menu, windowed analysis, its drawing and spectrum (Unit1Analysis.cpp)
    bool isPointDetector() const { return m_prog.kind == TProgramKind::PointDetector; }
    void memuRepeat1024Click();
    void memuRepeatNoneClick();
    void RepeatAreaFftUpdate();
    void cmbCursorChange();
    const TPointAnalysis& pointAnalysis() const { return m_pd; }
    // The Point Detector's print: one page holding the main window and the viewers showing.
    QList<TPrtPage> pointDetectorCapture(bool mono);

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
    void PlaybackStep();
    void playTick();
    void startRun();
    void requestStop();
    void finishRun();
    void abortRun();
    void loadFirstScreen();
    void readScreenAt(int64_t offset);
    void moveSliderByProgram(int position);
    void setSliderSelectionEnd(int position);
    void applyDispChannels(int item);
    int endMarkerColumn() const;

    // Unit1Trigger.cpp
    void searchBranch();
    void applyRunStartTriggerRules();
    void showFixed();
    void placeTrigKnob();
    void colourTrigChannel();
    void UpDateCtrlsTrigger();

    // Unit1Measure.cpp
    void bindKnobs();
    void knobDragged(int knob, int pos);
    void colourMarkerTexts();
    void layoutMeasurementLabels();
    void clearMeasurementTexts();

    // Unit1Analysis.cpp (Point Detector)
    void buildPointDetectorControls();
    void pointDetectorCreate();
    void pointDetectorFileState();
    void drawAnalysisLayers();
    void pointDetectorSpectrum();
    void pointDetectorFilterState();
    int pointDetectorWindowKindOfViewer() const;
    void showSpectrumInViewer();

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
    TUiServices& m_uiSvc;
    TLocale m_locale;
    std::unique_ptr<TMessageBoxes> m_msg;
    Form1Controls m_c;

    TAnalyzerRecording m_rec;
    TPlaybackPosition m_pos;
    TScreenBytes zelk72data{};
    TScreenBytes zelk72dataView{};
    TScreenBytes zelk72dataifft{};
    int64_t m_iReadOffset = 0;    // data offset of the screen in zelk72data
    int64_t m_iViewOffset = 0;    // data offset of the screen in zelk72dataView

    // Reader and display state
    int m_iMode = 0;              // 0 logger file, 1 pre-trigger file
    int Status = 0;               // 0 no file, 1 file loaded, 2 loading the first screen
    bool m_bFileLoaded = false;
    bool m_bDataShort = false;
    bool m_bResetting = false;    // the window is being returned to the no-file state
    int m_iSensor = 0;
    QString m_strVerInfo;
    TDispStatus dispstatus;
    int m_iWaveView = kViewRaw;
    bool m_bFFTOn = false;
    bool m_bXYOn = false;

    // Playback
    QTimer m_playTimer;
    bool m_bButton = false;        // a stop click is being served
    bool bTrigSerchStop = false;   // the stop was requested by the run/stop button
    bool m_bStopRequested = false; // the run ends after the current step
    bool m_bUpdata = false;        // the program moves the slider
    bool m_bDrawStop = false;      // Draw does not copy the read buffer
    int m_iDraws = 0;
    int m_iSteps = 0;
    std::unique_ptr<TRepaintThrottle> m_repaint;
    QIcon m_runIcon[2];  // run and stop glyphs of btnRunStop (ImgRun, ImgStop)

    // Trigger search: the check box state here, everything else in the engine.
    bool TrigSerchFg = false;
    TTriggerSearch m_search;
    bool m_bSearchEndedInRun = false;  // MSGI0705 is due at the end of this tick

    // Measurements and cursors
    TScreenMeasure m_meas;
    TAnalyzerCurPos CurPos{};
    int CursorCH = 0;
    int m_iAutoMeasure = 0;  // 0 None, 1 CH1, 2 CH2, 3 BOTH
    int m_iSelEnd = 0;       // the slider's selection end

    // Point Detector: the windowed analysis (engine state of core/playback)
    TPointAnalysis m_pd;

    // FFT viewer, X-Y viewer and the spectra of the screen on display
    TfrmFFTViewer* m_fftViewer = nullptr;
    TfrmXY* m_xyViewer = nullptr;
    std::unique_ptr<TFFTArrays> m_fftArrays = std::make_unique<TFFTArrays>();
    bool m_bSliderStep = false;  // a slider move loads a screen while stopped

    // Start-up, shutdown, settings files, texts, CSV and print (Unit1Files/Lang/Print.cpp)
    void bindFileCommands();
    void bindExportCommands();     // File > "Export recording...", once the texts are loaded
    TExportBinder* m_export = nullptr;   // child object of the window
    TfrmPrtPreview& preview();
    QWidget* printWindow(TPrtSource page) const;  // the window captured for a page, null when none
    bool m_bStartOk = true;        // FormCreate found the start possible
    bool m_bFormCreated = false;   // FormCreate ran (FormDestroy then writes "ex_param.vqz")
    bool m_bFormClosed = false;    // FormClose ran
    bool m_bDestroyed = false;     // FormDestroy ran
    bool m_bLangClick = false;     // a Language menu click is being served
    bool m_bTrigDispFg = false;    // line 16 of the settings file, kept as read
    QString m_LocaleKind = QStringLiteral("English");
    QString m_LocalePath;          // the language file in use, empty without one
    TAnalyzerExParam m_ex;         // "ex_param.vqz" as read, updated at close
    TfrmPrtPreview* m_preview = nullptr;
    PreviewRunner m_previewRunner;
};

// Print capture of one window, shared by the analyzer programs' print commands: the window's
// client area rendered by itself, in monochrome with the rules of its page kind.
TRgbImage grabPrintPicture(QWidget* window, TPrtSource page, bool mono, const TAnalyzerPrintAreas& areas);
// A captured picture as a print page of a window whose client area is clientSize.
TPrtPage printPageOf(const TRgbImage& picture, QSize clientSize);
// The spectrogram strips ("Image1", "Image2") and colour scale ("ImageHeatmap") of an FFT viewer
// in its picture's pixels.
TAnalyzerPrintAreas fftPrintAreas(QWidget* fftViewer);

}  // namespace varnelta::analyzer
