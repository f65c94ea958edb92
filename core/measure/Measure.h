// Sample conversion and measurements of the oscilloscope: the spectrum input (CALC_VOLTAGE),
// the filtered signal back to counts (CALC_FILTERCOUNT), the position-dependent labels
// (CALCULATION) and the automatic measurements of the Measurement tab (TAutoMeasure).
//
// Everything returns plain structs of texts and values; the main window only copies the texts
// into its labels. The settings come from the scope settings model (TScopeSettings); the cursor
// state of the screen and the logger trigger settings come in small structs of their own.
#ifndef VARNELTA_MEASURE_H
#define VARNELTA_MEASURE_H

#include "CursorPos.h"
#include "RPMFFT.h"
#include "ScopeSettings.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace varnelta {

constexpr int kScreenPoints = 500;    // samples shown on the screen
constexpr int kMeanRingSize = 128;    // block means averaged by AVG

// A value with a fixed number of decimals in `locale` (the C locale: no group separator). A value
// that rounds to zero at that precision prints without a minus sign ("0.00", never "-0.00").
QString formatFixed(double v, int decimals, const QLocale& locale = QLocale::c());

// The oscilloscope proper: the sensor and its spectrum factor apply only here (auto scale runs
// from and returns to it); the logger and pre-trigger modes compute with the voltage probe.
bool isOscilloscopeMode(int mode);
// Sensor the conversions use in a mode: the attached one in oscilloscope mode, else 0.
int sensorForMode(const TScopeSettings& s);
// Spectrum factor of the attached sensor in oscilloscope mode, else 1.
double spectrumFactor(const TScopeSettings& s);

// Full-scale rule: from a full scale of 1,000 (mV or mG) on, values are shown divided by 1,000
// in the large unit.
struct TUnitScale {
    double divisor = 1.0;
    QString unit;
};
TUnitScale unitScaleFor(double fullScale, int sensor);

// A height in counts (0..255; the channel's zero line lies at 255 - its offset position) as the
// channel's value with two decimals and its unit ("-0.50V", "120.00mV"), as the level labels and
// the logger's live values show it.
QString countValueText(const TScopeSettings& s, int ch, int count);

// ---------------------------------------------------------------------------------------------
// Spectrum input and filter back-conversion

// gFFTIn1/2[i] = (raw[i] - (255 - offset)) x (FS / 256) / 1,000 x factor, for 1,024 samples of
// each channel (volts or g, times the sensor's spectrum factor in oscilloscope mode).
void CALC_VOLTAGE(const TScopeSettings& s, std::span<const uint16_t> raw1,
                  std::span<const uint16_t> raw2, TFFTArrays& arrays);

// Filtered signal back to counts: y = out x 2,000 / factor; count = floor(y / (FS / 256)) +
// (255 - offset) clamped to 0..255; out := y / 2,000 (left divided by the factor).
void CALC_FILTERCOUNT(const TScopeSettings& s, TFFTArrays& arrays,
                      std::array<int32_t, kSamplesPerBlock>& gIFFTCnt1,
                      std::array<int32_t, kSamplesPerBlock>& gIFFTCnt2);

// ---------------------------------------------------------------------------------------------
// Position-dependent labels

struct TCursorState {
    TInGraphPos m_tblCurPos;
    int iCursorCH = 0;               // cursor display channel cmbCurDispCH: 0 CH1, 1 CH2
    int m_iCurPat = kCurInvisible;   // cursor pattern
};

// What the logger mode adds: its time base and the start/stop triggers of the logging pattern.
struct TLoggerLabelInput {
    uint32_t uiTimeScale = 0;    // span of the 10 divisions of the logger time base, in us
    bool bStartTrigger = false;  // the logging pattern has a start trigger
    int iStartCH = kTrigCH1;     // its channel: 0 CH1, 1 CH2, 2 EXT, 3 EXT2
    bool bStopTrigger = false;
    int iStopCH = kTrigCH1;
};

struct TDerivedLabels {
    uint32_t m_TIMESCALE = 0;  // span used for the times (logger mode: the logger's)
    QString lblOfsCH1;         // also lblOfsCH1_PreT
    QString lblOfsCH2;         // also lblOfsCH2_PreT

    // Oscilloscope and pre-trigger: the trigger level of source CH1 or CH2; hidden for EXT.
    bool bTrigLVSet = false;      // the two fields below were computed (not in logger mode)
    bool bTrigLVVisible = false;  // lblTrigCh1V shown
    QString lblTrigCh1V;          // also lblTrigCh1V_PreT

