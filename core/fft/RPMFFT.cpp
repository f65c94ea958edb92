/*
 * Turns two channels of samples into dB spectra and, when a band filter is active, back into
 * filtered time samples. Each channel is windowed and transformed by realForward, its bin 0 is
 * cleared, spectrumDb converts the half spectrum, and realInverseRealPart then reuses that same
 * half spectrum together with the reciprocal window. Window tables are built once per kind and
 * shared by all instances, while results such as tmpcr, tmpci, cr and ci are members that the next
 * call overwrites. DoFFT is a separate path for plain complex transforms: xr and xi must be filled
 * before it is called.
 */
#include "RPMFFT.h"

#include "FftKernel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

namespace varnelta {

using fftkernel::Ext;
using fftkernel::Slot;
using fftkernel::load;
using fftkernel::store;

namespace {

constexpr int kLog2Points = 10;  // 1024 = 2^10
constexpr int kHalf = kFFTPoints / 2;
constexpr Ext kTwoPi = 6.283185307179586476925286766559005768L;
constexpr int kMainKinds = 6;      // None .. flat top
constexpr int kAnalyzerKinds = 5;  // None .. Blackman-Harris
constexpr double kTenOverLn10 = 4.342944819032518276511289;  // 10 / ln 10

// The symmetric window of one kind over the 1024 samples (theta = 2*pi*i/1023), its reciprocal
// for undoing it after the inverse transform (0 where the weight is 0), and its sum.
struct WindowTable {
    std::array<Slot, kFFTPoints> weight;
    std::array<Slot, kFFTPoints> reciprocal;
    Ext sum = 0.0L;
    bool identity = false;  // every weight is 1
};

// The kind indexes the arrays unchecked, so it must come from normalisedKind. The tables are
// static and never change after call_once, so the returned reference stays valid.
const WindowTable& symmetricWindow(int kind)
{
    static std::array<std::once_flag, kMainKinds> once;
    static std::array<WindowTable, kMainKinds> tables;
    std::call_once(once[size_t(kind)], [kind] {
        WindowTable& t = tables[size_t(kind)];
        t.identity = (kind == kWndNone);
        Ext sum = 0.0L;
        for (int i = 0; i < kFFTPoints; ++i) {
            const Ext theta = kTwoPi * Ext(i) / Ext(kFFTPoints - 1);
            const Ext w = FFTWindowWeight(kind, theta);
            sum += w;
            store(t.weight[size_t(i)], w);
            // Hanning weighs sample 0 with exactly 0; a reciprocal of 0 makes that output sample 0
            // instead of infinite.
            store(t.reciprocal[size_t(i)], w == 0.0L ? 0.0L : 1.0L / w);
        }
        t.sum = sum;
    });
    return tables[size_t(kind)];
}

// Kind 5 is accepted for Main but becomes kWndNone for the other program, whose range ends at 4.
int normalisedKind(FFTProgram program, int kind)
{
    const int kinds = (program == FFTProgram::Main) ? kMainKinds : kAnalyzerKinds;
    return (kind >= 0 && kind < kinds) ? kind : kWndNone;
}

// 20*log10(|X| / G) + 12.05 for a non-empty bin, from X = re + i*im and 1/G^2.
double binDb(Ext re, Ext im, Ext invG2)
{
    // Squared magnitude with a factor of 10 equals magnitude with a factor of 20 and saves the
    // square root: q = 0.01 gives -20 before the offset.
    const Ext q = (re * re + im * im) * invG2;
    const double qd = double(q);
    if (qd >= DBL_MIN && qd <= DBL_MAX)
        return kTenOverLn10 * std::log(qd) + kFFTdBOffset;
    // Reached when q leaves the normal double range. With G = 1, |X| = 1e-160 gives q = 1e-320,
    // which x87 extended precision still resolves to -3200 before the offset.
    return double(10.0L * log10l(q)) + kFFTdBOffset;
}

double meanDb(Ext mean)
{
    // The floor keeps a zero mean from reaching log10(0). Unlike binDb, no kFFTdBOffset is added.
    return double(20.0L * log10l(std::max(fabsl(mean), Ext(kFFTMeanFloor))));
}

// Converts the half spectrum xr/xi (bins 0 .. n/2, bin 0 already cleared) into dB for all n
// bins: empty bins take the mean rule at 0 and n/2 and `emptyDb` elsewhere; bins above n/2
// mirror the ones below.
void spectrumDb(const Slot* xr, const Slot* xi, int n, Ext invG2, Ext mean, double emptyDb,
                double* dB)
{
    const int h = n / 2;
    const double dcDb = meanDb(mean);
    for (int k = 0; k <= h; ++k) {
        const Ext re = load(xr[k]);
        const Ext im = load(xi[k]);
        // An exact zero has no logarithm. Both callers clear bin 0, so dB[0] comes from the mean.
        if (re == 0.0L && im == 0.0L)
            dB[k] = (k == 0 || k == h) ? dcDb : emptyDb;
        else
            dB[k] = binDb(re, im, invG2);
    }
    // For n = 8 this copies bins 3, 2, 1 into 5, 6, 7.
    for (int k = h + 1; k < n; ++k)
        dB[k] = dB[n - k];
}

int log2OfPowerOfTwo(int n)
{
    // A power of two shares no bit with its predecessor; 12 & 11 = 8, so 12 is rejected with -1.
    if (n < 1 || (n & (n - 1)) != 0)
        return -1;
    int b = 0;
    while ((1 << b) < n)
        ++b;
    return b;
}

}  // namespace

// The caller's theta decides whether the window is symmetric or periodic. The cosine windows peak
// at theta = pi, where the terms add up to about 1.
long double FFTWindowWeight(int iKind, long double theta)
{
    switch (iKind) {
    case kWndHanning:
        return 0.5L - 0.5L * cosl(theta);
    case kWndHamming:
        return 0.54L - 0.46L * cosl(theta);
    case kWndBlackman:
        return 0.42323L - 0.49755L * cosl(theta) + 0.07922L * cosl(2.0L * theta);
    case kWndBlackmanHarris:
        return 0.35875L - 0.48829L * cosl(theta) + 0.14128L * cosl(2.0L * theta)
               - 0.01168L * cosl(3.0L * theta);
    case kWndFlatTop:
        return 0.2810639L - 0.5208972L * cosl(theta) + 0.1980399L * cosl(2.0L * theta);
    default:
        return 1.0L;
    }
}

// Dividing by width rather than width - 1 makes the window periodic: Hanning over 4 samples gives
// 0, 0.5, 1, 0.5 with sum 2. A width of 0 or less leaves all weights and the sum at 0.
long double FFTRangeWindow(int mado, int start, int widthIn,
                           std::array<long double, kFFTPoints>& weight, bool singleQuotient)
{
    const int width = std::min(widthIn, kFFTPoints);
    const int first = std::max(start, 0);
    const int kind = (mado >= kWndHanning && mado <= kWndBlackmanHarris) ? mado : kWndNone;
    weight.fill(0.0L);
    Ext sum = 0.0L;
    for (int i = 0; i < width; ++i) {
        // singleQuotient rounds i/width to float first, so theta carries only float precision.
        const Ext theta = singleQuotient
                              ? kTwoPi * Ext(static_cast<float>(i) / static_cast<float>(width))
                              : kTwoPi * Ext(i) / Ext(width);
        const Ext w = FFTWindowWeight(kind, theta);
        // The sum covers the whole width, including positions past the array end whose weights are
        // not stored.
        sum += w;
        if (first + i < kFFTPoints)
            weight[size_t(first + i)] = w;
    }
    return sum;
}

TRPMFFT::TRPMFFT(FFTProgram program) : m_program(program) {}

bool TRPMFFT::FilterActive(FFTProgram program, const TFFTRequest& request)
{
    if (!request.bFilterOn)
        return false;
    if (program == FFTProgram::Analyzer)
        return true;
    // Hamming weights do not fall below 0.08, so each sample can be divided back after the inverse
    // transform.
    return request.iMode == 2 && request.iKind == kWndHamming;
}

TFFTband TRPMFFT::CALC_FFT(const TFFTRequest& request, TFFTArrays& arrays)
{
    const int kind = normalisedKind(m_program, request.iKind);
    const WindowTable& window = symmetricWindow(kind);
    // For Hanning the sum is 511.5, so G is about 0.4995 and invG2 about 4.008.
    const Ext gain = window.sum / Ext(kFFTPoints);  // coherent gain G
    const Ext invG2 = 1.0L / (gain * gain);
    const int lower = std::min(request.iCursorBin1, request.iCursorBin2);
    const int upper = std::max(request.iCursorBin1, request.iCursorBin2);
    const bool filter = FilterActive(m_program, request);

    // Bins that the band filter keeps: only positive frequencies, never bins 0 and 1.
    std::array<uint8_t, kFFTPoints> pass{};
    if (filter) {
        const bool bandStop = (request.iFilterType == kFilterBEF);
        for (int k = 0; k < kFFTPoints; ++k) {
            // With cursors 100 and 200, band-stop keeps 2..99 and 201..510, otherwise 100..200
            // stay. realInverseRealPart averages pass[k] and pass[n-k], so a bin kept without its
            // mirror enters at half weight.
            const bool keep = bandStop ? ((k < lower || k > upper) && k >= 2 && k <= 510)
                                       : (k >= lower && k <= upper && k >= 2);
            pass[size_t(k)] = keep ? 1 : 0;
        }
    }

    std::array<Slot, kHalf> zr, zi;
    std::array<Slot, kHalf + 1> xr2, xi2;
    const double emptyDb = (request.iInputDevice == 0) ? kFFTProbeFloor : 0.0;
    for (int ch = 0; ch < 2; ++ch) {
        const Ext* in = (ch == 0) ? arrays.gFFTIn1.data() : arrays.gFFTIn2.data();
        double* dB = (ch == 0) ? arrays.gFFTdB1.data() : arrays.gFFTdB2.data();
        const Ext sum = fftkernel::realForward(in, window.identity ? nullptr : window.weight.data(),
                                               kLog2Points, zr.data(), zi.data(), xr2.data(),
                                               xi2.data());
        const Ext mean = sum / Ext(kFFTPoints);
        for (int k = 0; k < 2; ++k) {
            // Must run before bin 0 is cleared below. Both channels use these slots, so channel
            // 2's values remain after the call.
            tmpcr[k] = load(xr2[size_t(k)]);
            tmpci[k] = load(xi2[size_t(k)]);
        }
        // The DC bin always shows the mean of the samples.
        store(xr2[0], 0.0L);
        store(xi2[0], 0.0L);
        spectrumDb(xr2.data(), xi2.data(), kFFTPoints, invG2, mean, emptyDb, dB);
        // The forward transform already divided by n and the inverse is unscaled, so no further
        // scaling is needed. Without a filter the output arrays stay untouched, which bIFFTValid
        // reports.
        if (filter) {
            double* out = (ch == 0) ? arrays.gIFFTOut1.data() : arrays.gIFFTOut2.data();
            fftkernel::realInverseRealPart(xr2.data(), xi2.data(), pass.data(), kLog2Points,
                                           window.identity ? nullptr : window.reciprocal.data(),
                                           zr.data(), zi.data(), out);
        }
    }
    arrays.bIFFTValid = filter;
    return TFFTband{lower, upper};
}

bool TRPMFFT::CALC_FFT_LONG(int mado, int length, const TFFTLongRequest& request)
{
    const int log2n = log2OfPowerOfTwo(length);
    // The stack buffers hold kFFTPoints samples at most. All checks precede the first write, so a
    // false return leaves the dB spans unchanged.
    if (log2n < 0 || length > kFFTPoints)
        return false;
    const size_t n = size_t(length);
    if (request.in1.size() < n || request.in2.size() < n || request.dB1.size() < n
        || request.dB2.size() < n)
        return false;

    // Periodic window over the selected range, zero elsewhere.
    std::array<Ext, kFFTPoints> rangeWeight;
    const Ext sum = FFTRangeWindow(mado, request.iXDataStart, request.iXDataWidth, rangeWeight);
    std::array<Slot, kFFTPoints> weight;
    for (size_t i = 0; i < weight.size(); ++i)
        store(weight[i], rangeWeight[i]);
    const Ext gain = sum / Ext(length);
    // A width of 0 gives zero gain; 0 here avoids the division, and the zero weights leave the
    // bins empty, so binDb is not reached.
    const Ext invG2 = (gain != 0.0L) ? 1.0L / (gain * gain) : 0.0L;

    std::array<Slot, kHalf> zr, zi;
    std::array<Slot, kHalf + 1> xr2, xi2;
    for (int ch = 0; ch < 2; ++ch) {
        const Ext* in = (ch == 0) ? request.in1.data() : request.in2.data();
        double* dB = (ch == 0) ? request.dB1.data() : request.dB2.data();
        // The total is taken before weighting, so the mean covers all length samples, not just the
        // selected range.
        const Ext total = fftkernel::realForward(in, weight.data(), log2n, zr.data(), zi.data(),
                                                 xr2.data(), xi2.data());
        store(xr2[0], 0.0L);
        store(xi2[0], 0.0L);
        spectrumDb(xr2.data(), xi2.data(), length, invG2, total / Ext(length), kFFTProbeFloor,
                   dB);
    }
    return true;
}

bool TRPMFFT::DoFFT(int direction, int length)
{
    const int log2n = log2OfPowerOfTwo(length);
    // The kernel's table caches are indexed by log2n and end at kMaxLog2.
    if (log2n < 0 || log2n > fftkernel::kMaxLog2)
        return false;
    const size_t n = size_t(length);
    if (xr.size() < n || xi.size() < n)
        return false;
    // The transform works in place, so copies keep xr and xi intact; entries beyond n are ignored.
    std::vector<Slot> re(n), im(n);
    for (size_t i = 0; i < n; ++i) {
        store(re[i], xr[i]);
        store(im[i], xi[i]);
    }
    // Any direction other than 1 selects the inverse.
    const bool forward = (direction == 1);
    if (forward)
        fftkernel::transformForward(re.data(), im.data(), log2n);
    else
        fftkernel::transformInverse(re.data(), im.data(), log2n);
    const int32_t* rev = fftkernel::bitReverseTable(log2n);
    // Only the forward direction divides by n, so forward followed by inverse restores the input
    // up to rounding.
    const Ext scale = forward ? ldexpl(1.0L, -log2n) : 1.0L;
    cr.assign(n, 0.0L);
    ci.assign(n, 0.0L);
    for (size_t j = 0; j < n; ++j) {
        // The kernel leaves bins in bit-reversed order: for n = 8, position 3 (011) holds bin 6
        // (110).
        const size_t k = size_t(rev[j]);
        cr[k] = load(re[j]) * scale;
        ci[k] = load(im[j]) * scale;
    }
    return true;
}

}  // namespace varnelta
