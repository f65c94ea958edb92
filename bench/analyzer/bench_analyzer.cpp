// The Data Analyzer's engines on large recordings (core/playback): opening a 2 GB file, the
// trigger search through data without triggers, the time a running search takes to stop, the
// memory held meanwhile, and playback steps with the measurements of every screen.
//
// The 2 GB logger file is sparse (a header, then a hole of zeros: no disk space); the dense file
// holds 256 MiB of varying samples that never reach the level, read from the page cache.
#include "AnalyzerRecording.h"
#include "PlaybackPosition.h"
#include "ScreenMeasure.h"
#include "TriggerSearch.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

using namespace varnelta;

namespace {

constexpr int64_t kSparseData = int64_t{2} << 30;    // 2 GiB of data
constexpr int64_t kDenseData = int64_t{256} << 20;   // 256 MiB of data

// A logger header: 10 us per sample, "OK", ranges 0, knob tops 139, probes 1:1.
QByteArray loggerHeader()
{
    QByteArray h = "DL000000000A100" "08B08B" "000";
    h += QByteArray(20, '\0');
    h += "11";
    h += QByteArray(20, '\0');
    h += "0000OK";
    return h;
}

struct Files {
    QTemporaryDir dir;
    QString sparse;
    QString dense;

    Files()
    {
        sparse = dir.filePath(QStringLiteral("sparse.dat"));
        dense = dir.filePath(QStringLiteral("dense.dat"));
        QFile s(sparse);
        if (!s.open(QIODevice::WriteOnly) || s.write(loggerHeader()) != 72
            || !s.resize(72 + kSparseData))
            std::fprintf(stderr, "cannot create %s\n", qPrintable(sparse));
        QFile d(dense);
        if (!d.open(QIODevice::WriteOnly) || d.write(loggerHeader()) != 72)
            std::fprintf(stderr, "cannot create %s\n", qPrintable(dense));
        // Both channels vary over 0..99: below the level 100 everywhere.
        std::mt19937 gen(7);
        QByteArray chunk(1 << 20, '\0');
        for (int64_t done = 0; done < kDenseData; done += chunk.size()) {
            for (char& c : chunk)
                c = static_cast<char>(gen() % 100);
            d.write(chunk);
        }
    }
};

Files& files()
{
    static Files f;
    return f;
}

// Resident memory of this process in MiB, now (VmRSS) or at its peak (VmHWM).
double residentMiB(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    double kib = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':')
            kib = std::atof(line + n + 1);
    std::fclose(f);
    return kib / 1024.0;
}

void BM_OpenSparse2GB(benchmark::State& state)
{
    const QString path = files().sparse;
    double rss = 0;
    for (auto _ : state) {
        TAnalyzerRecording rec;
        const TRecordingOpenResult r = rec.open(path);
        if (r.msgId != 0)
            state.SkipWithError("open refused");
        TScreenBytes screen;
        rec.readScreen(rec.dataLength() - 2048, screen);
        benchmark::DoNotOptimize(screen);
        rss = residentMiB("VmRSS");
    }
    state.counters["rss_open_MiB"] = rss;
}
BENCHMARK(BM_OpenSparse2GB)->Unit(benchmark::kMillisecond);

// One search from the start of the file to its end, finding nothing.
void searchWholeFile(benchmark::State& state, const QString& path)
{
    TAnalyzerRecording rec;
    if (rec.open(path).msgId != 0) {
        state.SkipWithError("open refused");
        return;
    }
    TTriggerSearch search;
    search.setEdge(kEdgeBoth);
    double rssDuring = 0;
    int slices = 0;
    const auto searchOnce = [&] {
        TPlaybackPosition pos;
        pos.reset(rec.dataLength());
        search.startRun();
        const TSearchStepResult r = search.searchStep(rec, pos, 100, 0, nullptr, [&](int64_t) {
            if (++slices % 64 == 0)
                rssDuring = std::max(rssDuring, residentMiB("VmRSS"));
        });
        if (r.kind != TSearchStepResult::EndOfData)
            state.SkipWithError("a trigger was found");
    };
    // The first pass reads the file into the page cache (for the sparse file the kernel fills
    // its holes with zero pages): reported apart, the timed passes read from the cache.
    const auto t0 = std::chrono::steady_clock::now();
    searchOnce();
    const double coldS = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["cold_pass_MBps"] = static_cast<double>(rec.dataLength()) / coldS / 1e6;
    for (auto _ : state)
        searchOnce();
    state.SetBytesProcessed(state.iterations() * rec.dataLength());
    state.counters["rss_search_MiB"] = rssDuring;
    state.counters["rss_peak_MiB"] = residentMiB("VmHWM");
}

