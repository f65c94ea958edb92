// Screens the Data Analyzer's window draws per second while it plays a recording (offscreen):
// each screen is read, drawn into the waveform layers, measured and composed into the graph's
// picture; the picture reaches the screen at most once per repaint interval. Goal: at least 200
// screens per second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "AnalyzerProgram.h"
#include "DlFile.h"
#include "UiServices.h"
#include "AnalyzerWindow.h"

using namespace varnelta;
using namespace varnelta::analyzer;

namespace {

struct Env {
    QTemporaryDir dir;
    QString path;
    Env()
    {
        // 4,000,000 records at 10 us: a sine on CH1, a triangle on CH2.
        const int64_t n = 4000000;
        QByteArray data(int(2 * n), '\0');
        for (int64_t i = 0; i < n; ++i) {
            data[int(2 * i)] = char(128 + int(100 * std::sin(double(i) * 0.0123)));
            data[int(2 * i + 1)] = char(40 + (i % 350 < 175 ? i % 175 : 175 - i % 175));
        }
        ZELK72PARAM rec;
        rec.Offset = {127, 127};
        rec.MesTime = 40;
        rec.MesUnitCode = 1;
        rec.strMesStop = "OK";
        path = dir.filePath(QStringLiteral("bench.dat"));
        if (!writeDlFile(path, rec, data).ok) qFatal("cannot write the recording");
    }
};

Env& env()
{
    static Env e;
    return e;
}

// Shows the window and opens the recording in it.
void openRecording(TForm1& w, TScriptedUiServices& ui)
{
    w.FormCreate();
    w.show();
    ui.queueFile(env().path);
    w.menuFileOpenClick();
}

// Runs the event loop until the window has drawn one more screen; restarts `run` when a run ended.
template <class Restart>
void waitOneScreen(TForm1& w, Restart restart)
{
    const int target = w.drawCount() + 1;
    while (w.drawCount() < target) {
        if (!w.running()) restart();
        QCoreApplication::processEvents();
    }
}

void BM_PlaybackScreens(benchmark::State& state)
{
    TScriptedUiServices ui;
    TForm1 w(dataAnalyzerProgram(), ui);
    openRecording(w, ui);
    if (!w.recording().isOpen()) {
        state.SkipWithError("recording not opened");
        return;
    }
    w.mnuAMxxClick(3);  // both channels measured, as a user watching the values would
    w.cmbSpeedSelect(int(state.range(0)));
    w.btnRunStopClick();
    const int draws0 = w.drawCount();
    const int paints0 = w.ui().ImageGraph->paintCount();
    for (auto _ : state)
        waitOneScreen(w, [&] {
            w.btnPlayFinClick();
            w.btnRunStopClick();
        });
    if (w.running()) w.btnRunStopClick();
    state.counters["screens_per_s"] = benchmark::Counter(double(w.drawCount() - draws0), benchmark::Counter::kIsRate);
    state.counters["graph_paints_per_s"] =
        benchmark::Counter(double(w.ui().ImageGraph->paintCount() - paints0), benchmark::Counter::kIsRate);
    w.close();
}
// Speed index 0 ("Ｘ 1") and 5 ("Ｘ 1000").
BENCHMARK(BM_PlaybackScreens)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// Trigger search through the same recording (AUTO, CH1 rising through its centre): screens found
// and shown per second, the search scanning in slices from the playback timer.
void BM_SearchScreens(benchmark::State& state)
{
    TScriptedUiServices ui;
    TForm1 w(dataAnalyzerProgram(), ui);
    openRecording(w, ui);
    w.curPos()[0][kCurTrigLevel] = 128;
    w.ui().chkTrigSerch->setChecked(true);
    w.chkTrigSerchClick();
    const int draws0 = w.drawCount();
    for (auto _ : state)
        waitOneScreen(w, [&] {
            w.btnPlayFinClick();  // also switches the search off
            w.ui().chkTrigSerch->setChecked(true);
            w.chkTrigSerchClick();
            w.btnRunStopClick();
        });
    if (w.running()) w.btnRunStopClick();
    state.counters["screens_per_s"] = benchmark::Counter(double(w.drawCount() - draws0), benchmark::Counter::kIsRate);
    w.close();
}
BENCHMARK(BM_SearchScreens)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
