// Radix-4 fast Fourier transforms in 80-bit extended precision, used by TRPMFFT.
//
// Everything here computes in `long double`. The working arrays hold each extended value as a
// pair of doubles whose exact sum it is (`Slot`): on x86 the 80-bit load and store instructions
// are slow micro-coded ones, while two double loads and one extended add are cheap, and the
// pair represents every extended value of the double exponent range exactly, so the results are
// the same as with plain extended arrays.
//
// Internal to core/fft; callers use TRPMFFT (RPMFFT.h).
#ifndef VARNELTA_FFT_KERNEL_H
#define VARNELTA_FFT_KERNEL_H

#include <cfloat>
#include <cstdint>

namespace varnelta::fftkernel {

using Ext = long double;

// Largest transform the caches serve (2^16 points).
constexpr int kMaxLog2 = 16;

#if LDBL_MANT_DIG == 64 && DBL_MANT_DIG == 53
struct Slot {
    double hi;
    double lo;
};
inline Ext load(const Slot& s) { return Ext(s.hi) + Ext(s.lo); }
inline void store(Slot& s, Ext x)
{
#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
    // Straight from the x87 stack into memory: a plain conversion to double goes through an
    // SSE register and a stack slot first.
    asm("fstl %0" : "=m"(s.hi) : "t"(x));
    const Ext lo = x - Ext(s.hi);
    asm("fstpl %0" : "=m"(s.lo) : "t"(lo) : "st");
#else
    const double h = double(x);
    s.hi = h;
    s.lo = double(x - Ext(h));
#endif
}
#else
// Platforms whose long double is not the x87 format keep plain extended values.
struct Slot {
    Ext v;
};
inline Ext load(const Slot& s) { return s.v; }
inline void store(Slot& s, Ext x) { s.v = x; }
#endif

// Unit root e^(-2*pi*i*g/n) of a power-of-two size, as cos and -sin, with exact 0 and +-1 on
// the axes and exact symmetry between the octants.
void unitRoot(int64_t g, int log2n, Ext& c, Ext& s);

// Roots of size 2^log2n for g = 0 .. n/2 (inclusive): entry g holds cos and -sin of 2*pi*g/n.
// Built once per size and shared between threads.
const Slot* rootTable(int log2n);

// Bit reversal of the low log2n bits for every index 0 .. n-1, built once per size.
const int32_t* bitReverseTable(int log2n);

// Unscaled complex transform of 2^log2n points in place, natural-order input, bit-reversed
// output (position j holds bin BitReverse(j)). Forward uses e^(-2*pi*i*nk/n), inverse
// e^(+2*pi*i*nk/n).
void transformForward(Slot* re, Slot* im, int log2n);
void transformInverse(Slot* re, Slot* im, int log2n);

// Spectrum of n = 2^log2n real values in[i] * weight[i] (weight may be null for 1): writes bins
// 0 .. n/2 of X[k] = (1/n) * sum x[i] e^(-2*pi*i*ik/n) into xr/xi (n/2 + 1 entries each); the
// other bins are the complex conjugates of these. Uses zr/zi (n/2 entries each) as scratch.
// Returns the plain sum of in[0 .. n-1].
Ext realForward(const Ext* in, const Slot* weight, int log2n, Slot* zr, Slot* zi, Slot* xr,
                Slot* xi);

// Real part of the unscaled inverse transform y[t] = sum_k Y[k] e^(+2*pi*i*tk/n) of an n-point
// spectrum Y given by the half spectrum xr/xi (bins 0 .. n/2, the rest their conjugates) and
// a pass mask: Y[k] = X[k] where pass[k] != 0, else 0, for k = 0 .. n-1 (X[k] for k > n/2
// being conj(X[n-k])). Writes out[t] = Re y[t] * scale[t] (scale may be null for 1) for
// t = 0 .. n-1. Uses zr/zi (n/2 entries each) as scratch.
void realInverseRealPart(const Slot* xr, const Slot* xi, const uint8_t* pass, int log2n,
                         const Slot* scale, Slot* zr, Slot* zi, double* out);

}  // namespace varnelta::fftkernel

#endif
