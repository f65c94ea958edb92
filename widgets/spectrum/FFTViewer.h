// The FFT viewer TfrmFFTViewer: both spectra with cursor knobs and readouts, dB range lists and
// zoom, the window-function list, the band filter (BPF/BEF) and the FFT trigger with single and
// repeat capture. The window is fed one frame at a time (DispFFT); what it needs from the
// acquisition it asks for through signals, and the spectrum computation reads its request
// (spectrumRequest). Rules and texts are core/spectrum's.
#pragma once

#include "AcquisitionCycle.h"
#include "FFTChart.h"
#include "FFTRepeatRing.h"
#include "FFTViewRules.h"
#include "FrameSpectrum.h"
#include "PrmFile.h"
#include "UiServices.h"

#include <QWidget>

#include <array>
#include <atomic>
#include <functional>

class TLangFile;

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace varnelta {

class TfrmFFTViewer : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFFTViewer(QWidget* parent = nullptr);

    // Folder browser and message boxes of the repeat capture (nullptr: none can be shown).
    void setUiServices(TUiServices* ui) { m_ui = ui; }
    // The program-wide busy flag (a menu action or a single command in progress): a single FFT
    // trigger does not stop the display meanwhile. The cycle's uiBusyFlag().
    void setBusyFlag(const std::atomic<bool>* busy) { m_busy = busy; }
    // While `waiting` answers true (the main window waits for a single shot) no knob can be
    // gripped.
    void setSingleWaitQuery(std::function<bool()> waiting) { m_chart->setKnobsLocked(std::move(waiting)); }
    // FormCreate's relabelling from the language file's section "FFT_FORM" (no file: the
    // built-in texts stay).
    void FormCreate(const TLangFile* file);
    // Settings file lines of the viewer (m_fftInfo) in and out; the trigger knob's top is
    // iTrigPos (FFTTrigPosToFile).
    void RestoreState(const TPrmFFTInfo& info);
    void saveState(TPrmFFTInfo& info) const;
    // propFFTRng: probe (0) or sensor lists, keeping the selected positions.
    void setSensor(int sensor);
    // Displayed waveforms (0 CH1, 1 CH2, 2 both), from the main window's Waveform menu: the
    // trigger channel follows them (CH1 only: CH1; CH2 only: CH2).
    void setDispWave(int dispWave);

    // A new frame (DispFFT): the spectra into the chart, readouts, trigger test and captures.
    void DispFFT(const TScopeFrame& frame);
    // What the spectrum computation must use for the next frames.
    TSpectrumRequest spectrumRequest() const;
    // propFFTTrig: -1 trigger off, else the trigger channel 0/1/2.
    int propFFTTrig() const { return m_trig.bOn ? m_iFFTTrigCH : -1; }
    bool triggerOn() const { return m_trig.bOn; }
    int triggerKind() const { return m_trig.iKind; }
    const TFFTRepeatRing& repeatRing() const { return m_ring; }
    TFFTChart* chart() const { return m_chart; }
    // The window kind (iFunc) and the dB range (idBMaxIdx, idBMinIdx) of the FFT settings, which
    // the spectrogram shares.
    int windowKind() const { return m_filter.iFunc; }
    const TFFTRangeState& rangeState() const { return m_range; }
    // A range chosen elsewhere (in the spectrogram) becomes the viewer's: both indexes stored,
    // applied unless zoom is on.
    void selectRange(int maxIdx, int minIdx);

    // Handlers (also reached by the controls).
    void btnTriggerClick();
    void spdFFTTrigRepClick();
    void spdFFTTrigSinClick();
    void cmbWndFuncSelect(int kind);
    void setFilterOn(bool on);
    void spdFilterClick(int type);
    void cmbFFTRSelect();
    void chkFFTZoomClick(bool on);
    void setTrigChannel(int ch);
    void cmbSaveLogSelect(int index);

signals:
    void spectrumRequestChanged();
    // Single trigger hit: show "CAPTURE" unless "STOP" and stop the acquisition.
    void captureRequested();
    // Repeat hit, or repeat started: show "RUN" (the acquisition runs on).
    void runRequested();
    // Show or hide the main window's IFFT waveform selector group.
    void filterGroupVisible(bool visible);
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CurPosCalcFFT();
    void AdjustRange();
    void chkIFFTstat();
    void showTrigState();
    QString msg(const char* id) const;
    static MsgLookup lookup();

    TFFTChart* m_chart;
    TFFTReadouts* m_readouts;
    QLabel* lblTrigVal;
    QLabel* lblTrig;
    QLabel* lblTrigStat;
    QLabel* lblIFFT;
    QComboBox* cmbFFTRMax;
    QComboBox* cmbFFTRMin;
    QCheckBox* chkFFTZoom;
    QComboBox* cmbWndFunc;
    QCheckBox* chkFilOn;
    QToolButton* spdBPF;
    QToolButton* spdBEF;
    QPushButton* btnTrigger;
    QToolButton* spdFFTTrigSin;
    QToolButton* spdFFTTrigRep;
    QRadioButton* rdbCh1;
    QRadioButton* rdbCh2;
    QRadioButton* rdbBoth;
    QComboBox* cmbSaveLog;

    TUiServices* m_ui = nullptr;
    const std::atomic<bool>* m_busy = nullptr;
    TFFTRangeState m_range;
    TFFTFilterState m_filter;
    TFFTTrigger m_trig;
    TFFTRepeatRing m_ring;
    int m_iFFTTrigCH = kFFTTrigCH1;
    int m_iSensor = 0;
    int m_iDispWave = 2;
    double m_dFFTTrigVal = 40;
    bool m_bOpen = false;  // shown and not closed: the spectra are wanted
    bool m_bHaveLast = false;
    std::array<uint16_t, kSamplesPerBlock> m_last1{}, m_last2{};
};

}  // namespace varnelta
