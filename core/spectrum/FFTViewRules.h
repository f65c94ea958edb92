// The FFT viewer's arithmetic and rules without the window: readout texts of the cursors, the dB
// range lists with zoom, the window-function and band-filter switching, the knob limits and the
// FFT trigger (which channel it may watch, when a spectrum hits, what a hit does).
#ifndef VARNELTA_FFT_VIEW_RULES_H
#define VARNELTA_FFT_VIEW_RULES_H

#include "RPMFFT.h"
#include "ScreenGeometry.h"

#include <QString>
#include <QStringList>

#include <span>

namespace varnelta {

constexpr double kFFTEmptydB = -240.0;  // value of a series point of a channel not displayed
constexpr int kFFTKnobCentre = 6;        // a knob's reference point from its left or top edge

// ---------------------------------------------------------------------------------------------
// Readouts

// Frequency of a cursor standing on (fractional) bin `bin`: max(0, bin) x Hz per bin.
double FFTCursorFrequencyHz(double bin, double hzPerBin);
// "%.3f MHz" from 1,000,000 Hz (value / 10^6), "%.3f KHz" from 1,000, else "%.3f Hz".
QString FFTFrequencyText(double hz);
// The unit of FFTFrequencyText for that frequency ("MHz", "KHz", "Hz").
QString FFTFrequencyUnit(double hz);
// "%.3f %s" with "dBV" for the voltage probe (sensor 0), "dB" for every sensor.
QString FFTLevelText(double dB, int sensor);

// ---------------------------------------------------------------------------------------------
// dB range lists (seven entries each; the axis limit is the number in the text)

constexpr int kFFTRangeCount = 7;
QStringList FFTdBMaxList(int sensor);
QStringList FFTdBMinList(int sensor);
double FFTdBMaxValue(int sensor, int index);  // index clamped to 0..6
double FFTdBMinValue(int sensor, int index);

// The selected range, the zoom switch and the limits last applied to the left axis.
class TFFTRangeState {
public:
    int idBMaxIdx = 6;  // "40 dB" for the probe
    int idBMinIdx = 4;  // "-80 dB"
    bool bZoom = false;
    double ddBMaxVal = 40.0;
    double ddBMinVal = -80.0;

    // Applies the selected entries of the sensor's lists to the limits (AdjustRange).
    void apply(int sensor);
    // A range entry was chosen: both indexes stored; applied unless zoom is on (returns whether
    // the limits changed).
    bool select(int sensor, int maxIdx, int minIdx);
    // Zoom on: the range selectors are disabled. Zoom off: the range is applied again.
    void setZoom(int sensor, bool on);
    bool selectorsEnabled() const { return !bZoom; }
};

// ---------------------------------------------------------------------------------------------
// Window function and band filter

QStringList FFTWindowNames();  // "None" ... "flat top", in selector order

class TFFTFilterState {
public:
    int iFunc = kWndNone;
    bool bFilterOn = false;
    int iFilterType = kFilterBPF;

    // A window kind was selected: any kind but "Hamming" switches the filter off.
    void selectWindow(int kind);
    // The filter box changed: on forces "Hamming".
    void setFilterOn(bool on);
    // BPF or BEF pressed.
    void selectFilterType(int type);
    bool windowSelectorEnabled() const { return !bFilterOn; }
    // "IFFT ON (BPF)", "IFFT ON (BEF)" or "IFFT OFF".
    QString label() const;
};

// ---------------------------------------------------------------------------------------------
// Knobs (pixel geometry of the chart's plot rectangle)

struct TPlotRect {
    int left = 0, right = 0, top = 0, bottom = 0;
};
struct TFFTKnobPos {
    int x1Left = 0, x2Left = 0, xTop = 0;  // frequency knobs under the plot
    int yLeft = 0, y1Top = 0, y2Top = 0;   // level knobs right of the plot
    int trigTop = 0;                        // trigger knob
};
// First placement of a program run: X1 at the plot's left edge, X2 at its right, Y1 at the top,
// Y2 at the bottom, the trigger knob at the top.
TFFTKnobPos FFTInitialKnobs(const TPlotRect& plot);
// Drag limits of a frequency knob's left edge and of a level or trigger knob's top edge.
int FFTClampXKnob(int left, const TPlotRect& plot);
int FFTClampYKnob(int top, const TPlotRect& plot);

// The trigger knob's top as the settings file keeps it (m_iTrigPos): the viewer's form placed the
// plot's top on row 17 and its bottom on row 391, so the top runs from 11 to 385 there. A chart
// of another height maps proportionally, so the knob keeps its level across sizes and runs.
constexpr int kFFTTrigPosFileMin = 11;
constexpr int kFFTTrigPosFileMax = 385;
int FFTTrigPosToFile(int trigTop, const TPlotRect& plot);
int FFTTrigTopFromFile(int iTrigPos, const TPlotRect& plot);

// ---------------------------------------------------------------------------------------------
// The main window's waveform selector (rdbRawW, rdbIFFTW, rdbBothW: kViewRaw, kViewFiltered,
// kViewBoth)

// The view a choice gives: IFFT and BOTH need the FFT viewer's band filter and fall back to RAW
// without it; anything out of range is RAW.
int FFTChooseWaveView(int chosen, bool filterOn);
// The filtered waveform is drawn instead of the raw one (the value measurements read "---").
bool FFTFilteredInsteadOfRaw(int view, bool filterOn);
// The X-Y view plots points only while the raw waveform alone is drawn; with the filtered
// traces drawn (instead of or beside the raw ones) it shows its frame only.
bool FFTXYPointsShown(int view, bool filteredDrawn);

// ---------------------------------------------------------------------------------------------
// FFT trigger

enum FFTTrigChannel { kFFTTrigCH1 = 0, kFFTTrigCH2 = 1, kFFTTrigBoth = 2 };
// The channel the trigger may watch with the displayed waveforms (0 CH1 only, 1 CH2 only, 2 both).
int FFTLimitTrigChannel(int chosen, int dispWave);
QString FFTTrigChannelText(int ch);  // "CH1", "CH2", "BOTH"

// A hit: some bin of the watched channel(s) inside the band [iMin, iMax] reaches `level` dB.
bool FFTTriggerHit(std::span<const double> dB1, std::span<const double> dB2, int trigCh,
                   const TFFTband& band, double level);

enum FFTTrigKind { kFFTTrigSingle = 0, kFFTTrigRepeat = 1 };

// What a new spectrum makes the trigger do.
struct TFFTTrigAction {
    bool capture = false;   // single: show "CAPTURE" (unless "STOP") and stop the acquisition
    bool run = false;       // repeat: show "RUN"
    bool writeCsv = false;  // repeat: write the next CSV file of the ring
};

class TFFTTrigger {
public:
    bool bOn = false;
    int iKind = kFFTTrigSingle;
    bool bCaught = false;  // a single hit stopped the display already

    void setKind(int kind) { iKind = kind > 0 ? kFFTTrigRepeat : kFFTTrigSingle; }
    void switchOff();
    // After a spectrum: `hit` from FFTTriggerHit, `waveChanged` the waveform differs from the one
    // drawn before, `busy` a menu action or a single command is in progress, `folderChosen` a
    // repeat capture folder exists. Nothing happens while the trigger is off.
    TFFTTrigAction onSpectrum(bool hit, bool waveChanged, bool busy, bool folderChosen);
};

}  // namespace varnelta

#endif
