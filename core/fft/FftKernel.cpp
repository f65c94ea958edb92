#include "FftKernel.h"

#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace varnelta::fftkernel {

namespace {

constexpr Ext kTwoPi = 6.283185307179586476925286766559005768L;

// One lazily built table per transform size, safe to reach from several threads.
template <class T>
struct PerSize {
    std::array<std::once_flag, kMaxLog2 + 1> once;
    std::array<std::vector<T>, kMaxLog2 + 1> table;
};

// Twiddles of the radix-4 passes of a size-2^log2n transform, in the order the passes use them:
// for each pass with quarter span q and for j = 0 .. q-1 the roots W^j, W^2j, W^3j of the
// pass's own size (as cos, -sin: six slots per j).
const Slot* passTable(int log2n)
{
    static PerSize<Slot> cache;
    std::call_once(cache.once[log2n], [log2n] {
        std::vector<Slot>& t = cache.table[log2n];
        const int64_t n = int64_t(1) << log2n;
        for (int64_t span = n, step = 1; span >= 4; span /= 4, step *= 4) {
            const int64_t q = span / 4;
            for (int64_t j = 0; j < q; ++j) {
                for (int64_t m = 1; m <= 3; ++m) {
                    Ext c, s;
                    unitRoot(m * j * step, log2n, c, s);
                    Slot sc, ss;
                    store(sc, c);
                    store(ss, s);
                    t.push_back(sc);
                    t.push_back(ss);
                }
            }
        }
        if (t.empty())
            t.push_back(Slot{});
    });
    return cache.table[log2n].data();
}

// Radix-4 decimation in frequency with the outputs of each butterfly placed in bit-reversed
// order (y0, y2, y1, y3), ending with one radix-2 pass when log2n is odd: natural-order input,
// bit-reversed output. Inverse conjugates every twiddle and the +-i of the butterfly.
// withFinalRadix2: run the closing radix-2 pass of an odd log2n (a caller may fold it into its
// own last loop instead).
template <bool Inverse>
void dif(Slot* re, Slot* im, int log2n, bool withFinalRadix2 = true)
{
    const int n = 1 << log2n;
    const Slot* tw = passTable(log2n);
    int span = n;
    while (span >= 4) {
        const int q = span / 4;
        for (int b = 0; b < n; b += span) {
            Slot* r = re + b;
            Slot* i = im + b;
            const Slot* t = tw;
            for (int j = 0; j < q; ++j, t += 6) {
                const Ext a0r = load(r[j]), a0i = load(i[j]);
                const Ext a2r = load(r[j + 2 * q]), a2i = load(i[j + 2 * q]);
                const Ext s02r = a0r + a2r, s02i = a0i + a2i;
                const Ext d02r = a0r - a2r, d02i = a0i - a2i;
                const Ext a1r = load(r[j + q]), a1i = load(i[j + q]);
                const Ext a3r = load(r[j + 3 * q]), a3i = load(i[j + 3 * q]);
                const Ext s13r = a1r + a3r, s13i = a1i + a3i;
                const Ext d13r = a1r - a3r, d13i = a1i - a3i;
                store(r[j], s02r + s13r);
                store(i[j], s02i + s13i);
                const Ext y2r = s02r - s13r, y2i = s02i - s13i;
                // Forward: y1 = d02 - i*d13, y3 = d02 + i*d13; inverse the other way round.
                const Ext y1r = Inverse ? d02r - d13i : d02r + d13i;
                const Ext y1i = Inverse ? d02i + d13r : d02i - d13r;
                const Ext y3r = Inverse ? d02r + d13i : d02r - d13i;
                const Ext y3i = Inverse ? d02i - d13r : d02i + d13r;
                if (j == 0) {
                    store(r[q], y2r);
                    store(i[q], y2i);
                    store(r[2 * q], y1r);
                    store(i[2 * q], y1i);
                    store(r[3 * q], y3r);
                    store(i[3 * q], y3i);
                    continue;
                }
                const Ext c1 = load(t[0]), s1 = Inverse ? -load(t[1]) : load(t[1]);
                const Ext c2 = load(t[2]), s2 = Inverse ? -load(t[3]) : load(t[3]);
                const Ext c3 = load(t[4]), s3 = Inverse ? -load(t[5]) : load(t[5]);
                store(r[j + q], y2r * c2 - y2i * s2);
                store(i[j + q], y2r * s2 + y2i * c2);
                store(r[j + 2 * q], y1r * c1 - y1i * s1);
                store(i[j + 2 * q], y1r * s1 + y1i * c1);
                store(r[j + 3 * q], y3r * c3 - y3i * s3);
                store(i[j + 3 * q], y3r * s3 + y3i * c3);
            }
        }
        tw += 6 * q;
        span = q;
    }
    if (span == 2 && withFinalRadix2) {
        for (int b = 0; b < n; b += 2) {
            const Ext ar = load(re[b]), ai = load(im[b]);
            const Ext br = load(re[b + 1]), bi = load(im[b + 1]);
            store(re[b], ar + br);
            store(im[b], ai + bi);
            store(re[b + 1], ar - br);
            store(im[b + 1], ai - bi);
        }
    }
}

}  // namespace

