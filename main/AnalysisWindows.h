// The main window's analysis windows and exports: the FFT viewer, the spectrogram and the X-Y view
// switched by the Calculation menu (TAnalysisMenus), the spectrum request handed to the cycle, the
// frames fed to the open windows, and the CSV, snapshot and point-data commands. Everything here
// binds: the rules and the files are core/spectrum's and core/output's.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include <functional>

#include "AnalysisMenus.h"
#include "UiServices.h"
#include "WindowLayout.h"

namespace varnelta {
class TAcquisitionCycle;
class TfrmFFTViewer;
class TScopeFrameSource;
class TfrmSpectro;
class TfrmXY;
class TfrmSnapMenu;
struct TScopeFrame;
struct TPrmRecord;
}  // namespace varnelta

namespace varnelta::mainwin {

class MainServices;
struct MainControls;

class TMainAnalysis : public QObject {
    Q_OBJECT
public:
    // window: the main window (parent of this object); boxes: its message services.
    TMainAnalysis(QWidget* window, MainServices& svc, MainControls& ui, TAcquisitionCycle& cycle,
                  std::function<TMessageBoxes()> boxes);
    ~TMainAnalysis() override;

    TfrmFFTViewer& fft() { return *m_fft; }
    TfrmSpectro& spectro() { return *m_spec; }
    TfrmXY& xy() { return *m_xy; }
    const TAnalysisMenus& menus() const { return m_calc; }

    // The settings file's lines of these windows: the FFT viewer's state (m_fftInfo) and the
    // waveform view (rdbWaveView).
    void RestoreState(const TPrmRecord& r);
    void saveState(TPrmRecord& r) const;
    // The unit went offline or the mode changed: every analysis window closed.
    void closeAll();
    // The displayed waveforms (0 CH1, 1 CH2, 2 both) chosen in the Waveform menu: the FFT
    // trigger watches only channels on the screen.
    void setDispWave(int dispWave);

    // RestoreWindowLayout for the analysis windows (after start-up and after an import): each
    // placed at its stored position by the position rules, then opened or closed as the stored
    // flags say (the spectrogram wins over the FFT viewer). The flags the rules reset are updated
    // in pos.
    void RestoreWindowLayout(TLocationInfo& pos);
    // StoreWindowLayout for the analysis windows: where each stands and whether it is on.
    void StoreWindowLayout(TLocationInfo& pos) const;

    void mnuFFTClick();
    void mnuSpectroClick();
    void mnuXYClick();
    void mnuCalcNoneClick();
    void btnCSVClick();
    void btnSnapClick();
    void mnuPointDetectorClick();
    // The waveform selector: 0 rdbRawW, 1 rdbIFFTW, 2 rdbBothW (IFFT and BOTH fall back to RAW
    // while the FFT viewer's band filter is off).
    void rdbWaveClick(int view);
    int waveView() const { return m_iWaveView; }

signals:
    // The traces on the scope screen are to be drawn in this view (kViewRaw, kViewFiltered,
    // kViewBoth): the window draws its frame again.
    void waveViewChanged(int view);

private:
    void showWaveView();
    void writeCsv();
    void snapshot();
    bool filterOn() const;
    void relabelOnce();
    void applyMenus();
    void showSpectrogram();
    void pushRequest();
    void onFrame(const TScopeFrame& f);
    void onCapture();
    void onRun();

    QWidget* m_window;
    MainServices& m_svc;
    MainControls& m_ui;
    TAcquisitionCycle& m_cycle;
    std::function<TMessageBoxes()> m_boxes;
    TAnalysisMenus m_calc;
    TfrmFFTViewer* m_fft;  // windows of their own, children of the main window
    std::unique_ptr<TScopeFrameSource> m_fftSource;  // the viewer's spectra: the cycle's frames
    TfrmSpectro* m_spec;
    TfrmXY* m_xy;
    TfrmSnapMenu* m_snapMenu = nullptr;  // created at the first snapshot
    int m_iSensor = 0;             // the sensor the spectrum windows were last told
    bool m_bApplying = false;      // applyMenus is closing windows itself
    bool m_bWaveReceived = false;  // a frame has brought a new waveform
    bool m_bRelabelled = false;    // the spectrum windows took the language file's texts
    int m_iWaveView = 0;           // the waveform selector (rdbWaveView)
    QString m_sRepFName;           // the last point-data file chosen
};

}  // namespace varnelta::mainwin
