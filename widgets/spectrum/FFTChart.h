// The spectrum chart ChartFFT of the FFT viewer and the spectrogram: bins 0..511 on the bottom
// axis, dB on the left, the series FFTSeriesCH1 (yellow) and FFTSeriesCH2 (light cyan), the
// frequency knobs ImgFFTX1/ImgFFTX2 under the plot, the level knobs ImgFFTY1/ImgFFTY2 right of it,
// optionally the trigger knob imgTrigLV, and after each redraw the orange cursor lines, the lime
// trigger line and the translucent trigger and filter bands. Knob limits, first placement and the
// readout texts are core/spectrum's (FFTViewRules.h).
#pragma once

#include "FFTViewRules.h"
#include "RepaintThrottle.h"

#include <qcustomplot.h>

#include <functional>
#include <span>

class QComboBox;
class QGridLayout;
class QLabel;

namespace varnelta {

class TKnobImage;

class TFFTChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit TFFTChart(bool withTrigger, QWidget* parent = nullptr);

    // Bins 0..511 of both spectra; a channel not displayed (dispWave 0 CH1, 1 CH2, 2 both) shows
    // -240 dB. Repaints.
    void setSpectra(std::span<const double> dB1, std::span<const double> dB2, int dispWave);
    void setRange(double min, double max);
    double rangeMin() const { return yAxis->range().lower; }
    double rangeMax() const { return yAxis->range().upper; }
    void setZoomAllowed(bool on);
    void setHzPerBin(double hz) { m_FFTviewReso = hz; }
    double hzPerBin() const { return m_FFTviewReso; }
    void setSensor(int sensor) { m_iSensor = sensor; }
    // Translucent bands: trigger on and/or band filter on with its type.
    void setBands(bool trigOn, bool filterOn, int filterType);
    // Asked at every left-button press on a knob: while it answers true no knob can be gripped
    // (the main window waits for a single shot).
    void setKnobsLocked(std::function<bool()> locked) { m_locked = std::move(locked); }
    // The trigger knob's top in the settings file's terms (m_iTrigPos, FFTTrigPosToFile): set
    // before or after the knobs are placed; a drag of the knob changes it.
    void setTrigPosFile(int iTrigPos);
    int trigPosFile() const { return m_iTrigPosFile; }

    // The cursor band in bins (rounded, ordered), as the spectrum computation reads it.
    TFFTband cursorBand() const;
    struct Readouts {
        QString x1, x2, dx, y1, y2, dy, trig;
        double trigLevel = 0;
    };
    Readouts readouts() const;
    // Knob positions (left, top) in chart pixels; placement happens at the first redraw.
    TFFTKnobPos knobs() const { return m_pos; }
    void setKnobs(const TFFTKnobPos& pos);
    bool knobsPlaced() const { return m_bPlaced; }
    TPlotRect plotRect() const;
    QWidget* knobWidget(const QString& name) const;

signals:
    void cursorsMoved();    // a knob moved (readouts and the band may have changed)
    void cursorsReleased(); // a knob drag ended

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeKnobs();
    void dragKnob(QWidget* k, int pos);
    void moveKnobWidgets();
    double binAt(int knobLeft) const;
    double levelAt(int knobTop) const;

    bool m_bTrigger;
    TKnobImage* m_x1;
    TKnobImage* m_x2;
    TKnobImage* m_y1;
    TKnobImage* m_y2;
    TKnobImage* m_trig = nullptr;
    TFFTKnobPos m_pos;
    bool m_bPlaced = false;
    bool m_bRePos = true;
    std::function<bool()> m_locked;
    int m_iTrigPosFile = kFFTTrigPosFileMin;
    bool m_bTrigOn = false;
    bool m_bFilterOn = false;
    int m_iFilterType = kFilterBPF;
    int m_iSensor = 0;
    double m_FFTviewReso = 0;
    QVector<double> m_keys;
    TRepaintThrottle m_replot;
};

// propFFTRng: the dB range selectors get the probe (sensor 0) or sensor lists, keeping the
// selected positions.
void FillFFTRangeLists(QComboBox* cmbFFTRMax, QComboBox* cmbFFTRMin, int sensor);

// The readout panel of the two cursor pairs (lblCurX1Val, lblCurX2Val, lblDeltaXVal,
// lblCurY1Val, lblCurY2val, lblDeltaYVal) in a grid that the window may extend.
class TFFTReadouts : public QWidget {
public:
    explicit TFFTReadouts(QWidget* parent = nullptr);
    void showReadouts(const TFFTChart::Readouts& r);
    QGridLayout* grid() const { return m_grid; }
    // A readout label in the panel's style (orange on black).
    static QLabel* makeLabel(const char* name);

private:
    QGridLayout* m_grid;
    QLabel* m_labels[6];
};

}  // namespace varnelta
