// TRPMFFT: amplitude spectra in dB of the two channels, the IFFT band filter and the
// variable-length spectrum of the Point Detector. All transforms run in 80-bit extended
// precision (long double).
//
// A TRPMFFT is created for one computation. Its inputs and outputs live in a TFFTArrays owned by
// the caller (the main window keeps one per program); the settings of the FFT viewer that the
// computation reads come in a TFFTRequest, so nothing here touches a window.
#ifndef VARNELTA_RPMFFT_H
#define VARNELTA_RPMFFT_H

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace varnelta {

constexpr int kFFTPoints = 1024;     // samples per channel and spectrum
constexpr int kFFTShownBins = 512;   // bins 0 .. 511 are displayed
constexpr double kFFTdBOffset = 12.05;  // added to every non-empty bin
constexpr double kFFTProbeFloor = -120.0;  // empty bin with a voltage probe
constexpr double kFFTMeanFloor = 1e-6;     // smallest DC magnitude

// Window kinds: the index of the window selector cmbWndFunc.
enum FFTWindowKind {
    kWndNone = 0,
    kWndHanning = 1,
    kWndHamming = 2,
    kWndBlackman = 3,
    kWndBlackmanHarris = 4,
    kWndFlatTop = 5,  // main program only
};

// Filter kinds (TFFTViewInfo.iFilterType).
enum FFTFilterType { kFilterBPF = 0, kFilterBEF = 1 };

// The band between the FFT viewer's two frequency cursors, in bins.
struct TFFTband {
    int32_t iMin = 0;
    int32_t iMax = 0;
};

// Program-wide spectrum arrays of one program.
struct TFFTArrays {
    std::array<long double, kFFTPoints> gFFTIn1{};  // input CH1, physical values, oldest first
    std::array<long double, kFFTPoints> gFFTIn2{};
    std::array<double, kFFTPoints> gFFTdB1{};       // spectrum in dB, index = bin
    std::array<double, kFFTPoints> gFFTdB2{};
    std::array<double, kFFTPoints> gIFFTOut1{};     // band-filtered signal, input units
    std::array<double, kFFTPoints> gIFFTOut2{};
    bool bIFFTValid = false;  // the last CALC_FFT ran the band filter and wrote gIFFTOut1/2
};

// What CALC_FFT reads besides the input arrays.
struct TFFTRequest {
    int iKind = kWndNone;    // window kind (cmbWndFunc)
    int iInputDevice = 0;    // m_iSensor: 0 voltage probe, else a sensor
    int iCursorBin1 = 0;     // frequency cursors X1 and X2 as bin numbers, in any order
    int iCursorBin2 = 0;
    bool bFilterOn = false;  // chkFilOn
    int iFilterType = kFilterBPF;
    int iMode = 2;           // the main form's m_iMode; the main program filters only in mode 2
};

// Input and output of CALC_FFT_LONG (Point Detector).
struct TFFTLongRequest {
    int iXDataStart = 0;  // x_data_start: first column of the window range
    int iXDataWidth = kFFTPoints;  // x_data_width: width of the window range
    std::span<const long double> in1;  // `length` converted samples per channel
    std::span<const long double> in2;
    std::span<double> dB1;  // the long spectra, `length` bins each
    std::span<double> dB2;
};

enum class FFTProgram {
    Main,      // ZELK72P: window kinds 0-5; filter in oscilloscope mode with Hamming only
    Analyzer,  // Data Analyzer and Point Detector: kinds 0-4; filter whenever chkFilOn is checked
};

// Weight of a window kind at angle theta (kinds 1-5; any other kind gives 1).
long double FFTWindowWeight(int iKind, long double theta);

// The Point Detector's window over a range of the 1,024 columns: weights of kind `mado` (1-4; any
// other kind 1) for i = 0 .. W-1 with theta = 2*pi*i/W (a periodic window), placed at columns
// start + i of `weight`; every other column is 0. W (`width`) is clamped to at most 1,024 and
// start to at least 0. singleQuotient: i / W is taken in single precision, as the window's drawn
// outline and analysis buffer take it. Returns the sum of the W weights.
long double FFTRangeWindow(int mado, int start, int width,
                           std::array<long double, kFFTPoints>& weight,
                           bool singleQuotient = false);

class TRPMFFT {
public:
    explicit TRPMFFT(FFTProgram program = FFTProgram::Main);

    // Spectra of gFFTIn1/2 into gFFTdB1/2 and, when the band filter applies, the filtered
    // signals into gIFFTOut1/2 (bIFFTValid tells which). Returns the cursor band (L, U).
    TFFTband CALC_FFT(const TFFTRequest& request, TFFTArrays& arrays);

    // Point Detector: windowed spectrum of `length` samples (a power of two, 1 .. 1024) with
    // window kind `mado` (1-4, else none) over the range of the request. Returns false, and
    // writes nothing, when the length or the spans do not fit.
    bool CALC_FFT_LONG(int mado, int length, const TFFTLongRequest& request);

    // Whether CALC_FFT runs the band filter for this program and request.
    static bool FilterActive(FFTProgram program, const TFFTRequest& request);

    // Complex transform of xr/xi (`length` entries, a power of two) into cr/ci in natural bin
    // order: direction 1 forward X[k] = (1/N) sum x[n] e^(-2*pi*i*nk/N), anything else inverse
    // x[n] = sum X[k] e^(+2*pi*i*nk/N). xr/xi are left unchanged. Returns false when the length
    // is not a power of two or the arrays are shorter.
    bool DoFFT(int direction, int length = kFFTPoints);

    std::vector<long double> xr, xi;  // transform input (DoFFT)
    std::vector<long double> cr, ci;  // transform result (DoFFT)

    // Analyzer programs: bins 0 and 1 of the last channel's spectrum before bin 0 is cleared.
    long double tmpcr[2] = {0.0L, 0.0L};
    long double tmpci[2] = {0.0L, 0.0L};

private:
    FFTProgram m_program;
};

}  // namespace varnelta

#endif
