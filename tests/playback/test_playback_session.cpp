// The playback session as a user drives it, on a logger file written here: 4,096 samples of a
// square wave on CH1 (128 samples at row 64, then 128 at row 192, period 256) and CH2 constant at
// the zero line (128). Range 0 is 80 mV over 256 rows (0.3125 mV a row), so CH1 swings ±64 rows
// = ±20 mV. Rising crossings at level 128 lie at samples 128 + 256k, falling ones at 256k.
#include "PlaybackFixtures.h"
#include "PlaybackSession.h"
#include "locale/TLocale.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnelta;
using namespace playbacktest;

namespace {

constexpr int kSamples = 4096;

QByteArray squareWave()
{
    QByteArray ch1, ch2;
    for (int i = 0; i < kSamples; ++i) {
        ch1 += char((i % 256) < 128 ? 64 : 192);
        ch2 += char(128);
    }
    return records(ch1, ch2);
}

// Records every frame and notice the session publishes.
struct RecordingView : IPlaybackView {
    void frameReady(const TPlaybackFrame& f) override
    {
        frames.push_back(f);
        if (f.hasSearchStep && f.searchStep.kind == TSearchStepResult::Found)
            found.push_back({f.searchStep.screenOffset, f.searchStep.crossingSample});
        if (f.drawn)
            drawn.push_back(f.screenOffset);
    }
    void notice(const char* id) override { notices.emplace_back(id); }
    std::vector<TPlaybackFrame> frames;
    std::vector<std::pair<int64_t, int64_t>> found;   // (screen, crossing sample)
    std::vector<int64_t> drawn;
    std::vector<std::string> notices;
};

TLocale& messages()
{
    static TLocale* l = [] {
        auto* t = new TLocale(TProgramKind::Analyzer);
        t->SetLangTable();
        return t;
    }();
    return *l;
}

class PlaybackSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("square.dat"));
        writeFile(m_path, DlHeader().bytes() + squareWave());
        m_session.addView(&m_view);
    }
    void openFile()
    {
        ASSERT_EQ(m_session.open(m_path).msgId, kAnaMsgNone);
        m_view = {};
    }
    // Ticks until the run ends (a bound keeps a fault from looping for ever).
    void runToEnd(int64_t budget = 0)
    {
        for (int i = 0; i < 10000 && m_session.running(); ++i)
            m_session.tick(budget);
        ASSERT_FALSE(m_session.running());
    }

    QTemporaryDir m_dir;
    QString m_path;
    TPlaybackSession m_session{&messages()};
    RecordingView m_view;
};

TEST_F(PlaybackSessionTest, OpenShowsTheFirstScreenWithItsHeaderAndMeasurements)
{
    m_session.setMeasureMenu(AnalyzerMeasureMenu::Both);
    ASSERT_EQ(m_session.open(m_path).msgId, kAnaMsgNone);
    const TPlaybackFrame& f = m_view.frames.back();
    EXPECT_TRUE(f.open);
    EXPECT_EQ(f.state, PlaybackRunState::Idle);
    EXPECT_EQ(f.screenOffset, 0);
    EXPECT_EQ(f.screen[0], 64);      // CH1 of sample 0
    EXPECT_EQ(f.screen[256], 192);   // CH1 of sample 128
    EXPECT_EQ(f.screen[1], 128);     // CH2
    EXPECT_EQ(f.header.lblSample, QStringLiteral("10us"));
    EXPECT_EQ(f.header.lblTimeDiv, QStringLiteral("500us/div"));
    const auto& ch1 = f.measurements.ch[0].labels;
    EXPECT_EQ(ch1[kAnaLblMax], QStringLiteral("20.00mV"));
    EXPECT_EQ(ch1[kAnaLblMin], QStringLiteral("-20.00mV"));
    EXPECT_EQ(ch1[kAnaLblPP], QStringLiteral("40.00mV"));
    EXPECT_EQ(ch1[kAnaLblMean], QStringLiteral("0.00mV"));
    EXPECT_EQ(f.measurements.ch[1].labels[kAnaLblPP], QStringLiteral("0.00mV"));
    EXPECT_EQ(f.searchedCountText, QStringLiteral("--"));
}