void unitRoot(int64_t g, int log2n, Ext& c, Ext& s)
{
    const int64_t n = int64_t(1) << log2n;
    g %= n;
    if (g < 0)
        g += n;
    if (n < 4) {
        // Sizes 1 and 2: the roots are +1 and -1.
        c = (g == 0) ? 1.0L : -1.0L;
        s = 0.0L;
        return;
    }
    const int64_t quarter = n / 4;
    const int64_t quadrant = g / quarter;
    const int64_t r = g % quarter;
    // cos and sin of 2*pi*r/n within the first quadrant, from the nearer axis.
    Ext cr, sr;
    if (2 * r <= quarter) {
        const Ext a = kTwoPi * Ext(r) / Ext(n);
        cr = cosl(a);
        sr = sinl(a);
    } else {
        const Ext a = kTwoPi * Ext(quarter - r) / Ext(n);
        cr = sinl(a);
        sr = cosl(a);
    }
    Ext cosv, sinv;
    switch (quadrant) {
    case 0: cosv = cr; sinv = sr; break;
    case 1: cosv = -sr; sinv = cr; break;
    case 2: cosv = -cr; sinv = -sr; break;
    default: cosv = sr; sinv = -cr; break;
    }
    c = cosv;
    s = (sinv == 0.0L) ? 0.0L : -sinv;
}

const Slot* rootTable(int log2n)
{
    static PerSize<Slot> cache;
    std::call_once(cache.once[log2n], [log2n] {
        std::vector<Slot>& t = cache.table[log2n];
        const int64_t half = (int64_t(1) << log2n) / 2;
        t.resize(size_t(2 * (half + 1)));
        for (int64_t g = 0; g <= half; ++g) {
            Ext c, s;
            unitRoot(g, log2n, c, s);
            store(t[size_t(2 * g)], c);
            store(t[size_t(2 * g + 1)], s);
        }
    });
    return cache.table[log2n].data();
}

const int32_t* bitReverseTable(int log2n)
{
    static PerSize<int32_t> cache;
    std::call_once(cache.once[log2n], [log2n] {
        std::vector<int32_t>& t = cache.table[log2n];
        const int32_t n = int32_t(1) << log2n;
        t.resize(size_t(n));
        for (int32_t j = 0; j < n; ++j) {
            int32_t r = 0;
            for (int b = 0; b < log2n; ++b)
                if (j & (int32_t(1) << b))
                    r |= int32_t(1) << (log2n - 1 - b);
            t[size_t(j)] = r;
        }
    });
    return cache.table[log2n].data();
}

void transformForward(Slot* re, Slot* im, int log2n) { dif<false>(re, im, log2n); }

void transformInverse(Slot* re, Slot* im, int log2n) { dif<true>(re, im, log2n); }

