// The logger's stream from the unit to the data file, on the simulated unit:
//  - BM_StreamFast: the highest rate (100 KSa/s) with the unit's clock 100 times faster, 20 MB/s
//    for 10 s of the unit's time; reports bytes per second and bytes lost (must be 0).
//  - BM_StreamCpu: the highest rate in real time for a few seconds; reports the process's share of
//    one core (the simulated unit's own work included). Goal: at most 2 %.
//  - .../view: the same with the live view on, as the main window runs it: a display-rate timer
//    taking the feed's columns into a 10 s chart and drawing it into the screen image. Goal: the
//    view adds at most 2 % of a core, and the fast stream stays lossless with it.
//  - BM_LiveViewRefresh: one refresh of the window's side (40 ms of columns into a 10 s chart, drawn
//    into the screen image), with the share of a core 25 refreshes a second take.
//  - BM_LiveView24h: a day at 100 KSa/s through the feed and the chart (no unit, no file);
//    reports the resident memory before and after (goal: flat) and the feed's cost per pair.
// Run: build/bench/bench_logger
#include <benchmark/benchmark.h>

#include "AcquisitionCycle.h"
#include "LoggerLiveView.h"
#include "LoggerRun.h"
#include "ScreenRenderer.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <dlfcn.h>

using namespace varnelta;

namespace {

int gArgc = 1;
char gArg0[] = "bench_logger";
char* gArgv[] = {gArg0, nullptr};

// Resident memory of this process in KiB (VmRSS).
long residentKiB()
{
    std::ifstream f("/proc/self/status");
    std::string key;
    while (f >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            f >> kib;
            return kib;
        }
        f.ignore(4096, '\n');
    }
    return 0;
}

// The window's side of the live view: every refresh period (40 ms) the columns go into a 10 s chart
// and the chart into the screen image.
class ViewConsumer {
public:
    explicit ViewConsumer(TLoggerRun& run) : m_run(run)
    {
        m_chart.configure(100000.0, 10.0);
        m_run.liveFeed().setSamplesPerColumn(m_chart.samplesPerColumn());
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_cols.clear();
            if (m_run.liveFeed().take(m_cols) > 0) {
                m_chart.append(m_cols);
                m_chart.envelope(m_env);
                m_renderer.drawLiveChart(TScreenLines{}, m_env, QString());
                ++draws;
            }
        });
        m_timer.start(40);
    }
    int draws = 0;

private:
    TLoggerRun& m_run;
    TLiveChart m_chart;
    TLiveChart::Envelope m_env;
    std::vector<TLiveColumn> m_cols;
    TScreenRenderer m_renderer;
    QTimer m_timer;
};

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

int simTimeScale(double f)
{
    void* lib = dlopen(VARNELTA_SIM_PATH, RTLD_NOW | RTLD_NOLOAD);
    auto fn = lib ? reinterpret_cast<int (*)(double)>(dlsym(lib, "SimSetTimeScale")) : nullptr;
    return fn ? fn(f) : -1;
}

class EndView : public ILoggerView {
public:
    void fileFinished(const TLoggerFileResult& r) override { result = r; }
    void measurementEnded() override { QGuiApplication::quit(); }
    TLoggerFileResult result;
};

// Connects and puts the unit in logger mode at 100 KSa/s for `samples` samples per channel.
bool connectLogger(TAcquisitionCycle& cycle, uint32_t samples)
{
    cycle.setWait([](int) {});
    if (cycle.connectAtStartup() != TAcquisitionCycle::ConnectOutcome::Online)
        return false;
    cycle.TimerGraph().stop();
    cycle.loggerParams().m_icmbLogSamp = 0;
    cycle.loggerParams().m_uiFPGASendSamp = samples;
    cycle.dispatcher().enterLoggerMode(true);
    return true;
}

struct RunOutcome {
    bool ok = false;
    TLoggerFileResult result;
    int64_t fileBytes = 0;
    double wallS = 0;      // start to end, the stream and the end of the run
    double streamS = 0;    // the first to the last byte
    double cpuS = 0;       // process CPU time while the stream ran (its first and last second left out)
    double cpuWallS = 0;
};