void BM_SearchSparse2GB(benchmark::State& state) { searchWholeFile(state, files().sparse); }
BENCHMARK(BM_SearchSparse2GB)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_SearchDense256MB(benchmark::State& state) { searchWholeFile(state, files().dense); }
BENCHMARK(BM_SearchDense256MB)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A search running on a worker thread is stopped through its cancel flag: the time from setting
// the flag to the worker's return.
void BM_StopRunningSearch(benchmark::State& state)
{
    TAnalyzerRecording rec;
    if (rec.open(files().sparse).msgId != 0) {
        state.SkipWithError("open refused");
        return;
    }
    double worstMs = 0;
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        std::atomic<bool> running{false};
        TScanResult result;
        std::vector<uint16_t> buffer;
        std::thread worker([&] {
            result = scanForCrossing(rec, {0, kEdgeBoth, 100}, 1, 0, &cancel, buffer,
                                     [&](int64_t) { running.store(true); });
        });
        while (!running.load())
            std::this_thread::yield();
        const auto t0 = std::chrono::steady_clock::now();
        cancel.store(true);
        worker.join();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        worstMs = std::max(worstMs, s * 1000.0);
        if (result.outcome != TScanOutcome::Cancelled)
            state.SkipWithError("the search was not cancelled");
    }
    state.counters["worst_stop_ms"] = worstMs;
}
BENCHMARK(BM_StopRunningSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// Playback at "X 10" through the dense file: one step, the screen read, the measurements of both
// channels and the cursor read-outs, as the window does per timer tick (drawing excluded).
void playbackSteps(benchmark::State& state, bool withFft)
{
    TAnalyzerRecording rec;
    if (rec.open(files().dense).msgId != 0) {
        state.SkipWithError("open refused");
        return;
    }
    TPlaybackPosition pos;
    pos.reset(rec.dataLength());
    pos.setSpeedIndex(1);
    pos.step(0);
    pos.start();
    TScreenMeasure measure;
    TScreenBytes screen;
    TFFTArrays spectra;
    TAnalyzerCurPos cur{};
    cur[0] = {100, 900, 200, 50, 128};
    for (auto _ : state) {
        const TPlaybackStep s = pos.step(0);
        rec.readScreen(s.screenOffset, screen);
        TScreenMeasureInput in = screenMeasureInput(rec, 0, screen);
        in.menu = AnalyzerMeasureMenu::Both;
        if (withFft) {
            computeScreenSpectrum(rec, 0, screen, TFFTRequest{}, spectra);
            in.fftOn = true;
            in.spectra = &spectra;
        }
        benchmark::DoNotOptimize(measure.RefreshMeasurements(in));
        benchmark::DoNotOptimize(RefreshCursorReadouts(&rec, 0, cur, 0, true, 0));
        if (!pos.running()) {
            pos.returnToStart();
            pos.step(0);
            pos.start();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlaybackStepsWithMeasurements(benchmark::State& state) { playbackSteps(state, false); }
BENCHMARK(BM_PlaybackStepsWithMeasurements)->Unit(benchmark::kMicrosecond);

void BM_PlaybackStepsWithMeasurementsAndFft(benchmark::State& state) { playbackSteps(state, true); }
BENCHMARK(BM_PlaybackStepsWithMeasurementsAndFft)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