    // Logger mode: start and stop trigger levels (lblTStartVal, lblTStopVal); empty for EXT.
    // A trigger the logging pattern lacks leaves its text as it was (flag false).
    bool bStartValSet = false;
    QString m_strTStartVal;
    bool bStopValSet = false;
    QString m_strTStopVal;

    QString m_strTunit;  // unit of X1, X2 and the trigger time

    // Cursor labels; those of a kind the pattern hides keep their text (flag false).
    bool bXLabels = false;
    QString lblCurX1, lblCurX2, lblCurDelX, lblCurFreq;
    bool bYLabels = false;
    QString lblCurY1, lblCurY2, lblCurDelY;

    // The values behind the texts: times in m_strTunit relative to the trigger point, dX in
    // microseconds, frequency in Hz, Y in the cursor channel's unit.
    double dX1 = 0, dX2 = 0, dDeltaXUs = 0, dFreqHz = 0, dY1 = 0, dY2 = 0;
};

TDerivedLabels CALCULATION(const TScopeSettings& s, const TCursorState& cursor,
                           const TLoggerLabelInput& logger = {});

// ---------------------------------------------------------------------------------------------
// Automatic measurements

// Extremes and sums of the 500 displayed samples.
struct TAutoMValtbl {
    int32_t MINCH1 = 255;
    int32_t MAXCH1 = 0;
    int32_t MEANCH1 = 0;  // sum of the raw samples
    double fdMEANCH1 = 0;
    int32_t MINCH2 = 255;
    int32_t MAXCH2 = 0;
    int32_t MEANCH2 = 0;
    double fdMEANCH2 = 0;
};

// MINCH1, MINCH2 := 255; MAXCH1, MAXCH2, MEANCH1, MEANCH2 := 0.
void InitAutoMValTbl(TAutoMValtbl& t);
// Extremes and sums over record indexes m_Rp .. m_Rp + 499 of both channels, then the means
// (sum x 0.002).
void AccumulateAutoMValTbl(TAutoMValtbl& t, std::span<const uint16_t> raw1,
                           std::span<const uint16_t> raw2, int m_Rp);

// m_iAutoMeasure / propAutoMeasure.
enum AutoMeasureChoice { kMeasCH1 = 0, kMeasCH2 = 1, kMeasBoth = 2, kMeasNone = 3 };

// The label order of one channel: lblCH1Max .. lblCH1FMax (then CH2).
enum MeasureLabel { kLblMax, kLblMin, kLblPP, kLblMean, kLblRMS, kLblAvg, kLblFpeak, kLblFMax };
constexpr int kMeasureLabelCount = 8;
extern const std::array<std::array<const char*, kMeasureLabelCount>, 2> kMeasureLabelNames;

struct TMeasureFrame {
    std::span<const uint16_t> raw1;  // the 1,024 samples of each channel just drawn
    std::span<const uint16_t> raw2;
    int m_iAutoMeasure = kMeasNone;
    bool bRunning = false;           // acquisition running: the block means enter the ring
    bool bFilteredShown = false;     // the filtered waveform is shown instead of the raw one
    bool bSpectrumOn = false;        // FFT viewer or spectrogram on: FPEAK and FFTMAX
    const TFFTArrays* spectra = nullptr;  // gFFTdB1/2 for FPEAK and FFTMAX
};

struct TChannelMeasure {
    bool bFilled = false;  // selected and displayed: the texts below are the values
    std::array<QString, kMeasureLabelCount> labels;
    double max = 0, min = 0, pp = 0, mean = 0;  // 500 displayed samples, display unit
    double rms = 0, blockMean = 0, avg = 0;     // 1,024 samples, display unit
    bool bPeak = false;                         // FPEAK/FFTMAX computed
    int peakBin = 0;
    double fpeakHz = 0, fftMax = 0;
};

struct TMeasureLabels {
    std::array<TChannelMeasure, 2> ch;
    QString GSAMPTUNIT;  // unit of the last FPEAK text, for the FFT viewer (empty: none)
};

// Measurement state of the main form: the 500-sample table and the AVG rings.
class TAutoMeasure {
public:
    // One measurement update after a drawing of a valid waveform. RMS and AVG follow `locale`
    // (thousands and decimal separators).
    TMeasureLabels Update(const TScopeSettings& s, const TMeasureFrame& frame,
                          const QLocale& locale = QLocale());

    TAutoMValtbl m_AutoMValtbl;
    std::array<double, kMeanRingSize> m_dMeanAcum1{};
    std::array<double, kMeanRingSize> m_dMeanAcum2{};
    int m_iMeanAvgCount = 0;  // next ring position, shared by both rings
};

}  // namespace varnelta

#endif
