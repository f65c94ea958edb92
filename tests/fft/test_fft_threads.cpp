// TRPMFFT on several threads at once, as the first computations of the process: the twiddle,
// bit-reversal and window tables are built on first use, so these threads race to build them.
// A program of its own, so that no earlier test has built any table yet.
#include "RPMFFT.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace varnelta;
using LD = long double;

namespace {

TFFTRequest requestFor(size_t thread)
{
    TFFTRequest rq;
    rq.iKind = int(thread % 4) + 1;  // two threads on each of the kinds 1-4
    rq.bFilterOn = true;
    rq.iCursorBin2 = 300;
    return rq;
}

}  // namespace

TEST(CALC_FFT, ConcurrentComputationsOnColdTablesAgree)
{
    TFFTArrays input;
    for (int i = 0; i < kFFTPoints; ++i) {
        input.gFFTIn1[size_t(i)] = sinl(0.37L * i) + 0.25L * cosl(2.9L * i);
        input.gFFTIn2[size_t(i)] = LD(i % 17) / 17.0L - 0.5L;
    }
    constexpr size_t kThreads = 8;
    std::vector<TFFTArrays> results(kThreads, input);
    std::atomic<size_t> ready{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&results, &ready, t] {
            // Start together, so that the first uses of every table overlap.
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            TRPMFFT(FFTProgram::Analyzer).CALC_FFT(requestFor(t), results[t]);
        });
    }
    for (auto& th : threads)
        th.join();
    for (size_t t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        TFFTArrays single = input;
        TRPMFFT(FFTProgram::Analyzer).CALC_FFT(requestFor(t), single);
        ASSERT_TRUE(results[t].bIFFTValid);
        EXPECT_EQ(single.gFFTdB1, results[t].gFFTdB1);
        EXPECT_EQ(single.gFFTdB2, results[t].gFFTdB2);
        EXPECT_EQ(single.gIFFTOut1, results[t].gIFFTOut1);
        EXPECT_EQ(single.gIFFTOut2, results[t].gIFFTOut2);
    }
}
