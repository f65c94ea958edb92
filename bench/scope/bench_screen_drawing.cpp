// The waveform screen's drawing (TScreenRenderer), the part of every graph-timer tick that draws
// traces: the grid copied, cursor and trigger-level lines, then
//  - BM_DrawWave/0: both raw traces with their extremes gathered (the ordinary screen);
//  - BM_DrawWave/1: the filtered traces beside the raw ones (band filter with BOTH);
//  - BM_DrawEmpty: grid and lines only.
// Both channels are a sine over the record, so every polyline segment is drawn.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <array>
#include <cmath>
#include <numbers>

#include "ScreenRenderer.h"

using namespace varnelta;

namespace {

struct Signals {
    std::array<int32_t, kSamplesPerBlock> raw[2]{}, fil[2]{};
    Signals()
    {
        for (int i = 0; i < kSamplesPerBlock; ++i) {
            const double a = 2.0 * std::numbers::pi * i / 100.0;
            raw[0][size_t(i)] = int32_t(128 + 100 * std::sin(a));
            raw[1][size_t(i)] = int32_t(128 + 60 * std::cos(3 * a));
            fil[0][size_t(i)] = int32_t(128 + 90 * std::sin(a));
            fil[1][size_t(i)] = int32_t(128 + 50 * std::cos(a));
        }
    }
};

TScreenLines lines()
{
    TScreenLines l;
    l.iCurPat = kCurBoth;
    l.x1Col = 100;
    l.x2Col = 400;
    l.y1Row = 60;
    l.y2Row = 200;
    l.bTrigLine = true;
    l.trigRow = 128;
    return l;
}

}  // namespace

static void BM_DrawWave(benchmark::State& state)
{
    const bool filtered = state.range(0) != 0;
    static const Signals s;
    TScreenRenderer r;
    TScreenTraces t;
    t.data[0] = s.raw[0].data();
    t.data[1] = s.raw[1].data();
    if (filtered) {
        t.filtered[0] = s.fil[0].data();
        t.filtered[1] = s.fil[1].data();
        t.iWaveView = kViewBoth;
    }
    const TScreenLines l = lines();
    TScreenExtremes ext;
    for (auto _ : state) {
        r.drawWave(l, t, &ext);
        benchmark::DoNotOptimize(ext.sum[0]);
    }
    state.SetLabel(filtered ? "raw and filtered" : "raw");
}
BENCHMARK(BM_DrawWave)->Arg(0)->Arg(1);

static void BM_DrawEmpty(benchmark::State& state)
{
    TScreenRenderer r;
    const TScreenLines l = lines();
    for (auto _ : state) {
        r.drawEmpty(l);
        benchmark::DoNotOptimize(r.image().constBits());
    }
}
BENCHMARK(BM_DrawEmpty);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
