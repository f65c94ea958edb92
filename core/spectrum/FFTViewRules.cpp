/*
 * Holds the FFT viewer's decisions as functions and small state classes that touch no window.
 * Cursor positions become texts, list indexes become axis limits, and knob pixels are limited and
 * mapped to the settings file's scale. For the trigger, FFTTriggerHit examines the spectra, and
 * its result goes into TFFTTrigger::onSpectrum, which answers with the actions the caller must
 * carry out. The range, filter and trigger classes keep their state between calls in public
 * fields, so writing a field directly bypasses the rules their methods keep.
 */
#include "FFTViewRules.h"

#include <algorithm>
#include <cmath>

namespace varnelta {

double FFTCursorFrequencyHz(double bin, double hzPerBin)
{
    return std::max(0.0, bin) * hzPerBin;
}

QString FFTFrequencyUnit(double hz)
{
    const double a = std::fabs(hz);
    if (a >= 1000000.0)
        return QStringLiteral("MHz");
    if (a >= 1000.0)
        return QStringLiteral("KHz");
    return QStringLiteral("Hz");
}

QString FFTFrequencyText(double hz)
{
    const double a = std::fabs(hz);
    double v = hz;
    if (a >= 1000000.0)
        v = hz / 1000000.0;
    else if (a >= 1000.0)
        v = hz / 1000.0;
    // The unit is chosen before rounding, so 999.9999 Hz reads "1000.000 Hz", not "1.000 KHz".
    return QString::asprintf("%.3f ", v) + FFTFrequencyUnit(hz);
}

QString FFTLevelText(double dB, int sensor)
{
    return QString::asprintf("%.3f %s", dB, sensor == 0 ? "dBV" : "dB");
}

namespace {
// These tables feed both the list texts and the axis limits, so the two cannot drift apart. An
// initializer with too few entries still compiles and is filled up with 0.
constexpr int kProbeMax[kFFTRangeCount] = {-20, -10, 0, 10, 20, 30, 40};
constexpr int kProbeMin[kFFTRangeCount] = {-120, -110, -100, -90, -80, -70, -60};
constexpr int kSensorMax[kFFTRangeCount] = {100, 110, 120, 130, 140, 150, 160};
constexpr int kSensorMin[kFFTRangeCount] = {0, 10, 20, 30, 40, 50, 60};

QStringList listOf(const int (&values)[kFFTRangeCount])
{
    QStringList out;
    for (int v : values)
        out << QString::number(v) + QStringLiteral(" dB");
    return out;
}
int clampIndex(int i) { return std::clamp(i, 0, kFFTRangeCount - 1); }
}  // namespace

QStringList FFTdBMaxList(int sensor) { return listOf(sensor == 0 ? kProbeMax : kSensorMax); }
QStringList FFTdBMinList(int sensor) { return listOf(sensor == 0 ? kProbeMin : kSensorMin); }
double FFTdBMaxValue(int sensor, int index)
{
    return (sensor == 0 ? kProbeMax : kSensorMax)[clampIndex(index)];
}
double FFTdBMinValue(int sensor, int index)
{
    return (sensor == 0 ? kProbeMin : kSensorMin)[clampIndex(index)];
}

void TFFTRangeState::apply(int sensor)
{
    ddBMaxVal = FFTdBMaxValue(sensor, idBMaxIdx);
    ddBMinVal = FFTdBMinValue(sensor, idBMinIdx);
}

bool TFFTRangeState::select(int sensor, int maxIdx, int minIdx)
{
    idBMaxIdx = clampIndex(maxIdx);
    idBMinIdx = clampIndex(minIdx);
    // The indexes are already stored here, so a choice made during zoom takes effect when setZoom
    // switches zoom off.
    if (bZoom)
        return false;
    apply(sensor);
    return true;
}

void TFFTRangeState::setZoom(int sensor, bool on)
{
    bZoom = on;
    if (!on)
        apply(sensor);
}

QStringList FFTWindowNames()
{
    return {QStringLiteral("None"), QStringLiteral("Hanning"), QStringLiteral("Hamming"),
            QStringLiteral("Blackman"), QStringLiteral("Blackman-Harris"), QStringLiteral("flat top")};
}

void TFFTFilterState::selectWindow(int kind)
{
    iFunc = kind;
    // Together with setFilterOn this keeps one rule: while the filter is on, the window kind is
    // Hamming.
    if (kind != kWndHamming)
        bFilterOn = false;
}

void TFFTFilterState::setFilterOn(bool on)
{
    bFilterOn = on;
    if (on)
        iFunc = kWndHamming;
}

void TFFTFilterState::selectFilterType(int type)
{
    iFilterType = type == kFilterBEF ? kFilterBEF : kFilterBPF;
}

QString TFFTFilterState::label() const
{
    if (!bFilterOn)
        return QStringLiteral("IFFT OFF");
    return iFilterType == kFilterBEF ? QStringLiteral("IFFT ON (BEF)") : QStringLiteral("IFFT ON (BPF)");
}

TFFTKnobPos FFTInitialKnobs(const TPlotRect& p)
{
    TFFTKnobPos k;
    // The 6 is the knob's reference point from its edge (kFFTKnobCentre), so X1 points exactly at
    // the plot's left side.
    k.x1Left = p.left - 6;
    k.x2Left = p.right - 5;
    k.xTop = p.bottom + 4;
    k.yLeft = p.right + 4;
    k.y1Top = p.top - 6;
    k.y2Top = p.bottom - 6;
    k.trigTop = p.top - 6;
    return k;
}

int FFTClampXKnob(int left, const TPlotRect& p)
{
    // The inner max keeps the upper limit from falling below the lower one on a very narrow plot,
    // where std::clamp would be undefined.
    return std::clamp(left, p.left - 6, std::max(p.left - 6, p.right - 5));
}

int FFTClampYKnob(int top, const TPlotRect& p)
{
    return std::clamp(top, p.top - 6, std::max(p.top - 6, p.bottom - 6));
}

int FFTTrigPosToFile(int trigTop, const TPlotRect& p)
{
    const int span = p.bottom - p.top;
    // A plot without height would divide by zero below, so the topmost file position is returned.
    if (span <= 0)
        return kFFTTrigPosFileMin;
    const int fileSpan = kFFTTrigPosFileMax - kFFTTrigPosFileMin;
    // Rows are measured from the knob's highest place. With top 0 and bottom 748, a knob at 368 is
    // 374 rows down, which scales to 187 and gives 198 in the file.
    const long v = kFFTTrigPosFileMin + std::lround(double(trigTop - (p.top - 6)) * fileSpan / span);
    return int(std::clamp<long>(v, kFFTTrigPosFileMin, kFFTTrigPosFileMax));
}

int FFTTrigTopFromFile(int iTrigPos, const TPlotRect& p)
{
    const int span = std::max(0, p.bottom - p.top);
    const int fileSpan = kFFTTrigPosFileMax - kFFTTrigPosFileMin;
    const int v = std::clamp(iTrigPos, kFFTTrigPosFileMin, kFFTTrigPosFileMax) - kFFTTrigPosFileMin;
    // The inverse mapping: 198 in the file is 187 above the minimum, 374 rows on a 748-row plot,
    // and so a knob top of 368.
    return FFTClampYKnob(p.top - 6 + int(std::lround(double(v) * span / fileSpan)), p);
}

int FFTChooseWaveView(int chosen, bool filterOn)
{
    if (chosen != kViewFiltered && chosen != kViewBoth)
        return kViewRaw;
    return filterOn ? chosen : kViewRaw;
}

bool FFTFilteredInsteadOfRaw(int view, bool filterOn)
{
    return filterOn && view == kViewFiltered;
}

bool FFTXYPointsShown(int view, bool filteredDrawn)
{
    return !filteredDrawn || view == kViewRaw;
}

int FFTLimitTrigChannel(int chosen, int dispWave)
{
    if (dispWave == 0)
        return kFFTTrigCH1;
    if (dispWave == 1)
        return kFFTTrigCH2;
    return std::clamp(chosen, 0, 2);
}

QString FFTTrigChannelText(int ch)
{
    switch (ch) {
    case kFFTTrigCH1: return QStringLiteral("CH1");
    case kFFTTrigCH2: return QStringLiteral("CH2");
    default: return QStringLiteral("BOTH");
    }
}

bool FFTTriggerHit(std::span<const double> dB1, std::span<const double> dB2, int trigCh,
                   const TFFTband& band, double level)
{
    // The band ends may come in either order: 120 and 80 scan bins 80 to 120. Both limits are cut
    // to the shown bins.
    const int lo = std::max(0, std::min(band.iMin, band.iMax));
    const int hi = std::min<int>(kFFTShownBins - 1, std::max(band.iMin, band.iMax));
    auto hits = [&](std::span<const double> dB) {
        // The size test ends the scan at the data's end, so an empty spectrum gives no hit.
        for (int k = lo; k <= hi && k < int(dB.size()); ++k)
            if (dB[size_t(k)] >= level)
                return true;
        return false;
    };
    // A channel value outside the three known ones watches neither spectrum, so the result is
    // false.
    const bool watch1 = trigCh == kFFTTrigCH1 || trigCh == kFFTTrigBoth;
    const bool watch2 = trigCh == kFFTTrigCH2 || trigCh == kFFTTrigBoth;
    return (watch1 && hits(dB1)) || (watch2 && hits(dB2));
}

void TFFTTrigger::switchOff()
{
    bOn = false;
    // The kind goes back to single as well, so a repeat capture has to be chosen again after
    // switching on.
    iKind = kFFTTrigSingle;
    bCaught = false;
}

TFFTTrigAction TFFTTrigger::onSpectrum(bool hit, bool waveChanged, bool busy, bool folderChosen)
{
    TFFTTrigAction a;
    if (!bOn)
        return a;
    if (iKind == kFFTTrigRepeat) {
        // Clearing the mark here lets the trigger catch again if the kind later returns to single.
        bCaught = false;
        if (hit && waveChanged) {
            a.run = true;
            // Without a folder, a hit still reports run but asks for no file.
            a.writeCsv = folderChosen;
        }
    } else if (hit && !bCaught && !busy) {
        // bCaught limits this to one capture until it is cleared, as switchOff does. A hit during
        // busy is not remembered; a later spectrum must hit again.
        a.capture = true;
        bCaught = true;
    }
    return a;
}

}  // namespace varnelta
