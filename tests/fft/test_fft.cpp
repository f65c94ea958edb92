// TRPMFFT: transform accuracy against a direct DFT, the window weights against their published
// coefficients, the dB rule and its floors, the band filter, the program differences and the
// variable-length spectrum.
#include "RPMFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace varnelta;
using LD = long double;
using CLD = std::complex<LD>;

namespace {

// A long double literal, because M_PI is only a double and would limit the references to double
// accuracy.
constexpr LD kTwoPi = 6.283185307179586476925286766559005768L;

// Direct DFT: sign -1 forward, +1 inverse; unscaled.
std::vector<CLD> directDft(const std::vector<CLD>& x, int sign)
{
    // The n roots of unity are computed once and looked up by (t * k) % n, since they repeat after
    // n steps: for n = 8, t = 3 and k = 5 the product 15 uses root 7. This keeps the angles within
    // one turn and their rounding errors small. The cost grows with n squared.
    const size_t n = x.size();
    std::vector<CLD> roots(n);
    for (size_t g = 0; g < n; ++g)
        roots[g] = CLD(cosl(kTwoPi * LD(g) / LD(n)), LD(sign) * sinl(kTwoPi * LD(g) / LD(n)));
    std::vector<CLD> out(n);
    for (size_t k = 0; k < n; ++k) {
        CLD s = 0;
        for (size_t t = 0; t < n; ++t)
            s += x[t] * roots[(t * k) % n];
        out[k] = s;
    }
    return out;
}

// Values lie in -scale..scale and follow from the seed, so a failing case can be repeated.
// Different seeds give the channels different data, which makes mixed-up channels show.
std::vector<LD> randomSignal(size_t n, unsigned seed, LD scale = 1.0L)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<LD> v(n);
    for (auto& x : v)
        x = scale * LD(dist(gen));
    return v;
}

// Published coefficients a0..a3 of each window kind: w(theta) = a0 - a1 cos(theta)
// + a2 cos(2 theta) - a3 cos(3 theta). Kind 0 (none) is the constant 1.
struct Coefficients {
    LD a[4];
};
// Indexed by window kind, so the order of the rows must match the kind numbers passed to TRPMFFT.
// The minus signs of a1 and a3 are applied in publishedWeight; the table holds the magnitudes.
constexpr Coefficients kPublished[6] = {
    {{1.0L, 0.0L, 0.0L, 0.0L}},                     // none
    {{0.5L, 0.5L, 0.0L, 0.0L}},                     // Hanning
    {{0.54L, 0.46L, 0.0L, 0.0L}},                   // Hamming
    {{0.42323L, 0.49755L, 0.07922L, 0.0L}},         // Blackman (three-term, 0.42323)
    {{0.35875L, 0.48829L, 0.14128L, 0.01168L}},     // Blackman-Harris (four-term)
    {{0.2810639L, 0.5208972L, 0.1980399L, 0.0L}},   // flat top (three-term)
};

// The kind must be 0..5, as it indexes the table without a check. The tests compare kinds outside
// that range with a constant 1 instead.
LD publishedWeight(int kind, LD theta)
{
    const LD* a = kPublished[kind].a;
    return a[0] - a[1] * cosl(theta) + a[2] * cosl(2 * theta) - a[3] * cosl(3 * theta);
}

// Dividing by 1023 puts sample 0 at angle 0 and sample 1023 at a full turn, so both ends get the
// same weight. This holds for records of 1024 samples only; the variable-length spectrum divides
// by the window width instead.
LD symmetricWeight(int kind, int i) { return publishedWeight(kind, kTwoPi * LD(i) / 1023.0L); }

// The spectrum of one channel computed step by step from the definition.
struct RefSpectrum {
    std::vector<CLD> bins;  // after clearing bin 0
    std::vector<double> dB;
    std::vector<LD> weights;
};

// The input must have 1024 samples, because symmetricWeight is fixed to that length. The probe
// flag picks the level of an empty bin: -120 dB when true, 0 dB when false.
RefSpectrum referenceSpectrum(const std::vector<LD>& in, int kind, bool probe)
{
    const int n = int(in.size());
    RefSpectrum r;
    r.weights.resize(size_t(n));
    std::vector<CLD> x(static_cast<size_t>(n));
    LD s = 0, a = 0;
    for (int i = 0; i < n; ++i) {
        r.weights[size_t(i)] = symmetricWeight(kind, i);
        x[size_t(i)] = r.weights[size_t(i)] * in[size_t(i)];
        s += r.weights[size_t(i)];
        a += in[size_t(i)];
    }
    // g is the mean window weight, which is divided out of the levels so that windows can be
    // compared. m is the mean of the input before windowing and serves only the mean rule below.
    const LD g = s / n, m = a / n;
    r.bins = directDft(x, -1);
    for (auto& b : r.bins)
        b /= LD(n);
    // Clearing bin 0 sends it through the empty-bin branch, so DC shows the mean of the raw input
    // and not the windowed sum. A mean of 0.5 gives -6.02 dB; a mean under 1e-6 gives -120 dB.
    r.bins[0] = 0;
    r.dB.resize(size_t(n));
    for (int k = 0; k < n; ++k) {
        const CLD c = r.bins[size_t(k)];
        // The test is for an exact zero, so a bin holding only rounding noise gets its true, very
        // low level. Bin n/2 follows the mean rule only when it is empty.
        if (c.real() == 0 && c.imag() == 0)
            r.dB[size_t(k)] = (k == 0 || k == n / 2)
                                  ? double(20 * log10l(std::max(fabsl(m), 1e-6L)))
                                  : (probe ? -120.0 : 0.0);
        else
            r.dB[size_t(k)] = double(20 * log10l(sqrtl(std::norm(c / g))) + 12.05L);
    }
    return r;
}