Ext realForward(const Ext* in, const Slot* weight, int log2n, Slot* zr, Slot* zi, Slot* xr,
                Slot* xi)
{
    const int n = 1 << log2n;
    Ext sum = 0.0L;
    if (n == 1) {
        const Ext x0 = in[0];
        sum += x0;
        store(xr[0], weight ? x0 * load(weight[0]) : x0);
        store(xi[0], 0.0L);
        return sum;
    }
    const int h = n / 2;
    const int log2h = log2n - 1;
    // Pack even samples into the real and odd samples into the imaginary part: z[m] = x[2m] +
    // i x[2m+1], m < h.
    if (log2h % 2 == 1) {
        // An odd number of radix-2 stages: do the first one (decimation in frequency) right
        // here, so that the rest is two radix-4 transforms of h/2 points and the data are
        // stored once less. z[m] = a + b, z[m + h/2] = (a - b) W_h^m for a = z[m], b = z[m + h/2].
        const int q = h / 2;
        const Slot* root = rootTable(log2n);  // W_h^m = W_n^2m
        Ext sumLow = 0.0L, sumHigh = 0.0L;
        for (int m = 0; m < q; ++m) {
            Ext ar = in[2 * m], ai = in[2 * m + 1];
            Ext br = in[2 * m + h], bi = in[2 * m + h + 1];
            sumLow += ar;
            sumLow += ai;
            sumHigh += br;
            sumHigh += bi;
            if (weight) {
                ar *= load(weight[2 * m]);
                ai *= load(weight[2 * m + 1]);
                br *= load(weight[2 * m + h]);
                bi *= load(weight[2 * m + h + 1]);
            }
            store(zr[m], ar + br);
            store(zi[m], ai + bi);
            const Ext dr = ar - br, di = ai - bi;
            const Ext c = load(root[4 * m]), s = load(root[4 * m + 1]);
            store(zr[m + q], dr * c - di * s);
            store(zi[m + q], dr * s + di * c);
        }
        sum = sumLow + sumHigh;
        transformForward(zr, zi, log2h - 1);
        transformForward(zr + q, zi + q, log2h - 1);
    } else {
        for (int m = 0; m < h; ++m) {
            Ext e = in[2 * m];
            Ext o = in[2 * m + 1];
            sum += e;
            sum += o;
            if (weight) {
                e *= load(weight[2 * m]);
                o *= load(weight[2 * m + 1]);
            }
            store(zr[m], e);
            store(zi[m], o);
        }
        transformForward(zr, zi, log2h);
    }
    const int32_t* rev = bitReverseTable(log2n - 1);
    const Slot* root = rootTable(log2n);
    const Ext inv2n = ldexpl(1.0L, -(log2n + 1));  // 1 / (2n), exact

    // Bins 0 and n/2 come from the sum and difference of the packed bin 0.
    const Ext z0r = load(zr[0]), z0i = load(zi[0]);
    store(xr[0], (z0r + z0i) * (2 * inv2n));
    store(xi[0], 0.0L);
    store(xr[h], (z0r - z0i) * (2 * inv2n));
    store(xi[h], 0.0L);

    // Bins k and h - k from the packed bins k and h - k:
    // A = Z[k] + conj Z[h-k], B = Z[k] - conj Z[h-k], T = W^k * (-i B),
    // X[k] = (A + T) / 2n, X[h-k] = conj(A - T) / 2n.
    for (int k = 1; k <= h / 2; ++k) {
        const int m = h - k;
        const Ext zkr = load(zr[rev[k]]), zki = load(zi[rev[k]]);
        const Ext zmr = load(zr[rev[m]]), zmi = load(zi[rev[m]]);
        const Ext ar = zkr + zmr, ai = zki - zmi;
        const Ext br = zkr - zmr, bi = zki + zmi;
        const Ext c = load(root[2 * k]), s = load(root[2 * k + 1]);
        const Ext tr = c * bi + s * br;
        const Ext ti = s * bi - c * br;
        store(xr[k], (ar + tr) * inv2n);
        store(xi[k], (ai + ti) * inv2n);
        if (m != k) {
            store(xr[m], (ar - tr) * inv2n);
            store(xi[m], (ti - ai) * inv2n);
        }
    }
    return sum;
}