TEST_F(PlaybackSessionTest, RefusedOpenLeavesNothingOpen)
{
    const TRecordingOpenResult r = m_session.open(m_dir.filePath(QStringLiteral("missing.dat")));
    EXPECT_EQ(r.msgId, kAnaMsgNotFound);
    EXPECT_FALSE(m_session.isOpen());
    ASSERT_FALSE(m_view.frames.empty());
    EXPECT_FALSE(m_view.frames.back().open);
    m_session.runStop();
    EXPECT_EQ(m_session.state(), PlaybackRunState::Idle);
}

TEST_F(PlaybackSessionTest, AutoSearchFindsEveryCrossingOfTheEdgeThenEnds)
{
    // A fresh search from offset 0 takes crossings from sample 512 on; after each trigger the next
    // one starts at the screen shown + 4 bytes, so the next crossing is the next of its edge.
    struct Case { int edge; std::vector<std::pair<int64_t, int64_t>> firstTwo; size_t total; };
    const Case cases[] = {
        {kEdgeRise, {{256, 640}, {768, 896}}, 14},     // 640, 896, ..., 3968
        {kEdgeFall, {{0, 512}, {512, 768}}, 14},       // 512, 768, ..., 3840
        {kEdgeBoth, {{0, 512}, {256, 640}}, 28},       // 512, 640, 768, ..., 3968
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        openFile();
        m_session.setTriggerLevel(0, 128);
        m_session.setTriggerEdge(c.edge);
        m_session.setSearchOn(true);
        m_session.runStop();
        EXPECT_EQ(m_session.state(), PlaybackRunState::Searching);
        runToEnd();
        ASSERT_EQ(m_view.found.size(), c.total);
        EXPECT_EQ(m_view.found[0], c.firstTwo[0]);
        EXPECT_EQ(m_view.found[1], c.firstTwo[1]);
        EXPECT_EQ(m_view.notices, std::vector<std::string>{"MSGI0705"});
        EXPECT_TRUE(m_view.frames.back().searchEnded);
        EXPECT_EQ(m_view.frames.back().state, PlaybackRunState::Idle);
    }
}

TEST_F(PlaybackSessionTest, SearchInSmallBudgetsFindsTheSameTriggers)
{
    // A budget of one slice leaves most steps pending; the triggers are those of one long scan.
    openFile();
    m_session.setSearchOn(true);
    m_session.runStop();
    runToEnd(kTriggerScanSliceBytes);
    ASSERT_EQ(m_view.found.size(), 14u);
    EXPECT_EQ(m_view.found.back(), (std::pair<int64_t, int64_t>{2 * 3968 - 1024, 3968}));
}

TEST_F(PlaybackSessionTest, SingleModeStopsAtTheCounterLimit)
{
    openFile();
    m_session.setTriggerMode(kTrigModeSingle);
    EXPECT_EQ(m_session.applyCounterText(QStringLiteral("3")), QStringLiteral("3"));
    m_session.setSearchOn(true);
    m_session.runStop();
    runToEnd();
    ASSERT_EQ(m_view.found.size(), 3u);
    EXPECT_EQ(m_view.found[2], (std::pair<int64_t, int64_t>{1280, 1152}));
    const TPlaybackFrame& f = m_view.frames.back();
    EXPECT_TRUE(f.fixedHighlighted);
    EXPECT_EQ(f.searchedCountText, QStringLiteral("3"));
    EXPECT_TRUE(m_view.notices.empty());
    // Stopped on the screen of the third trigger + 4 bytes.
    EXPECT_EQ(f.offsetByte, 1284);
    EXPECT_EQ(f.state, PlaybackRunState::Idle);
}