// Filtered signal: masked spectrum, inverse, real part divided by the window.
std::vector<double> referenceFilter(const RefSpectrum& spec, int lower, int upper, bool bandStop,
                                    int kind)
{
    const int n = int(spec.bins.size());
    std::vector<CLD> y(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Band-stop 100..200 keeps bins 2..99 and 201..510; band-pass keeps 100..200. Bins 0 and 1
        // never pass. Band-pass has no upper limit of its own, so a band reaching 1023 also lets
        // mirror bins through.
        const bool keep = bandStop ? ((k < lower || k > upper) && k >= 2 && k <= 510)
                                   : (k >= lower && k <= upper && k >= 2);
        y[size_t(k)] = keep ? spec.bins[size_t(k)] : CLD(0);
    }
    // The bins were already divided by n in referenceSpectrum, so the inverse needs no further
    // scaling.
    const std::vector<CLD> t = directDft(y, +1);
    std::vector<double> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const LD w = spec.weights[size_t(i)];
        // Dividing by the weight undoes the window. Where the weight is 0 the sample cannot be
        // recovered, and 0 is the defined result.
        out[size_t(i)] = (w == 0 || (kind == 1 && i == 0)) ? 0.0 : double(t[size_t(i)].real() / w);
    }
    return out;
}

// The wave makes a whole number of cycles in the record, so without a window its energy falls into
// one bin and its mirror.
void fillSine(std::array<LD, kFFTPoints>& a, LD amplitude, int bin, LD phase = 0.0L)
{
    for (int i = 0; i < kFFTPoints; ++i)
        a[size_t(i)] = amplitude * sinl(kTwoPi * bin * i / kFFTPoints + phase);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Transform

TEST(DoFFT, MatchesDirectTransformForEveryPowerOfTwo)
{
    for (int n = 1; n <= 1024; n *= 2) {
        // Direction 1 is the forward transform and is divided by n; direction -1 is the inverse
        // and is not. The reference is unscaled, so only the forward case divides it.
        for (int direction : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " direction=" << direction);
            TRPMFFT fft;
            fft.xr = randomSignal(size_t(n), unsigned(n));
            fft.xi = randomSignal(size_t(n), unsigned(n + 7));
            // Copies taken before the call supply the reference and show afterwards that the
            // transform wrote its result to cr and ci and left xr alone.
            const std::vector<LD> xr = fft.xr, xi = fft.xi;
            ASSERT_TRUE(fft.DoFFT(direction, n));
            std::vector<CLD> x(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                x[size_t(i)] = CLD(xr[size_t(i)], xi[size_t(i)]);
            const std::vector<CLD> ref = directDft(x, direction == 1 ? -1 : +1);
            const LD scale = direction == 1 ? LD(n) : 1.0L;
            for (int k = 0; k < n; ++k) {
                // Extended precision: errors far below what double arithmetic could reach.
                EXPECT_NEAR(double(fft.cr[size_t(k)]), double(ref[size_t(k)].real() / scale),
                            1e-16 * n);
                EXPECT_NEAR(double(fft.ci[size_t(k)]), double(ref[size_t(k)].imag() / scale),
                            1e-16 * n);
            }
            EXPECT_EQ(fft.xr, xr);  // input untouched
        }
    }
}

TEST(DoFFT, RejectsLengthsThatAreNotPowersOfTwo)
{
    TRPMFFT fft;
    fft.xr.assign(1024, 0.0L);
    fft.xi.assign(1024, 0.0L);
    // Zero and negative lengths have to be refused along with 3 and 1000. The 2048 below is a
    // power of two but exceeds the arrays, and the final call shows that the refusals leave the
    // object usable.
    for (int bad : {0, -4, 3, 1000})
        EXPECT_FALSE(fft.DoFFT(1, bad)) << bad;
    EXPECT_FALSE(fft.DoFFT(1, 2048));  // arrays too short
    EXPECT_TRUE(fft.DoFFT(1, 1024));
}

// ---------------------------------------------------------------------------------------------
// Windows

TEST(FFTWindowWeight, MatchesThePublishedCoefficientsAtKnownAngles)
{
    // Hand-worked from the published coefficients: at 0 and pi every term counts fully, at
    // pi/2 only the even ones, at pi/3 and 2 pi/3 the cosines are +-1/2 and +-1.
    constexpr LD pi = kTwoPi / 2;
    struct Case {
        int kind;
        LD theta;
        LD expected;
    };
    // Blackman at pi/3, for example: 0.42323 - 0.49755 / 2 - 0.07922 / 2 = 0.134845. Flat top is
    // negative at angle 0, as 0.2810639 - 0.5208972 + 0.1980399 = -0.0417934. Kinds 6 and -1 are
    // outside the table and must weigh 1.
    const Case cases[] = {
        {kWndHanning, 0, 0.0L},             {kWndHanning, pi / 3, 0.25L},
        {kWndHanning, pi / 2, 0.5L},        {kWndHanning, 2 * pi / 3, 0.75L},
        {kWndHanning, pi, 1.0L},
        {kWndHamming, 0, 0.08L},            {kWndHamming, pi / 3, 0.31L},
        {kWndHamming, pi / 2, 0.54L},       {kWndHamming, 2 * pi / 3, 0.77L},
        {kWndHamming, pi, 1.0L},
        {kWndBlackman, 0, 0.0049L},         {kWndBlackman, pi / 3, 0.134845L},
        {kWndBlackman, pi / 2, 0.34401L},   {kWndBlackman, 2 * pi / 3, 0.632395L},
        {kWndBlackman, pi, 1.0L},
        {kWndBlackmanHarris, 0, 0.00006L},  {kWndBlackmanHarris, pi / 3, 0.055645L},
        {kWndBlackmanHarris, pi / 2, 0.21747L}, {kWndBlackmanHarris, 2 * pi / 3, 0.520575L},
        {kWndBlackmanHarris, pi, 1.0L},
        {kWndFlatTop, 0, -0.0417934L},      {kWndFlatTop, pi / 3, -0.07840465L},
        {kWndFlatTop, pi / 2, 0.083024L},   {kWndFlatTop, 2 * pi / 3, 0.44249255L},
        {kWndFlatTop, pi, 1.000001L},
        {kWndNone, 1.0L, 1.0L},             {6, 1.0L, 1.0L},
        {-1, 0, 1.0L},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(double(FFTWindowWeight(c.kind, c.theta)), double(c.expected), 1e-15)
            << "kind " << c.kind << " theta " << double(c.theta);
}

// ---------------------------------------------------------------------------------------------
// Spectrum

TEST(CALC_FFT, MatchesTheDefinitionForEveryWindowKind)
{
    // The same arrays serve the six kinds, so CALC_FFT must leave the inputs as they are and
    // overwrite the levels on each run. The channels differ in data and scale, so an exchange of
    // the two would fail.
    TFFTArrays arrays;
    const std::vector<LD> a = randomSignal(kFFTPoints, 1, 2.5L);
    const std::vector<LD> b = randomSignal(kFFTPoints, 2, 0.1L);
    std::copy(a.begin(), a.end(), arrays.gFFTIn1.begin());
    std::copy(b.begin(), b.end(), arrays.gFFTIn2.begin());
    for (int kind = 0; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        TRPMFFT fft;
        TFFTRequest rq;
        rq.iKind = kind;
        fft.CALC_FFT(rq, arrays);
        const RefSpectrum r1 = referenceSpectrum(a, kind, true);
        const RefSpectrum r2 = referenceSpectrum(b, kind, true);
        for (int k = 0; k < kFFTPoints; ++k) {
            EXPECT_NEAR(arrays.gFFTdB1[size_t(k)], r1.dB[size_t(k)], 1e-9) << k;
            EXPECT_NEAR(arrays.gFFTdB2[size_t(k)], r2.dB[size_t(k)], 1e-9) << k;
        }
    }
}

TEST(CALC_FFT, ConstantInputShowsItsMeanAtDcAndTheFloorElsewhere)
{
    struct Case {
        int sensor;
        double floor;
    };
    // The level of an empty bin depends on the input device: -120 dB for device 0, 0 dB for
    // devices 1 and 5. DC and bin 512 show the mean for each of them.
    for (const Case c : {Case{0, -120.0}, Case{1, 0.0}, Case{5, 0.0}}) {
        SCOPED_TRACE(c.sensor);
        TFFTArrays arrays;
        arrays.gFFTIn1.fill(0.5L);
        fillSine(arrays.gFFTIn2, 1.0L, 37);  // the other channel does not leak into CH1
        TRPMFFT fft;
        TFFTRequest rq;
        rq.iInputDevice = c.sensor;
        fft.CALC_FFT(rq, arrays);
        EXPECT_NEAR(arrays.gFFTdB1[0], 20 * std::log10(0.5), 1e-12);
        EXPECT_NEAR(arrays.gFFTdB1[0], -6.0206, 1e-4);
        for (int k = 1; k < kFFTPoints; ++k) {
            if (k == 512) {
                EXPECT_NEAR(arrays.gFFTdB1[size_t(k)], 20 * std::log10(0.5), 1e-12);
            } else {
                // An exact comparison: the bins of a constant must come out as true zeros, or the
                // floor would not apply. This relies on the default request using no window, as a
                // window would spread the constant into nearby bins.
                ASSERT_EQ(arrays.gFFTdB1[size_t(k)], c.floor) << k;
            }
        }
    }
}

TEST(CALC_FFT, DcFloorsAtMinus120ForAZeroMean)
{
    TFFTArrays arrays;  // all zero
    TRPMFFT fft;
    fft.CALC_FFT(TFFTRequest{}, arrays);
    // The logarithm of a zero mean would be minus infinity. The mean is raised to 1e-6 first, and
    // 20 * log10(1e-6) = -120.
    EXPECT_DOUBLE_EQ(arrays.gFFTdB1[0], -120.0);
    EXPECT_DOUBLE_EQ(arrays.gFFTdB2[0], -120.0);
    EXPECT_DOUBLE_EQ(arrays.gFFTdB1[512], -120.0);
    // A mean below 1e-6 floors as well, whatever its sign.
    arrays.gFFTIn2.fill(-1e-9L);
    fft.CALC_FFT(TFFTRequest{}, arrays);
    EXPECT_DOUBLE_EQ(arrays.gFFTdB2[0], -120.0);
}

TEST(CALC_FFT, BinExactSineShowsHalfItsAmplitudePlusTheOffset)
{
    struct Case {
        LD amplitude;
        int bin;
        LD phase;
    };
    for (const Case c : {Case{1.0L, 1, 0}, Case{2.0L, 100, 0.3L}, Case{0.02L, 255, 1.0L},
                         Case{5.0L, 511, 0.7L}}) {
        SCOPED_TRACE(c.bin);
        TFFTArrays arrays;
        fillSine(arrays.gFFTIn1, c.amplitude, c.bin, c.phase);
        fillSine(arrays.gFFTIn2, c.amplitude / 2, c.bin, c.phase);
        TRPMFFT fft;
        fft.CALC_FFT(TFFTRequest{}, arrays);
        // A sine splits evenly between its bin and the mirror bin, so each holds half the
        // amplitude. Amplitude 2 gives a magnitude of 1, which is 0 dB, and shows as 12.05.
        const double expected = 20 * std::log10(double(c.amplitude) / 2) + 12.05;
        EXPECT_NEAR(arrays.gFFTdB1[size_t(c.bin)], expected, 1e-9);
        // Real input has a mirrored spectrum, so a sine on bin 100 also shows at bin 924 with the
        // same level.
        EXPECT_NEAR(arrays.gFFTdB1[size_t(kFFTPoints - c.bin)], expected, 1e-9);
        // CH2 carries half the amplitude of CH1 and so must read 6.02 dB lower.
        EXPECT_NEAR(arrays.gFFTdB2[size_t(c.bin)], expected - 20 * std::log10(2.0), 1e-9);
        // Everything else is far below.
        for (int k = 1; k < kFFTShownBins; ++k)
            if (k != c.bin) {
                EXPECT_LT(arrays.gFFTdB1[size_t(k)], expected - 250) << k;
            }
    }
}

TEST(CALC_FFT, WindowKindsOutsideTheProgramsListBehaveAsNone)
{
    TFFTArrays ref, arrays;
    const std::vector<LD> a = randomSignal(kFFTPoints, 9);
    std::copy(a.begin(), a.end(), ref.gFFTIn1.begin());
    arrays.gFFTIn1 = ref.gFFTIn1;
    TFFTRequest none;
    // The reference level comes from a request without a window. The cases below use the same
    // input, so an ignored kind must reproduce it exactly, not just closely.
    TRPMFFT(FFTProgram::Main).CALC_FFT(none, ref);
    struct Case {
        FFTProgram program;
        int kind;
    };
    // Kind 5 is in the analyzer list here because the analyzers have no flat top, while the main
    // program applies it, as the last check of this test shows.
    for (const Case c : {Case{FFTProgram::Main, 6}, Case{FFTProgram::Main, -1},
                         Case{FFTProgram::Analyzer, 5}, Case{FFTProgram::Analyzer, 99}}) {
        TFFTRequest rq;
        rq.iKind = c.kind;
        TRPMFFT(c.program).CALC_FFT(rq, arrays);
        EXPECT_EQ(arrays.gFFTdB1, ref.gFFTdB1) << c.kind;
    }
    // Flat top is a real window in the main program.
    TFFTRequest flat;
    flat.iKind = kWndFlatTop;
    TRPMFFT(FFTProgram::Main).CALC_FFT(flat, arrays);
    EXPECT_NE(arrays.gFFTdB1, ref.gFFTdB1);
}

TEST(CALC_FFT, AnalyzerKeepsTheFirstTwoBinsBeforeClearingDc)
{
    TFFTArrays arrays;
    arrays.gFFTIn2.fill(0.25L);
    // The added cosine puts 0.5 / 2 = 0.25 into the real part of bin 1 and nothing into its
    // imaginary part, while the constant puts 0.25 into bin 0. Had tmpcr been filled after DC was
    // cleared, its first value would be 0.
    for (int i = 0; i < kFFTPoints; ++i)
        arrays.gFFTIn2[size_t(i)] += 0.5L * cosl(kTwoPi * i / kFFTPoints);
    TRPMFFT fft(FFTProgram::Analyzer);
    fft.CALC_FFT(TFFTRequest{}, arrays);
    EXPECT_NEAR(double(fft.tmpcr[0]), 0.25, 1e-15);
    EXPECT_NEAR(double(fft.tmpcr[1]), 0.25, 1e-15);
    EXPECT_NEAR(double(fft.tmpci[1]), 0.0, 1e-15);
}

TEST(CALC_FFT, ReturnsTheOrderedCursorBand)
{
    TFFTArrays arrays;
    TFFTRequest rq;
    // The cursors arrive in descending order, and the returned band must still run from the lower
    // bin to the higher one.
    rq.iCursorBin1 = 300;
    rq.iCursorBin2 = 20;
    const TFFTband band = TRPMFFT().CALC_FFT(rq, arrays);
    EXPECT_EQ(band.iMin, 20);
    EXPECT_EQ(band.iMax, 300);
}

// ---------------------------------------------------------------------------------------------
// Band filter

TEST(BandFilter, RunsOnlyWhenTheProgramsConditionHolds)
{
    struct Case {
        FFTProgram program;
        bool on;
        int kind;
        int mode;
        bool active;
    };
    const Case cases[] = {
        {FFTProgram::Main, true, kWndHamming, 2, true},
        {FFTProgram::Main, false, kWndHamming, 2, false},
        {FFTProgram::Main, true, kWndHanning, 2, false},  // the filter needs Hamming
        {FFTProgram::Main, true, kWndHamming, 3, false},  // logger mode
        {FFTProgram::Main, true, kWndHamming, 6, false},  // pre-trigger mode
        {FFTProgram::Analyzer, true, kWndHanning, 0, true},  // analyzers test the box only
        {FFTProgram::Analyzer, true, kWndNone, 2, true},
        {FFTProgram::Analyzer, false, kWndHamming, 2, false},
    };
    for (const Case& c : cases) {
        TFFTArrays arrays;
        fillSine(arrays.gFFTIn1, 1.0L, 50);
        // The 7.0 is a marker: the unit sine on bin 50 comes back from the 40..60 band at about
        // half amplitude, so a 7 left at sample 100 means that the filter did not write.
        arrays.gIFFTOut1.fill(7.0);
        TFFTRequest rq;
        rq.bFilterOn = c.on;
        rq.iKind = c.kind;
        rq.iMode = c.mode;
        rq.iCursorBin1 = 40;
        rq.iCursorBin2 = 60;
        // FilterActive gives the decision without running a transform. It is checked against the
        // same expectation as the real run, so the two cannot drift apart.
        EXPECT_EQ(TRPMFFT::FilterActive(c.program, rq), c.active);
        TRPMFFT(c.program).CALC_FFT(rq, arrays);
        EXPECT_EQ(arrays.bIFFTValid, c.active);
        // Without the filter the previous output stays as it was.
        EXPECT_EQ(arrays.gIFFTOut1[100] == 7.0, !c.active);
    }
}

TEST(BandFilter, MatchesTheDefinitionForBandPassAndBandStop)
{
    struct Case {
        int bin1, bin2;
        int type;
        int kind;
        FFTProgram program;
    };
    // The pairs probe the limits of the rule. Cursors 200 and 100 come in reverse order. Band-stop
    // over 0..511 leaves no bin to pass and must give zeros. Band-pass 450..1023 keeps the mirror
    // bins as well, unlike the bands that end at 511 or lower.
    const Case cases[] = {
        {100, 200, kFilterBEF, kWndHamming, FFTProgram::Main},
        {200, 100, kFilterBPF, kWndHamming, FFTProgram::Main},
        {0, 511, kFilterBPF, kWndHamming, FFTProgram::Main},
        {0, 511, kFilterBEF, kWndHamming, FFTProgram::Main},
        {300, 300, kFilterBPF, kWndHamming, FFTProgram::Main},  // a single bin
        {450, 1023, kFilterBPF, kWndHamming, FFTProgram::Main},  // band past the shown bins
        {5, 30, kFilterBEF, kWndBlackman, FFTProgram::Analyzer},
        {5, 30, kFilterBPF, kWndNone, FFTProgram::Analyzer},
    };
    const std::vector<LD> a = randomSignal(kFFTPoints, 3, 3.0L);
    const std::vector<LD> b = randomSignal(kFFTPoints, 4, 0.01L);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bin1 << ".." << c.bin2 << " type " << c.type);
        TFFTArrays arrays;
        std::copy(a.begin(), a.end(), arrays.gFFTIn1.begin());
        std::copy(b.begin(), b.end(), arrays.gFFTIn2.begin());
        TFFTRequest rq;
        rq.bFilterOn = true;
        rq.iKind = c.kind;
        rq.iFilterType = c.type;
        rq.iCursorBin1 = c.bin1;
        rq.iCursorBin2 = c.bin2;
        TRPMFFT(c.program).CALC_FFT(rq, arrays);
        ASSERT_TRUE(arrays.bIFFTValid);
        // The reference expects an ordered band, while the request keeps the cursors as the case
        // gives them, so the sorting done by CALC_FFT is tested too.
        const int lo = std::min(c.bin1, c.bin2), hi = std::max(c.bin1, c.bin2);
        const auto out1 = referenceFilter(referenceSpectrum(a, c.kind, true), lo, hi,
                                          c.type == kFilterBEF, c.kind);
        const auto out2 = referenceFilter(referenceSpectrum(b, c.kind, true), lo, hi,
                                          c.type == kFilterBEF, c.kind);
        for (int i = 0; i < kFFTPoints; ++i) {
            // The tolerances follow the signal sizes: CH1 reaches 3 and CH2 only 0.01, so CH2 gets
            // the tighter limit.
            EXPECT_NEAR(arrays.gIFFTOut1[size_t(i)], out1[size_t(i)], 1e-12) << i;
            EXPECT_NEAR(arrays.gIFFTOut2[size_t(i)], out2[size_t(i)], 1e-14) << i;
        }
    }
}

