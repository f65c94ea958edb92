// Graph-timer ticks of the acquisition cycle against the simulated unit at "1ms/div" with the
// unit's clock running fast, so that every fetch brings a new waveform, both channels measured:
//  - BM_TickPlain: no spectrum window open (fetch and measurements per tick);
//  - BM_TickWithViews: the FFT viewer, the spectrogram and the X-Y view open offscreen and fed
//    from each frame (spectra of both channels, FPEAK/FFTMAX, chart, strips and X-Y picture);
//  - BM_TickWithViewsFilter: the same with the band filter on (two inverse transforms more).
// The goal for the windows' case: at least 1,000 ticks per second (at most 1 ms per tick).
// Run: build/bench/bench_spectrum_views (VARNELTA_FTD2XX must name the simulated unit's driver).
#include <benchmark/benchmark.h>

#include "AcquisitionCycle.h"
#include "FFTViewer.h"
#include "ScopeFrameSource.h"
#include "Spectrogram.h"
#include "XYViewer.h"
#include "sim_api.h"

#include <QApplication>
#include <QCheckBox>

#include <cstdlib>
#include <memory>

using namespace varnelta;

namespace {

struct Rig {
    std::unique_ptr<TAcquisitionCycle> cycle;
    bool start()
    {
        SimApi& sim = SimApi::get();
        sim.SimReset();
        sim.SimConfigure("");
        cycle = std::make_unique<TAcquisitionCycle>(deviceLibraryLink());
        cycle->setWait([](int) {});
        cycle->settings().DoResetAll();
        cycle->settings().setTimeBase(10);
        cycle->settings().m_iM_ComF = cycle->settings().m_iOTComF = 0;
        if (cycle->connectAtStartup() != TAcquisitionCycle::ConnectOutcome::Online)
            return false;
        cycle->startupFinished();
        cycle->TimerGraph().stop();
        cycle->setAutoMeasure(kMeasBoth);
        sim.SimSetTimeScale(100000.0);
        return true;
    }
    ~Rig()
    {
        if (cycle)
            cycle->FormDestroy();
    }
};

void runTicks(benchmark::State& state, TAcquisitionCycle& c)
{
    uint64_t newWaves = 0;
    const int id = c.subscribe([&](const TScopeFrame& f) { newWaves += f.bNewWave; });
    for (auto _ : state)
        c.TimerGraphTimer();
    c.unsubscribe(id);
    state.counters["ticks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["new_wave"] = double(newWaves) / double(std::max<int64_t>(1, state.iterations()));
}

void tickWithViews(benchmark::State& state, bool filter)
{
    Rig r;
    if (!r.start()) {
        state.SkipWithError("no connection to the simulated unit");
        return;
    }
    TfrmFFTViewer v;
    TScopeFrameSource feed(v);
    TfrmSpectro s;
    TfrmXY x;
    v.show();
    s.show();
    x.show();
    QApplication::processEvents();
    if (filter)
        v.setFilterOn(true);
    r.cycle->setSpectrumRequest(v.spectrumRequest());
    r.cycle->subscribe([&](const TScopeFrame& f) {
        feed.DispFFT(f);
        s.SpectrogramDraw(f, true);
        x.DISPXY_Tchart(f, f.bTraces);
    });
    // Repaints run in the event loop as in the program: one pass per tick.
    TAcquisitionCycle& c = *r.cycle;
    uint64_t newWaves = 0;
    c.subscribe([&](const TScopeFrame& f) { newWaves += f.bNewWave; });
    for (auto _ : state) {
        c.TimerGraphTimer();
        QApplication::processEvents();
    }
    state.counters["ticks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["new_wave"] = double(newWaves) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["spectrum"] = c.lastFrame().spectrum.bValid ? 1 : 0;
    state.counters["filtered"] = c.lastFrame().spectrum.arrays.bIFFTValid ? 1 : 0;
}

}  // namespace

static void BM_TickPlain(benchmark::State& state)
{
    Rig r;
    if (!r.start()) {
        state.SkipWithError("no connection to the simulated unit");
        return;
    }
    runTicks(state, *r.cycle);
}
BENCHMARK(BM_TickPlain)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

static void BM_TickWithViews(benchmark::State& state) { tickWithViews(state, false); }
BENCHMARK(BM_TickWithViews)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

static void BM_TickWithViewsFilter(benchmark::State& state) { tickWithViews(state, true); }
BENCHMARK(BM_TickWithViewsFilter)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
