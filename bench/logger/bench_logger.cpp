// The logger's stream from the unit to the data file, on the simulated unit:
//  - BM_StreamFast: the highest rate (100 KSa/s) with the unit's clock 100 times faster, 20 MB/s
//    for 10 s of the unit's time; reports bytes per second and bytes lost (must be 0).
//  - BM_StreamCpu: the highest rate in real time for a few seconds; reports the process's share of
//    one core (the simulated unit's own work included). Goal: at most 2 %.
// Run: build/bench/bench_logger
#include <benchmark/benchmark.h>

#include "AcquisitionCycle.h"
#include "LoggerRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <chrono>
#include <ctime>
#include <thread>
#include <dlfcn.h>

using namespace varnelta;

namespace {

int gArgc = 1;
char gArg0[] = "bench_logger";
char* gArgv[] = {gArg0, nullptr};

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
    void measurementEnded() override { QCoreApplication::quit(); }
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

// One 100 KSa/s measurement of `seconds` of the unit's time with its clock `scale` times faster.
RunOutcome measure(int seconds, double scale)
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
    QCoreApplication::exec();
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
        const RunOutcome o = measure(kSeconds, 100.0);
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
BENCHMARK(BM_StreamFast)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_StreamCpu(benchmark::State& state)
{
    constexpr int kSeconds = 6;
    double cpu = 0, wall = 0;
    int64_t lost = 0;
    for (auto _ : state) {
        const RunOutcome o = measure(kSeconds, 1.0);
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
BENCHMARK(BM_StreamCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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
    QCoreApplication app(gArgc, gArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