// One 100 KSa/s measurement of `seconds` of the unit's time with its clock `scale` times faster,
// with the live view on or off.
RunOutcome measure(int seconds, double scale, bool withView = false)
{
    RunOutcome o;
    QTemporaryDir home;
    TAcquisitionCycle cycle(deviceLibraryLink());
    const uint32_t samples = uint32_t(seconds) * 100000u;
    if (!connectLogger(cycle, samples))
        return o;
    simTimeScale(scale);
    TLoggerRun run(cycle.dispatcher(), home.path());
    run.setStartWait([](int) {});
    EndView view;
    run.setView(&view);
    run.liveFeed().setEnabled(withView);
    std::unique_ptr<ViewConsumer> consumer;
    if (withView)
        consumer = std::make_unique<ViewConsumer>(run);
    TLoggerPlan plan;
    plan.iLogSampIdx = 0;
    plan.iMeasTimeMs = seconds * 1000;
    plan.uiSendSamp = samples;
    plan.header.MesTime = seconds;
    plan.header.MesUnitCode = 1;
    QElapsedTimer wall;
    wall.start();
    if (run.startSingle(plan, home.filePath(QStringLiteral("bench.dat"))) != 0)
        return o;
    // Samples the stream: when the bytes started and stopped growing, and the CPU time over the
    // seconds in between.
    int64_t lastBytes = 0;
    double firstByteS = -1, lastByteS = 0, cpuFrom = -1, cpuFromWall = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const int64_t b = run.progress().bytes;
        const double t = double(wall.nsecsElapsed()) * 1e-9;
        if (b > 0 && firstByteS < 0)
            firstByteS = t;
        if (b != lastBytes)
            lastByteS = t;
        lastBytes = b;
        if (firstByteS >= 0 && cpuFrom < 0 && t > firstByteS + 1.0) {
            cpuFrom = processCpuSeconds();
            cpuFromWall = t;
        }
        if (cpuFrom >= 0 && o.cpuWallS == 0 && t > firstByteS + seconds / scale - 1.0) {
            o.cpuS = processCpuSeconds() - cpuFrom;
            o.cpuWallS = t - cpuFromWall;
        }
    });
    sampler.start(5);
    QGuiApplication::exec();
    o.wallS = double(wall.nsecsElapsed()) * 1e-9;
    o.streamS = std::max(1e-3, lastByteS - std::max(0.0, firstByteS));
    o.result = view.result;
    o.fileBytes = QFileInfo(view.result.path).size() - kDlHeaderSize;
    cycle.FormDestroy();
    o.ok = true;
    return o;
}

}  // namespace

