// The main window against the simulated unit, offscreen, both channels displayed and measured:
//  - BM_GraphTick: graph-timer ticks back to back at "500ns/div" with the unit's clock running
//    fast, so every fetch brings a new waveform (fetch, measurements, drawing per tick): plain, and
//    with the analysis windows open from the Calculation menu (the FFT viewer and the spectrogram
//    exclude each other, so each with the X-Y view; and the FFT viewer's band filter with the
//    filtered traces drawn beside the raw ones). Goal with the windows: at least 1,000 ticks a
//    second, at most 1 ms a tick;
//  - BM_RunningCpu: the program as a user runs it, the 1 ms graph timer in the event loop and the
//    unit in real time, for a few seconds per time base; reports the share of one core used.
// Run both in one go: build/bench/bench_main
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <ctime>

#include "FFTViewer.h"
#include "MainWinFixture.h"
#include "AnalysisWindows.h"

using namespace varnelta;
using namespace varnelta::mainwin;
using namespace varnelta::mainwin::testing;

namespace {
enum TickCase { kPlain = 0, kFFTAndXY, kSpectroAndXY, kFFTFilterBoth };
const char* const kTickCaseNames[] = {"plain", "FFT viewer + X-Y", "spectrogram + X-Y",
                                      "FFT viewer, band filter, BOTH + X-Y"};
}  // namespace

static void BM_GraphTick(benchmark::State& state)
{
    const int windows = int(state.range(0));
    MainWinFixture f;
    // The unit's clock runs fast, so every fetch finds a new capture and every tick draws traces.
    Sim::get().configure("timescale=100000");
    if (!f.start()) {
        state.SkipWithError("the window did not connect to the simulated unit");
        return;
    }
    TfrmMain& w = f.w();
    w.scopeSettings().cmbSampSelect(0);  // "500ns/div"
    w.propDispWave(2);
    w.scopeSettings().propAutoMeasure(2);
    auto* analysis = w.findChild<TMainAnalysis*>();
    if (windows == kFFTAndXY || windows == kFFTFilterBoth) w.ui().mnuFFT->trigger();
    if (windows == kSpectroAndXY) w.ui().mnuSpectro->trigger();
    if (windows != kPlain) w.ui().mnuXY->trigger();
    if (windows == kFFTFilterBoth) {
        analysis->fft().setFilterOn(true);
        analysis->rdbWaveClick(kViewBoth);
    }
    QApplication::processEvents();
    w.TimerGraphTimer();
    const int drawsBefore = w.traceDrawCount();
    for (auto _ : state) {
        w.TimerGraphTimer();
        // The windows' repaints and the screen's throttled drawing run as in the event loop.
        QApplication::processEvents();
    }
    state.SetLabel(kTickCaseNames[windows]);
    state.counters["ticks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["traced"] = double(w.traceDrawCount() - drawsBefore) / double(std::max<int64_t>(1, state.iterations()));
    Sim::get().takeLog();
}
BENCHMARK(BM_GraphTick)->Arg(kPlain)->Arg(kFFTAndXY)->Arg(kSpectroAndXY)->Arg(kFFTFilterBoth)
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);

namespace {
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
}  // namespace

static void BM_RunningCpu(benchmark::State& state)
{
    const int timeBase = int(state.range(0));
    MainWinFixture f;
    if (!f.start()) {
        state.SkipWithError("the window did not connect to the simulated unit");
        return;
    }
    TfrmMain& w = f.w();
    w.scopeSettings().cmbSampSelect(timeBase);
    w.propDispWave(2);
    w.scopeSettings().propAutoMeasure(2);
    int ticks = 0;
    QObject::connect(&w, &TfrmMain::tickFinished, &w, [&ticks] { ++ticks; });
    w.SetpropGTimer(true);  // the fixture stops the timer for tests; here it runs as for a user
    // Settle (the first blocks, the roll display), then measure.
    {
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    }
    constexpr int kRunMs = 3000;
    double cpu = 0, wall = 0;
    int counted = 0, repaints = 0;
    for (auto _ : state) {
        ticks = 0;
        const int repaintsBefore = w.screenRepaintCount();
        const double c0 = processCpuSeconds();
        QElapsedTimer t;
        t.start();
        QEventLoop loop;
        QTimer::singleShot(kRunMs, &loop, &QEventLoop::quit);
        loop.exec();
        wall += double(t.nsecsElapsed()) * 1e-9;
        cpu += processCpuSeconds() - c0;
        counted += ticks;
        repaints += w.screenRepaintCount() - repaintsBefore;
    }
    state.SetLabel(timeBaseLabels().at(timeBase).toStdString());
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
    state.counters["ticks_per_s"] = wall > 0 ? double(counted) / wall : 0.0;
    state.counters["repaints_per_s"] = wall > 0 ? double(repaints) / wall : 0.0;
    Sim::get().takeLog();
}
// "500ns/div", "1ms/div", "100ms/div", "250ms/div" (roll) and "1s/div" (roll).
BENCHMARK(BM_RunningCpu)->Arg(0)->Arg(10)->Arg(16)->Arg(17)->Arg(19)->Iterations(1)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