TEST(BandFilter, BandPassOnBinOneGivesZero)
{
    TFFTArrays arrays;
    for (int i = 0; i < kFFTPoints; ++i) {
        arrays.gFFTIn1[size_t(i)] = 1.0L + sinl(kTwoPi * i / kFFTPoints);
        arrays.gFFTIn2[size_t(i)] = LD(i % 7);
    }
    TFFTRequest rq;
    rq.bFilterOn = true;
    rq.iKind = kWndHamming;
    // A band of bin 1 alone contains nothing that may pass, because band-pass starts at bin 2. The
    // output must be exactly zero although CH1 has a strong line on that very bin.
    rq.iCursorBin1 = rq.iCursorBin2 = 1;
    TRPMFFT().CALC_FFT(rq, arrays);
    ASSERT_TRUE(arrays.bIFFTValid);
    for (int i = 0; i < kFFTPoints; ++i) {
        ASSERT_EQ(arrays.gIFFTOut1[size_t(i)], 0.0) << i;
        ASSERT_EQ(arrays.gIFFTOut2[size_t(i)], 0.0) << i;
    }
}

TEST(BandFilter, BandStopPassesBinsOutsideTheBandUpTo510)
{
    // One cosine per bin of interest, a few bins away from the band edges (the Hamming window
    // spreads a line over its neighbours); the filtered signal keeps those outside 100..200.
    // The window is undone afterwards, so a kept component returns with half its amplitude
    // (only the positive-frequency bin passes). The exact edges are covered by the test above.
    struct Probe {
        int bin;
        bool passes;
    };
    // The probes stay at least four bins from a limit: 95 and 105 around the edge at 100, 195 and
    // 206 around the one at 200, and 6 and 505 inside the outer limits 2 and 510.
    const Probe probes[] = {{6, true},     {50, true},   {95, true},  {105, false},
                            {150, false},  {195, false}, {206, true}, {400, true},
                            {505, true}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.bin);
        TFFTArrays arrays;
        for (int i = 0; i < kFFTPoints; ++i)
            arrays.gFFTIn1[size_t(i)] = cosl(kTwoPi * p.bin * i / kFFTPoints);
        TFFTRequest rq;
        rq.bFilterOn = true;
        rq.iKind = kWndHamming;
        rq.iFilterType = kFilterBEF;
        rq.iCursorBin1 = 100;
        rq.iCursorBin2 = 200;
        TRPMFFT().CALC_FFT(rq, arrays);
        // Energy of the filtered signal in the middle of the record (the window is far from 0).
        double energy = 0;
        // Undoing the window divides by weights down to 0.08 at the ends, which enlarges leftovers
        // there up to 12.5 times. The middle half of the record avoids this.
        for (int i = 256; i < 768; ++i)
            energy += arrays.gIFFTOut1[size_t(i)] * arrays.gIFFTOut1[size_t(i)];
        const double rms = std::sqrt(energy / 512);
        if (p.passes) {
            // A cosine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The tolerance
            // leaves room for the part of the line that the window spreads past the band edge.
            EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.02);
        } else {
            EXPECT_LT(rms, 0.02);
        }
    }
}