static void BM_StreamFast(benchmark::State& state)
{
    constexpr int kSeconds = 10;
    int64_t bytes = 0, lost = 0;
    double stream = 0;
    for (auto _ : state) {
        const RunOutcome o = measure(kSeconds, 100.0, state.range(0) != 0);
        if (!o.ok) {
            state.SkipWithError("no measurement on the simulated unit");
            return;
        }
        bytes += o.fileBytes;
        lost += o.result.expectedBytes - o.fileBytes;
        stream += o.streamS;
        state.SetIterationTime(o.wallS);
    }
    // The stream's own rate (the unit sends 20 MB/s; the whole run adds connect-free start and
    // the end's wait for leftovers).
    state.counters["bytes_per_s"] = double(bytes) / stream;
    state.counters["bytes_lost"] = double(lost);
}
BENCHMARK(BM_StreamFast)->ArgName("view")->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_StreamCpu(benchmark::State& state)
{
    constexpr int kSeconds = 6;
    double cpu = 0, wall = 0;
    int64_t lost = 0;
    for (auto _ : state) {
        const RunOutcome o = measure(kSeconds, 1.0, state.range(0) != 0);
        if (!o.ok) {
            state.SkipWithError("no measurement on the simulated unit");
            return;
        }
        cpu += o.cpuS;
        wall += o.cpuWallS;
        lost += o.result.expectedBytes - o.fileBytes;
        state.SetIterationTime(o.wallS);
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    state.counters["bytes_lost"] = double(lost);
}
BENCHMARK(BM_StreamCpu)->ArgName("view")->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A day at 100 KSa/s per channel through the feed, taken every second into a 10 s chart: the
// resident memory must not grow with the length of the run.
static void BM_LiveView24h(benchmark::State& state)
{
    constexpr uint64_t kPairsPerSecond = 100000;
    constexpr uint64_t kSeconds = 86400;
    std::vector<uint8_t> second(2 * kPairsPerSecond);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = uint8_t(128 + 100 * std::sin(double(i) * 0.001));
    for (auto _ : state) {
        TLiveFeed feed;
        TLiveChart chart;
        TLiveChart::Envelope env;
        std::vector<TLiveColumn> cols;
        chart.configure(double(kPairsPerSecond), 10.0);
        feed.setSamplesPerColumn(chart.samplesPerColumn());
        feed.start();
        const long rssBefore = residentKiB();
        const auto t0 = std::chrono::steady_clock::now();
        for (uint64_t s = 0; s < kSeconds; ++s) {
            // A second in 64 KiB chunks, as the stream reads them; then the window takes.
            for (size_t off = 0; off < second.size(); off += 65536)
                feed.feed(second.data() + off, std::min<size_t>(65536, second.size() - off));
            cols.clear();
            feed.take(cols);
            chart.append(cols);
            chart.envelope(env);
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(secs);
        state.counters["rss_growth_KiB"] = double(residentKiB() - rssBefore);
        state.counters["ns_per_pair"] = secs * 1e9 / double(kPairsPerSecond * kSeconds);
        state.counters["dropped_columns"] = double(feed.values().droppedColumns);
    }
}
BENCHMARK(BM_LiveView24h)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One refresh of the window's side at 100 KSa/s with a 10 s span: the columns of 40 ms taken from
// the feed into the chart and the chart drawn into the screen image (the display timer's work).
static void BM_LiveViewRefresh(benchmark::State& state)
{
    constexpr uint64_t kPairsPerRefresh = 4000;  // 40 ms at 100 KSa/s
    std::vector<uint8_t> chunk(2 * kPairsPerRefresh);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = uint8_t(128 + 100 * std::sin(double(i) * 0.01));
    TLiveFeed feed;
    TLiveChart chart;
    TLiveChart::Envelope env;
    std::vector<TLiveColumn> cols;
    TScreenRenderer renderer;
    chart.configure(100000.0, 10.0);
    feed.setSamplesPerColumn(chart.samplesPerColumn());
    feed.start();
    for (int i = 0; i < 300; ++i) {  // a full chart
        feed.feed(chunk.data(), chunk.size());
        cols.clear();
        feed.take(cols);
        chart.append(cols);
    }
    double total = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        feed.feed(chunk.data(), chunk.size());
        cols.clear();
        feed.take(cols);
        chart.append(cols);
        chart.envelope(env);
        renderer.drawLiveChart(TScreenLines{}, env, QString());
        benchmark::DoNotOptimize(renderer.image().constBits());
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(secs);
        total += secs;
        ++n;
    }
    // At 25 refreshes a second: the share of one core they take.
    state.counters["percent_of_core_at_25Hz"] = n > 0 ? 25.0 * 100.0 * total / double(n) : 0.0;
}
BENCHMARK(BM_LiveViewRefresh)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The simulated unit's own share at the same rate: the same stream read by a bare loop with the
// logger's pause between empty polls, nothing kept. BM_StreamCpu minus this is the logger's work.
static void BM_UnitAloneCpu(benchmark::State& state)
{
    constexpr int kSeconds = 4;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        TAcquisitionCycle cycle(deviceLibraryLink());
        if (!connectLogger(cycle, uint32_t(kSeconds + 2) * 100000u)) {
            state.SkipWithError("no connection to the simulated unit");
            return;
        }
        simTimeScale(1.0);
        cycle.dispatcher().propSetCom(kCmdLT);
        cycle.dispatcher().sendStreamCommand(kCmdLR);
        TFtdiUSB& usb = cycle.usb();
        QElapsedTimer t;
        t.start();
        double cpu0 = -1, wall0 = 0;
        while (t.elapsed() < (kSeconds + 1) * 1000) {
            if (cpu0 < 0 && t.elapsed() >= 1000) {
                cpu0 = processCpuSeconds();
                wall0 = double(t.nsecsElapsed()) * 1e-9;
            }
            usb.QueryRcvQueue();
            if (usb.state().gRcvCount > 0)
                usb.ReadRcvQueue(usb.state().gRcvCount);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        cpu += processCpuSeconds() - cpu0;
        wall += double(t.nsecsElapsed()) * 1e-9 - wall0;
        cycle.dispatcher().sendStreamCommand(kCmdLS);
        cycle.FormDestroy();
        state.SetIterationTime(wall);
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_UnitAloneCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("VARNELTA_FTD2XX"))
        setenv("VARNELTA_FTD2XX", VARNELTA_SIM_PATH, 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(gArgc, gArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
