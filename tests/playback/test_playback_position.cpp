/*
 * Drives a TPlaybackPosition by hand, with no file or window behind it, and checks the byte
 * offsets that result. Each test gives a data length to reset(), then calls step() with the
 * current slider position and reads back the screen to show. The first step after reset() shows
 * offset 0 and does not advance, so tests that play take that step before start(). While running,
 * a step reports the current offset and then moves on by the speed's bytes.
 */
#include "PlaybackPosition.h"

#include <gtest/gtest.h>

using namespace varnelta;

namespace {

TEST(PlaybackPosition, SpeedTableHasTheSelectorsTextsAndSteps)
{
    const char* texts[] = {"\xEF\xBC\xB8 1", "\xEF\xBC\xB8 10", "\xEF\xBC\xB8 50",
                           "\xEF\xBC\xB8 100", "\xEF\xBC\xB8 500", "\xEF\xBC\xB8 1000"};
    const int64_t bytes[] = {2, 20, 100, 200, 1000, 2000};
    for (int i = 0; i < kPlaybackSpeedCount; ++i) {
        EXPECT_EQ(QString::fromUtf8(kPlaybackSpeeds[static_cast<size_t>(i)].text),
                  QString::fromUtf8(texts[i]));
        EXPECT_EQ(kPlaybackSpeeds[static_cast<size_t>(i)].bytesPerStep, bytes[i]);
    }
    TPlaybackPosition pos;
    // Indexes outside 0..5 are clamped to the nearest end, not rejected or wrapped.
    pos.setSpeedIndex(9);
    EXPECT_EQ(pos.speedIndex(), 5);
    pos.setSpeedIndex(-1);
    EXPECT_EQ(pos.speedIndex(), 0);
}

// Four screens (8,192 bytes) at "X 1000": 0, 2000, 4000, 6000, then the last full screen 6144
// with the end marker at the right edge.
TEST(PlaybackPosition, PlaysToTheLastFullScreenAndStops)
{
    TPlaybackPosition pos;
    pos.reset(8192);
    pos.setSpeedIndex(5);
    TPlaybackStep s = pos.step(0);   // first screen: no advance
    EXPECT_EQ(s.screenOffset, 0);
    EXPECT_EQ(pos.offsetByte(), 0);
    EXPECT_FALSE(pos.start());
    std::vector<int64_t> shown;
    int slider = 0;
    // Nothing calls stop() in this loop: the step that shows the last full screen must end the run
    // itself. The slider position is fed back as a widget would do it, and a negative one leaves
    // the slider where it is.
    while (pos.running()) {
        s = pos.step(slider);
        shown.push_back(s.screenOffset);
        if (s.sliderPosition >= 0)
            slider = s.sliderPosition;
    }
    EXPECT_EQ(shown, (std::vector<int64_t>{0, 2000, 4000, 6000, 6144}));
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(pos.stop(), 6144);
    EXPECT_EQ(pos.endMarkerColumn(), 1024);
    // The run reached the end of the file: the next start clears the running averages.
    EXPECT_TRUE(pos.filePlayEnd());
    EXPECT_TRUE(pos.start());
    EXPECT_FALSE(pos.filePlayEnd());
}

TEST(PlaybackPosition, StopDuringPlaybackHoldsTheNextStepsScreen)
{
    TPlaybackPosition pos;
    pos.reset(100000);
    pos.setSpeedIndex(3);   // 200 bytes
    pos.step(0);
    pos.start();
    pos.step(0);
    const TPlaybackStep s = pos.step(0);
    EXPECT_EQ(s.screenOffset, 200);
    // The steps showed 0 and 200, and the second had already advanced to 400, so stop() returns
    // one step past the screen last shown.
    EXPECT_EQ(pos.stop(), 400);
    EXPECT_FALSE(pos.running());
    EXPECT_FALSE(pos.filePlayEnd());
}

TEST(PlaybackPosition, SliderMovesLoadWithoutAdvancingAndRoundDownToEven)
{
    TPlaybackPosition pos;
    // Only the bytes beyond one screen are spread over the 1,058 pixels: (5222 - 2048) / 1058 = 3.
    pos.reset(2048 + 1058 * 3);   // 3 bytes per slider pixel
    EXPECT_DOUBLE_EQ(pos.byteOfTrack(), 3.0);
    // A sample is a pair of bytes, one per channel, so an odd offset would swap the channels.
    EXPECT_EQ(pos.offsetForSlider(1), 2);   // 3 rounds down to even
    EXPECT_EQ(pos.offsetForSlider(10), 30);
    EXPECT_EQ(pos.offsetForSlider(1058), 1058 * 3);
    EXPECT_EQ(pos.sliderForOffset(30), 10);
    pos.step(0);
    pos.setSpeedIndex(5);
    pos.sliderMoved(10);
    EXPECT_TRUE(pos.sliderMovePending());
    TPlaybackStep s = pos.step(10);
    EXPECT_EQ(s.screenOffset, 30);
    EXPECT_EQ(pos.offsetByte(), 30);   // no advance
    EXPECT_FALSE(pos.sliderMovePending());
    // The slider at its right end shows the last screen and marks the end of the file.
    pos.sliderMoved(1058);
    s = pos.step(1058);
    EXPECT_EQ(s.screenOffset, 1058 * 3);
    EXPECT_TRUE(s.fileEof);
}

TEST(PlaybackPosition, ReturnToStartShowsTheFirstScreen)
{
    TPlaybackPosition pos;
    pos.reset(50000);
    pos.setSpeedIndex(5);
    pos.step(0);
    pos.start();
    pos.step(0);
    pos.step(0);
    // The two running steps left the offset at 4000.
    pos.returnToStart();
    EXPECT_FALSE(pos.running());
    const TPlaybackStep s = pos.step(0);
    EXPECT_EQ(s.screenOffset, 0);
    EXPECT_EQ(pos.offsetByte(), 0);
}

TEST(PlaybackPosition, EndMarkerPointsAtTheColumnWhereTheDataEnds)
{
    TPlaybackPosition pos;
    pos.reset(5000);
    EXPECT_FALSE(pos.endMarkerColumn().has_value());
    pos.setOffsetByte(4000);
    // Two bytes make a column: (5000 - 4000) / 2 = 500.
    EXPECT_EQ(pos.endMarkerColumn(), 500);
    pos.setOffsetByte(5000);
    EXPECT_EQ(pos.endMarkerColumn(), 1024);
}

TEST(PlaybackPosition, OneScreenFileShowsItsOnlyScreen)
{
    TPlaybackPosition pos;
    pos.reset(1000);
    // 1000 bytes leave nothing to scroll over, so the ratio falls back to 1 instead of going
    // negative.
    EXPECT_DOUBLE_EQ(pos.byteOfTrack(), 1.0);
    pos.step(0);
    pos.start();
    const TPlaybackStep s = pos.step(0);
    EXPECT_EQ(s.screenOffset, 0);
}

TEST(PlaybackPosition, OffsetsBeyondTwoGigabytesMapExactly)
{
    const int64_t length = (int64_t{1} << 32) + 123456;   // even, past INT32_MAX and UINT32_MAX
    TPlaybackPosition pos;
    pos.reset(length);
    EXPECT_EQ(pos.offsetForSlider(1058), length - 2048);
    EXPECT_EQ(pos.sliderForOffset(length - 2048), 1058);
    // Half way: floor(529 × (length - 2048) / 1058), even.
    EXPECT_EQ(pos.offsetForSlider(529), (length - 2048) / 2 & ~int64_t{1});
    pos.setSpeedIndex(5);
    pos.sliderMoved(1057);
    // Uses up the pending slider move without advancing, so the first running step below still
    // shows that position.
    pos.step(1057);
    pos.start();
    const TPlaybackStep s = pos.step(1057);
    EXPECT_GT(s.screenOffset, int64_t{1} << 31);
    EXPECT_EQ(s.screenOffset % 2, 0);
}

} // namespace