TEST(BandFilter, ZeroWindowWeightsGiveZeroInsteadOfDividingByZero)
{
    // The analyzers filter with whatever window is selected; Hanning is 0 at both ends.
    TFFTArrays arrays;
    fillSine(arrays.gFFTIn1, 1.0L, 20);
    fillSine(arrays.gFFTIn2, 1.0L, 21, 0.5L);
    TFFTRequest rq;
    rq.bFilterOn = true;
    rq.iKind = kWndHanning;
    // The band 0..511 passes bins 2..511, the positive-frequency half without the mirror, which is
    // why the sine returns at half amplitude.
    rq.iCursorBin1 = 0;
    rq.iCursorBin2 = 511;
    TRPMFFT(FFTProgram::Analyzer).CALC_FFT(rq, arrays);
    ASSERT_TRUE(arrays.bIFFTValid);
    for (const auto* out : {&arrays.gIFFTOut1, &arrays.gIFFTOut2}) {
        EXPECT_EQ((*out)[0], 0.0);
        EXPECT_EQ((*out)[1023], 0.0);
        // Infinity or NaN from a division by a zero weight would show here at any sample, not just
        // at the two ends checked above.
        for (double v : *out)
            ASSERT_TRUE(std::isfinite(v));
    }
    // Elsewhere the window is undone: the sine comes back at half amplitude.
    for (int i = 100; i < 900; i += 50)
        EXPECT_NEAR(arrays.gIFFTOut1[size_t(i)], 0.5 * std::sin(2 * M_PI * 20 * i / 1024), 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Variable-length spectrum

TEST(CALC_FFT_LONG, FullRangeWithoutWindowEqualsTheOrdinarySpectrum)
{
    TFFTArrays arrays;
    const std::vector<LD> a = randomSignal(kFFTPoints, 5);
    const std::vector<LD> b = randomSignal(kFFTPoints, 6);
    std::copy(a.begin(), a.end(), arrays.gFFTIn1.begin());
    std::copy(b.begin(), b.end(), arrays.gFFTIn2.begin());
    TRPMFFT(FFTProgram::Analyzer).CALC_FFT(TFFTRequest{}, arrays);
    std::vector<double> d1(kFFTPoints), d2(kFFTPoints);
    // The fields are range start, range width, two inputs and two outputs. The request refers to
    // the vectors and does not hold copies of the outputs, since the results are read from d1 and
    // d2; they must outlive the call.
    TFFTLongRequest rq{0, kFFTPoints, a, b, d1, d2};
    ASSERT_TRUE(TRPMFFT(FFTProgram::Analyzer).CALC_FFT_LONG(0, kFFTPoints, rq));
    for (int k = 0; k < kFFTPoints; ++k) {
        EXPECT_DOUBLE_EQ(d1[size_t(k)], arrays.gFFTdB1[size_t(k)]);
        EXPECT_DOUBLE_EQ(d2[size_t(k)], arrays.gFFTdB2[size_t(k)]);
    }
}

TEST(CALC_FFT_LONG, WindowOverTheCursorRangeMatchesTheDefinition)
{
    struct Case {
        int mado, length, start, width;
    };
    // The cases cover ranges inside the record, full records and an eight-sample one where only
    // samples 2..4 count. Kind 5 has to act as no window. Start -50 with width 3000 must be cut to
    // 0 and 1024.
    const Case cases[] = {{1, 1024, 100, 256}, {4, 1024, 0, 1024}, {2, 256, 10, 200},
                          {3, 64, 0, 64},      {5, 128, 30, 50},   {0, 8, 2, 3},
                          {1, 1024, -50, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mado " << c.mado << " length " << c.length);
        const std::vector<LD> in = randomSignal(size_t(c.length), unsigned(c.length + c.mado));
        std::vector<double> d1(size_t(c.length)), d2(size_t(c.length));
        TFFTLongRequest rq{c.start, c.width, in, in, d1, d2};
        ASSERT_TRUE(TRPMFFT(FFTProgram::Analyzer).CALC_FFT_LONG(c.mado, c.length, rq));

        // Definition: periodic window over [P, P + W), zero elsewhere.
        const int w = std::min(c.width, 1024), p = std::max(c.start, 0);
        std::vector<LD> weight(1024, 0.0L);
        LD s = 0;
        for (int i = 0; i < w; ++i) {
            // The angle is divided by the width itself, not by the width less one, so the window
            // is periodic: with width 256, sample 128 falls on pi, where Hanning weighs 1.
            const LD wi = (c.mado >= 1 && c.mado <= 4)
                              ? publishedWeight(c.mado, kTwoPi * i / LD(w))
                              : 1.0L;
            // The gain sum takes the weight before the bounds test, so it covers the whole window
            // width even if part of it lay past sample 1023.
            s += wi;
            if (p + i < 1024)
                weight[size_t(p + i)] = wi;
        }
        std::vector<CLD> x(static_cast<size_t>(c.length));
        LD a = 0;
        for (int i = 0; i < c.length; ++i) {
            x[size_t(i)] = weight[size_t(i)] * in[size_t(i)];
            // The mean runs over the whole record without weights, even when the cursor range is
            // narrower, because the DC level is defined on the raw input.
            a += in[size_t(i)];
        }
        // The gain is divided by the record length, not by the window width. A Hanning range of
        // 256 in 1024 samples sums to 128 and gives 0.125, which makes up for the zeros outside
        // the range.
        const LD g = s / c.length, m = a / c.length;
        std::vector<CLD> X = directDft(x, -1);
        for (int k = 0; k < c.length; ++k) {
            const CLD v = k == 0 ? CLD(0) : X[size_t(k)] / LD(c.length);
            double ref;
            if (v.real() == 0 && v.imag() == 0)
                ref = (k == 0 || k == c.length / 2)
                          ? double(20 * log10l(std::max(fabsl(m), 1e-6L)))
                          : -120.0;
            else
                ref = double(20 * log10l(sqrtl(std::norm(v / g))) + 12.05L);
            EXPECT_NEAR(d1[size_t(k)], ref, 1e-9) << k;
            // Both channels receive the same input, so their levels must agree to the last bit.
            EXPECT_EQ(d1[size_t(k)], d2[size_t(k)]);
        }
    }
}

TEST(CALC_FFT_LONG, BinExactSineShowsEachWindowsNeighbourBins)
{
    // Over the whole record the window is periodic, so a sine on bin b shows a_m / (2 a0) of
    // its level at bins b - m and b + m, one bin per cosine term of the window, and nothing
    // further out. The level itself is half the amplitude (coherent gain a0 taken out).
    constexpr int bin = 100;
    std::vector<LD> in(kFFTPoints);
    for (int i = 0; i < kFFTPoints; ++i)
        in[size_t(i)] = 2.0L * sinl(kTwoPi * bin * i / kFFTPoints + 0.4L);
    const double peak = 20 * std::log10(1.0) + 12.05;
    for (int kind : {kWndHanning, kWndHamming, kWndBlackman, kWndBlackmanHarris}) {
        SCOPED_TRACE(kind);
        std::vector<double> d1(kFFTPoints), d2(kFFTPoints);
        TFFTLongRequest rq{0, kFFTPoints, in, in, d1, d2};
        ASSERT_TRUE(TRPMFFT(FFTProgram::Analyzer).CALC_FFT_LONG(kind, kFFTPoints, rq));
        EXPECT_NEAR(d1[bin], peak, 1e-9);
        const LD* a = kPublished[kind].a;
        for (int m = 1; m <= 4; ++m) {
            // The table has no fourth cosine term, so m = 4 counts as 0 instead of reading past
            // the array. It also checks the first bin beyond the widest window.
            const LD am = m < 4 ? a[m] : 0.0L;
            for (int k : {bin - m, bin + m}) {
                if (am > 0) {
                    // For Hanning, m = 1 gives 0.5 / (2 * 0.5) = 0.5, so the neighbour bins lie
                    // 6.02 dB below the peak.
                    EXPECT_NEAR(d1[size_t(k)], peak + double(20 * log10l(am / (2 * a[0]))), 1e-9)
                        << "bin " << k;
                } else {
                    EXPECT_LT(d1[size_t(k)], peak - 200) << "bin " << k;
                }
            }
        }
    }
}

TEST(CALC_FFT_LONG, EmptyBinsShowMinus120AndBadLengthsWriteNothing)
{
    std::vector<LD> flat(512, 0.5L);
    std::vector<double> d1(512, 1.0), d2(512, 1.0);
    TFFTLongRequest rq{0, 512, flat, flat, d1, d2};
    ASSERT_TRUE(TRPMFFT(FFTProgram::Analyzer).CALC_FFT_LONG(0, 512, rq));
    EXPECT_NEAR(d1[0], 20 * std::log10(0.5), 1e-12);
    EXPECT_NEAR(d1[256], 20 * std::log10(0.5), 1e-12);  // bin length/2 empty: the mean rule
    for (int k = 1; k < 512; ++k)
        if (k != 256) {
            // An exact comparison, as a constant without a window must leave these bins truly
            // empty. The outputs start at 1.0, so a bin that was never written fails too.
            ASSERT_EQ(d1[size_t(k)], -120.0) << k;
        }

    std::vector<double> untouched(1024, 3.0);
    std::vector<LD> in(1024, 1.0L);
    // Zero, negative lengths and lengths that are not powers of two are refused, and so is 2048, a
    // power of two beyond the 1024-sample limit and the vectors.
    for (int bad : {0, 3, 1000, 2048, -8}) {
        TFFTLongRequest r{0, 1024, in, in, untouched, untouched};
        EXPECT_FALSE(TRPMFFT().CALC_FFT_LONG(1, bad, r)) << bad;
    }
    std::vector<double> shortOut(100);
    // Only the first output is too short here. The call must refuse before writing to the second
    // one, which the final loop checks together with the bad lengths.
    TFFTLongRequest r{0, 1024, in, in, shortOut, untouched};
    EXPECT_FALSE(TRPMFFT().CALC_FFT_LONG(1, 1024, r));
    for (double v : untouched)
        ASSERT_EQ(v, 3.0);
}