TEST_F(PlaybackSessionTest, CancelledSearchEndsTheRun)
{
    openFile();
    m_session.setSearchOn(true);
    m_session.runStop();
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(m_session.tick(0, &cancel), PlaybackRunState::Idle);
    EXPECT_EQ(m_view.frames.back().searchStep.kind, TSearchStepResult::Cancelled);
    EXPECT_TRUE(m_view.found.empty());
}

TEST_F(PlaybackSessionTest, PlaybackStopsAfterTheStepOfTheNextTick)
{
    // Speed X 1 (2 bytes a step): the first step after the open shows screen 0 once more.
    openFile();
    m_session.runStop();
    EXPECT_EQ(m_session.state(), PlaybackRunState::Playing);
    m_session.tick();
    m_session.tick();
    m_session.runStop();
    EXPECT_EQ(m_session.state(), PlaybackRunState::Stopping);
    EXPECT_EQ(m_session.tick(), PlaybackRunState::Idle);
    EXPECT_EQ(m_view.drawn, (std::vector<int64_t>{0, 2, 4}));
    EXPECT_EQ(m_view.frames.back().offsetByte, 6);
    EXPECT_EQ(m_view.frames.back().sliderSelectionEnd, 1);   // floor(6 / (6,144 / 1,058))
}

TEST_F(PlaybackSessionTest, PlaybackToTheEndShowsTheLastFullScreen)
{
    // Speed X 1000 (2,000 bytes a step) over 8,192 bytes: at 8,000 less than a screen is left,
    // so the last full screen (8,192 - 2,048) is shown and the run ends.
    openFile();
    m_session.setSpeedIndex(5);
    m_session.runStop();
    runToEnd();
    EXPECT_EQ(m_view.drawn, (std::vector<int64_t>{0, 2000, 4000, 6000, 6144}));
    EXPECT_EQ(m_view.frames.back().offsetByte, 6144);
    EXPECT_EQ(m_view.frames.back().endMarkerColumn, std::optional<int>(1024));
}

TEST_F(PlaybackSessionTest, SliderAndReturnToStart)
{
    m_session.setMeasureMenu(AnalyzerMeasureMenu::CH1);
    openFile();
    // 6,144 bytes over 1,058 pixels: pixel 529 is byte 3,072.
    m_session.sliderMoved(529);
    EXPECT_EQ(m_view.drawn, (std::vector<int64_t>{3072}));
    EXPECT_EQ(m_view.frames.back().sliderSelectionEnd, 529);
    // The averages took only this screen (they started afresh at the open): AVG is its mean 0.
    EXPECT_EQ(m_view.frames.back().measurements.ch[0].labels[kAnaLblAvg], QStringLiteral("0.00mV"));
    EXPECT_TRUE(m_view.frames.back().measurements.ch[1].labels[kAnaLblMax].isEmpty());

    // A search run moved away; the return to start ends it, shows screen 0 with the search off.
    m_session.setSearchOn(true);
    m_session.runStop();
    m_session.tick();
    ASSERT_FALSE(m_view.found.empty());
    m_session.returnToStart();
    const TPlaybackFrame& f = m_view.frames.back();
    EXPECT_EQ(f.state, PlaybackRunState::Idle);
    EXPECT_FALSE(f.searchOn);
    EXPECT_EQ(f.screenOffset, 0);
    EXPECT_EQ(f.offsetByte, 0);
    EXPECT_EQ(f.sliderSelectionEnd, 0);
    EXPECT_EQ(f.searchedCountText, QStringLiteral("--"));
}