void realInverseRealPart(const Slot* xr, const Slot* xi, const uint8_t* pass, int log2n,
                         const Slot* scale, Slot* zr, Slot* zi, double* out)
{
    const int n = 1 << log2n;
    if (n == 1) {
        const Ext y = pass[0] ? load(xr[0]) : 0.0L;
        out[0] = double(scale ? y * load(scale[0]) : y);
        return;
    }
    const int h = n / 2;
    // The real part of y is the transform of the Hermitian part H[k] = (Y[k] + conj Y[n-k]) / 2
    // = f[k] X[k] with f[k] = (pass[k] + pass[n-k]) / 2 (bins 0 and n/2: pass[k]).
    auto factor = [&](int k) -> Ext {
        if (k == 0 || k == h)
            return pass[k] ? 1.0L : 0.0L;
        return Ext((pass[k] ? 1 : 0) + (pass[n - k] ? 1 : 0)) * 0.5L;
    };
    // Two real outputs per complex point: z[m] = y[2m] + i y[2m+1] is the inverse transform of
    // half size of E[k] + i O[k], E[k] = H[k] + H[k+h], O[k] = (H[k] - H[k+h]) e^(+2*pi*i*k/n),
    // where H[k+h] = conj H[h-k].
    const Slot* root = rootTable(log2n);
    // Z[k] and Z[h-k] for 1 <= k <= h/2.
    auto pair = [&](int k, Ext& kr, Ext& ki, Ext& mr, Ext& mi) {
        const int m = h - k;
        const Ext fk = factor(k), fm = factor(m);
        if (fk == 0.0L && fm == 0.0L) {
            kr = ki = mr = mi = 0.0L;
            return;
        }
        const Ext hkr = fk * load(xr[k]), hki = fk * load(xi[k]);
        const Ext hmr = fm * load(xr[m]), hmi = fm * load(xi[m]);
        const Ext er = hkr + hmr, ei = hki - hmi;  // H[k] + conj H[h-k]
        const Ext dr = hkr - hmr, di = hki + hmi;  // H[k] - conj H[h-k]
        const Ext c = load(root[2 * k]), s = load(root[2 * k + 1]);  // e^(+i a) = c - i s
        const Ext orr = dr * c + di * s;
        const Ext oi = di * c - dr * s;
        kr = er - oi;
        ki = ei + orr;
        mr = er + oi;
        mi = orr - ei;
    };
    store(zr[0], factor(0) * load(xr[0]) + factor(h) * load(xr[h]));
    store(zi[0], factor(0) * load(xr[0]) - factor(h) * load(xr[h]));
    for (int k = 1; k <= h / 2; ++k) {
        Ext kr, ki, mr, mi;
        pair(k, kr, ki, mr, mi);
        store(zr[k], kr);
        store(zi[k], ki);
        if (h - k != k) {
            store(zr[h - k], mr);
            store(zi[h - k], mi);
        }
    }
    const int log2h = log2n - 1;
    const int32_t* rev = bitReverseTable(log2h);
    auto put = [&](int m, Ext ye, Ext yo) {
        if (scale) {
            ye *= load(scale[2 * m]);
            yo *= load(scale[2 * m + 1]);
        }
        out[2 * m] = double(ye);
        out[2 * m + 1] = double(yo);
    };
    if (log2h % 2 == 1) {
        // The closing radix-2 pass of the transform is done while writing the output.
        dif<true>(zr, zi, log2h, false);
        for (int j = 0; j < h; j += 2) {
            const Ext ar = load(zr[j]), ai = load(zi[j]);
            const Ext br = load(zr[j + 1]), bi = load(zi[j + 1]);
            put(rev[j], ar + br, ai + bi);
            put(rev[j + 1], ar - br, ai - bi);
        }
    } else {
        transformInverse(zr, zi, log2h);
        for (int j = 0; j < h; ++j)
            put(rev[j], load(zr[j]), load(zi[j]));
    }
}

}  // namespace varnelta::fftkernel
