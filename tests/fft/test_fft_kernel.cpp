// The real-signal transforms of the FFT kernel for every size, against a direct DFT.
#include "FftKernel.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <vector>

using namespace varnelta::fftkernel;
using CLD = std::complex<long double>;

namespace {

constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

// Sums the definition directly in n * n steps, so it shares no shortcut with the kernel it judges.
// A sign of -1 gives the forward transform and +1 the inverse, and neither is scaled by 1/n.
std::vector<CLD> directDft(const std::vector<CLD>& x, int sign)
{
    const size_t n = x.size();
    std::vector<CLD> out(n);
    for (size_t k = 0; k < n; ++k) {
        CLD s = 0;
        for (size_t t = 0; t < n; ++t) {
            // Whole turns are dropped before the angle is formed, which keeps it below 2 pi and
            // the sine and cosine accurate. With n = 8, t = 3 and k = 5, 15 % 8 leaves 7/8 of a
            // turn.
            const long double a = kTwoPi * (long double)((t * k) % n) / (long double)n;
            s += x[t] * CLD(cosl(a), sign * sinl(a));
        }
        out[k] = s;
    }
    return out;
}

}  // namespace

TEST(FftKernel, RealForwardAndMaskedInverseMatchTheDefinitionForEverySize)
{
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (int log2n = 0; log2n <= 10; ++log2n) {
        const int n = 1 << log2n, h = n / 2;
        SCOPED_TRACE(n);
        std::vector<long double> in(static_cast<size_t>(n));
        std::vector<Slot> weight(static_cast<size_t>(n));
        std::vector<CLD> x(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            in[size_t(i)] = dist(gen);
            const long double w = 0.5L + 0.25L * dist(gen);
            store(weight[size_t(i)], w);
            x[size_t(i)] = in[size_t(i)] * w;
        }
        // At n = 1, h is 0, and max keeps one slot in the work arrays. The spectrum holds bins 0
        // to h, hence h + 1 slots.
        std::vector<Slot> zr(size_t(std::max(h, 1))), zi(zr.size()), xr(size_t(h + 1)), xi(xr.size());
        realForward(in.data(), weight.data(), log2n, zr.data(), zi.data(), xr.data(), xi.data());
        const std::vector<CLD> ref = directDft(x, -1);
        for (int k = 0; k <= h; ++k) {
            // The forward result carries the factor 1/n, so the inverse below is compared with an
            // unscaled sum.
            EXPECT_NEAR(double(load(xr[size_t(k)])), double(ref[size_t(k)].real() / n), 1e-17 * n);
            EXPECT_NEAR(double(load(xi[size_t(k)])), double(ref[size_t(k)].imag() / n), 1e-17 * n);
        }

        // A pass mask over all n bins, and a scale per output sample.
        std::vector<uint8_t> pass(static_cast<size_t>(n));
        std::vector<Slot> scale(static_cast<size_t>(n));
        std::vector<CLD> y(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            pass[size_t(k)] = (gen() % 3) != 0;
            // Bins above h are not stored; they are the conjugates of their mirror bins, so for n
            // = 8 bin 6 comes from bin 2. The mask may pass one bin of such a pair and drop the
            // other, which makes the inverse complex, and just its real part is compared.
            const CLD full = k <= h ? CLD(load(xr[size_t(k)]), load(xi[size_t(k)]))
                                    : std::conj(CLD(load(xr[size_t(n - k)]), load(xi[size_t(n - k)])));
            y[size_t(k)] = pass[size_t(k)] ? full : CLD(0);
            // Here k stands for an output sample: sample t is multiplied by 1 + t, and the
            // tolerance below grows by the same factor.
            store(scale[size_t(k)], 1.0L + k);
        }
        std::vector<double> out(static_cast<size_t>(n));
        realInverseRealPart(xr.data(), xi.data(), pass.data(), log2n, scale.data(), zr.data(),
                            zi.data(), out.data());
        const std::vector<CLD> back = directDft(y, +1);
        for (int t = 0; t < n; ++t)
            EXPECT_NEAR(out[size_t(t)], double(back[size_t(t)].real() * (1.0L + t)),
                        1e-15 * (1 + t)) << t;
    }
}

TEST(FftKernel, PairStorageHoldsExtendedValuesExactly)
{
    // Thirds and sevenths do not end in binary, so they fill the whole mantissa, and the tiny and
    // huge ones try this far from 1. The comparison is exact, without a tolerance.
    const long double values[] = {1.0L / 3.0L, -2.0L / 7.0L, 1e-250L / 3.0L, 1e300L / 7.0L,
                                  0.0L, 6.283185307179586476925286766559005768L};
    for (long double v : values) {
        Slot s;
        store(s, v);
        EXPECT_EQ(load(s), v);
    }
}