TEST_F(PlaybackSessionTest, FileCutShortEndsTheRunWithItsNotice)
{
    openFile();
    m_session.sliderMoved(529);   // screen 3,072 .. 5,119
    m_session.runStop();
    // Another program cuts the data area to 4,096 bytes under the session.
    ASSERT_TRUE(QFile::resize(m_path, DlHeader().bytes().size() + 4096));
    EXPECT_EQ(m_session.tick(), PlaybackRunState::Idle);
    EXPECT_EQ(m_view.notices, std::vector<std::string>{"MSGE0960"});
    // What is still there is shown; the records beyond the cut read as zeros.
    const TPlaybackFrame& f = m_view.frames.back();
    EXPECT_EQ(f.screenOffset, 3072);
    EXPECT_EQ(f.screen[1022], 192);   // CH1 of sample 2,047, the last one left: high
    EXPECT_EQ(f.screen[1024], 0);     // CH1 of sample 2,048, beyond the cut
}

TEST_F(PlaybackSessionTest, ShortFileOpensButDoesNotPlay)
{
    const QString p = m_dir.filePath(QStringLiteral("short.dat"));
    writeFile(p, DlHeader().bytes() + squareWave().left(kAnalyzerScreenBytes));
    const TRecordingOpenResult r = m_session.open(p);
    EXPECT_EQ(r.msgId, kAnaMsgNone);
    EXPECT_TRUE(r.shortData);
    EXPECT_FALSE(m_session.playable());
    m_session.runStop();
    EXPECT_EQ(m_session.state(), PlaybackRunState::Idle);
}

TEST_F(PlaybackSessionTest, FramesTellWhetherTheirScreenWasReadDuringTheRun)
{
    // The open's first screen and a slider move while idle are read outside a run; the SINGLE
    // search's one trigger is read while the run goes, though that step also ends the run.
    ASSERT_EQ(m_session.open(m_path).msgId, kAnaMsgNone);
    ASSERT_FALSE(m_view.drawn.empty());
    for (const TPlaybackFrame& f : m_view.frames)
        EXPECT_FALSE(f.drawnInRun);
    m_view = {};
    m_session.sliderMoved(100);
    ASSERT_EQ(m_view.drawn.size(), 1u);
    EXPECT_FALSE(m_view.frames.back().drawnInRun);
    m_session.returnToStart();
    m_session.setTriggerMode(kTrigModeSingle);
    m_session.applyCounterText(QStringLiteral("1"));
    m_session.setSearchOn(true);
    m_view = {};
    m_session.runStop();
    runToEnd();
    ASSERT_EQ(m_view.found.size(), 1u);
    int inRun = 0;
    for (const TPlaybackFrame& f : m_view.frames)
        if (f.drawn) {
            EXPECT_TRUE(f.drawnInRun);
            EXPECT_EQ(f.screenOffset, 256);   // the rising crossing at sample 640
            ++inRun;
        }
    EXPECT_EQ(inRun, 1);
    EXPECT_EQ(m_session.state(), PlaybackRunState::Idle);
}

TEST_F(PlaybackSessionTest, SearchPanelRefreshKeepsOnlyTheCountOfASingleSearchThatIsOn)
{
    // SINGLE with the limit 3 counts 3 triggers; a refresh of the panel then keeps "3" only while
    // the search is on and in SINGLE mode.
    struct Case { int mode; bool searchOn; const char* shown; };
    const Case cases[] = {
        {kTrigModeSingle, true, "3"},
        {kTrigModeSingle, false, "--"},
        {kTrigModeAuto, true, "--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        openFile();
        m_session.setTriggerMode(kTrigModeSingle);
        m_session.applyCounterText(QStringLiteral("3"));
        m_session.setSearchOn(true);
        m_session.runStop();
        runToEnd();
        ASSERT_EQ(m_session.search().searchedCountText(), QStringLiteral("3"));
        m_session.setTriggerMode(c.mode);
        m_session.setSearchOn(c.searchOn);
        m_session.refreshSearchPanel();
        EXPECT_EQ(m_view.frames.back().searchedCountText, QString::fromLatin1(c.shown));
    }
}

} // namespace
