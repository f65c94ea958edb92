// Graph-timer ticks of the main window, offscreen, against the simulated unit at "500ns/div"
// with both channels displayed and measured: fetch, conversion, drawing and labels per tick.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "MainWinFixture.h"

using namespace varnelta;
using namespace varnelta::mainwin;
using namespace varnelta::mainwin::testing;

static void BM_GraphTick(benchmark::State& state)
{
    MainWinFixture f;
    // The unit's clock runs fast, so every fetch finds a new capture and every tick draws traces.
    Sim::get().configure("timescale=100000");
    if (!f.start()) {
        state.SkipWithError("the window did not connect to the simulated unit");
        return;
    }
    TfrmMain& w = f.w();
    w.cmbSampSelect(0);  // "500ns/div"
    w.propDispWave(2);
    w.propAutoMeasure(2);
    w.TimerGraphTimer();
    const int drawsBefore = w.traceDrawCount();
    for (auto _ : state) w.TimerGraphTimer();
    state.counters["ticks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["traced"] = double(w.traceDrawCount() - drawsBefore) / double(std::max<int64_t>(1, state.iterations()));
    Sim::get().takeLog();
}
BENCHMARK(BM_GraphTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VARNELTA_FTD2XX")) qputenv("VARNELTA_FTD2XX", VARNELTA_SIM_PATH);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
