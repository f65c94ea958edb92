// Export of recordings (core/export) against copying the same file: WAV (goal: within 2x of the
// copy), CSV (goal: at least 100 MB/s of output), sigrok sessions (bound by the compressor: the
// figure is reported). Every case reports the resident memory while it runs (rss_MiB: flat, far
// below the recording's size).
//
// The recording is a logger file of a 1 kHz sine at 100 KSa/s on CH1 with a little noise and a
// slow ramp on CH2, read from the page cache; every output goes to the same folder and is
// synchronised before its rename, as the copy is.
#include "RecordingExport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

using namespace varnelta;

namespace {

constexpr int64_t kDataBytes = int64_t{256} << 20;   // 128 Mi records

QByteArray loggerHeader()
{
    // 10 us per sample, "OK", ranges 0, knob tops 139, probes 1:1.
    QByteArray h = "DL000000000A100" "08B08B" "000";
    h += QByteArray(20, '\0');
    h += "11";
    h += QByteArray(20, '\0');
    h += "0000OK";
    return h;
}

struct Recording {
    QTemporaryDir dir;
    QString path;
    Recording()
    {
        path = dir.filePath(QStringLiteral("rec.dat"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(loggerHeader()) != 72)
            std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        std::mt19937 gen(7);
        std::normal_distribution<double> noise(0.0, 1.0);
        QByteArray chunk(1 << 20, '\0');
        for (int64_t done = 0; done < kDataBytes; done += chunk.size()) {
            for (qsizetype i = 0; i < chunk.size(); i += 2) {
                const int64_t n = (done + i) / 2;
                chunk[i] = static_cast<char>(std::lround(128 + 100 * std::sin(2 * M_PI * double(n % 100) / 100.0) + noise(gen)));
                chunk[i + 1] = static_cast<char>((n / 1000) % 256);
            }
            f.write(chunk);
        }
    }
    QString out(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

Recording& recording()
{
    static Recording r;
    return r;
}

double rssMiB()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Copies the recording block by block into a new file and synchronises it: the yardstick.
void BM_CopyFile(benchmark::State& state)
{
    Recording& r = recording();
    const QByteArray src = QFile::encodeName(r.path);
    const QByteArray dst = QFile::encodeName(r.out("copy.dat"));
    std::vector<char> buf(1 << 20);
    int64_t bytes = 0;
    for (auto _ : state) {
        const int in = ::open(src.constData(), O_RDONLY);
        const int out = ::open(dst.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n = 0;
        while ((n = ::read(in, buf.data(), buf.size())) > 0) {
            if (::write(out, buf.data(), static_cast<size_t>(n)) != n)
                state.SkipWithError("write failed");
            bytes += n;
        }
        ::fsync(out);
        ::close(out);
        ::close(in);
    }
    state.SetBytesProcessed(bytes);
    state.counters["rss_MiB"] = rssMiB();
}
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One format over the first `records` records; bytes_per_second counts the output.
void runExport(benchmark::State& state, ExportFormat format, int64_t records, const char* target)
{
    Recording& r = recording();
    int64_t bytes = 0;
    double rss = 0;
    for (auto _ : state) {
        TExportRequest req;
        req.source = r.path;
        req.target = r.out(target);
        req.format = format;
        req.range = {0, records};
        const TExportResult res = exportRecording(req, nullptr, [&](const TExportProgress& p) {
            if (p.records % (int64_t{16} << 20) < (64 << 10))
                rss = std::max(rss, rssMiB());
        });
        if (!res.ok())
            state.SkipWithError("export failed");
        bytes += res.bytesOut;
    }
    state.SetBytesProcessed(bytes);
    state.counters["records_per_second"] =
        benchmark::Counter(double(records) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rss_MiB"] = rss;
}

void BM_ExportWav(benchmark::State& state)
{
    runExport(state, ExportFormat::Wav, kDataBytes / 2, "out.wav");
}
BENCHMARK(BM_ExportWav)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 16 Mi records: about 450 MB of text.
void BM_ExportCsv(benchmark::State& state)
{
    runExport(state, ExportFormat::Csv, int64_t{16} << 20, "out.csv");
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// 16 Mi records: 128 MiB of floats through the compressor.
void BM_ExportSigrok(benchmark::State& state)
{
    runExport(state, ExportFormat::Sigrok, int64_t{16} << 20, "out.sr");
}
BENCHMARK(BM_ExportSigrok)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
