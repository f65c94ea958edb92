// CALC_FFT of both channels (spectra in dB, with and without the band filter) against the same
// work done by FFTW in double precision, as a reference for the extended-precision engine.
#include "RPMFFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

using namespace varnelta;

namespace {

// Both engines run over kN points of the same synthetic two-channel input from fillInputs and
// write into the same kind of TFFTArrays, so their times compare directly. runCalcFft times
// CALC_FFT, and runFftw times FftwReference::channel once per channel. The band 20 to 300 is
// written in both runners and has to match.
constexpr int kN = kFFTPoints;

// Channel 1 makes 37.3 cycles, a fractional count that spreads energy over neighbouring bins.
// Channel 2 makes 120 whole cycles on a 0.1 offset.
void fillInputs(TFFTArrays& a)
{
    for (int i = 0; i < kN; ++i) {
        a.gFFTIn1[size_t(i)] = 0.8L * sinl(2 * M_PIl * 37.3L * i / kN) + 0.01L * (i % 13);
        a.gFFTIn2[size_t(i)] = 0.3L * cosl(2 * M_PIl * 120.0L * i / kN) + 0.1L;
    }
}

void runCalcFft(benchmark::State& state, bool filter)
{
    TFFTArrays arrays;
    fillInputs(arrays);
    TFFTRequest rq;
    rq.iKind = kWndHamming;
    rq.bFilterOn = filter;
    rq.iFilterType = kFilterBPF;
    rq.iCursorBin1 = 20;
    rq.iCursorBin2 = 300;
    for (auto _ : state) {
        // Built inside the loop, so construction counts in the measured time; the FFTW plans are
        // made before timing starts.
        TRPMFFT fft;
        const TFFTband band = fft.CALC_FFT(rq, arrays);
        benchmark::DoNotOptimize(band);
        benchmark::DoNotOptimize(arrays.gFFTdB1.data());
        benchmark::DoNotOptimize(arrays.gIFFTOut2.data());
    }
}

void BM_CALC_FFT(benchmark::State& state) { runCalcFft(state, false); }
void BM_CALC_FFT_Filter(benchmark::State& state) { runCalcFft(state, true); }

// The same steps in double precision with FFTW: window, real-to-complex transform, dB with the
// same floors, and with the filter the masked complex-to-real inverse and the window undone.
struct FftwReference {
    std::array<double, kN> window{}, reciprocal{}, in{}, out{};
    std::array<std::complex<double>, kN / 2 + 1> spectrum{}, masked{};
    fftw_plan forward = nullptr, inverse = nullptr;
    double gain = 0;

    FftwReference()
    {
        double sum = 0;
        for (int i = 0; i < kN; ++i) {
            // The window falls to 0.54 - 0.46 = 0.08 at both ends, never to zero, so the
            // reciprocal stays finite, at most 12.5.
            window[size_t(i)] = 0.54 - 0.46 * std::cos(2 * M_PI * i / (kN - 1));
            reciprocal[size_t(i)] = 1.0 / window[size_t(i)];
            sum += window[size_t(i)];
        }
        gain = sum / kN;
        // FFTW_MEASURE overwrites the arrays while planning, so input is filled in afterwards. The
        // plans keep the members' addresses, so this object must stay in place.
        forward = fftw_plan_dft_r2c_1d(kN, in.data(),
                                       reinterpret_cast<fftw_complex*>(spectrum.data()),
                                       FFTW_MEASURE);
        inverse = fftw_plan_dft_c2r_1d(kN, reinterpret_cast<fftw_complex*>(masked.data()),
                                       out.data(), FFTW_MEASURE);
    }
    ~FftwReference()
    {
        fftw_destroy_plan(forward);
        fftw_destroy_plan(inverse);
    }

    // Both channels share the work arrays, so calls must not overlap. A null `filtered` skips the
    // inverse; `lower` and `upper` are inclusive.
    void channel(const std::array<long double, kN>& x, std::array<double, kN>& dB,
                 std::array<double, kN>* filtered, int lower, int upper)
    {
        double mean = 0;
        for (int i = 0; i < kN; ++i) {
            in[size_t(i)] = double(x[size_t(i)]) * window[size_t(i)];
            mean += double(x[size_t(i)]);
        }
        mean /= kN;
        fftw_execute(forward);
        // Cleared after the transform, so bin 0 takes the p == 0 branch below and shows the
        // unwindowed mean: 0.1 gives -20 dB.
        spectrum[0] = 0;
        const double invG2 = 1.0 / (gain * gain * double(kN) * kN);
        for (int k = 0; k <= kN / 2; ++k) {
            const double p = std::norm(spectrum[size_t(k)]);
            // The zero test keeps log10 from returning minus infinity. A 0.3 sine on a whole bin
            // gives p * invG2 of about 0.0225, so -16.48 + 12.05 = -4.43 dB.
            dB[size_t(k)] = p == 0 ? (k == 0 || k == kN / 2
                                          ? 20 * std::log10(std::max(std::fabs(mean), 1e-6))
                                          : -120.0)
                                   : 10 * std::log10(p * invG2) + 12.05;
        }
        // The upper half mirrors the lower: bin kN - 1 copies bin 1.
        for (int k = kN / 2 + 1; k < kN; ++k)
            dB[size_t(k)] = dB[size_t(kN - k)];
        if (filtered) {
            // Positive bins only: the real part of the inverse is half the Hermitian inverse.
            for (int k = 0; k <= kN / 2; ++k)
                masked[size_t(k)] = (k >= lower && k <= upper && k >= 2)
                                        ? spectrum[size_t(k)] * (0.5 / kN)
                                        : std::complex<double>(0);
            // This inverse may destroy its input, so `masked` is refilled on each call.
            fftw_execute(inverse);
            for (int i = 0; i < kN; ++i)
                (*filtered)[size_t(i)] = out[size_t(i)] * reciprocal[size_t(i)];
        }
    }
};

void runFftw(benchmark::State& state, bool filter)
{
    TFFTArrays arrays;
    fillInputs(arrays);
    FftwReference ref;
    for (auto _ : state) {
        ref.channel(arrays.gFFTIn1, arrays.gFFTdB1, filter ? &arrays.gIFFTOut1 : nullptr, 20, 300);
        ref.channel(arrays.gFFTIn2, arrays.gFFTdB2, filter ? &arrays.gIFFTOut2 : nullptr, 20, 300);
        benchmark::DoNotOptimize(arrays.gFFTdB1.data());
        benchmark::DoNotOptimize(arrays.gIFFTOut2.data());
    }
}

void BM_FFTW_Double(benchmark::State& state) { runFftw(state, false); }
void BM_FFTW_Double_Filter(benchmark::State& state) { runFftw(state, true); }

}  // namespace

BENCHMARK(BM_CALC_FFT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CALC_FFT_Filter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FFTW_Double)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FFTW_Double_Filter)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
