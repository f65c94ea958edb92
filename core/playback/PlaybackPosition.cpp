/*
 * Keeps the byte offset of the next screen and converts it to and from slider pixels. step() hands
 * back the offset to read and then moves on, start() and stop() bracket a run, and sliderMoved()
 * or returnToStart() arm a step that does not advance. Offsets stay even and within the data, so a
 * screen begins on a whole record.
 */
#include "PlaybackPosition.h"

#include <algorithm>

namespace varnelta {

// step() adds bytesPerStep without rounding, so each entry must be even.
const std::array<TPlaybackSpeed, kPlaybackSpeedCount> kPlaybackSpeeds = {{
    {"\uFF38 1", 2, 1},
    {"\uFF38 10", 20, 10},
    {"\uFF38 50", 100, 50},
    {"\uFF38 100", 200, 100},
    {"\uFF38 500", 1000, 500},
    {"\uFF38 1000", 2000, 1000},
}};

namespace {
int64_t evenWithin(int64_t offset, int64_t length)
{
    const int64_t o = std::clamp<int64_t>(offset, 0, std::max<int64_t>(length, 0));
    return o & ~int64_t{1};
}
} // namespace

void TPlaybackPosition::reset(int64_t dataLength)
{
    // Assigning a fresh object drops the old marks and arms the first screen again; only the speed
    // survives.
    const int speed = m_speedIdx;
    *this = TPlaybackPosition();
    m_speedIdx = speed;
    m_dataLength = std::max<int64_t>(dataLength, 0) & ~int64_t{1};
}

void TPlaybackPosition::setSpeedIndex(int index)
{
    m_speedIdx = std::clamp(index, 0, kPlaybackSpeedCount - 1);
}

void TPlaybackPosition::setOffsetByte(int64_t offset)
{
    m_offsetByte = evenWithin(offset, m_dataLength);
}

void TPlaybackPosition::setOffsetByteCurr(int64_t offset)
{
    m_offsetByteCurr = evenWithin(offset, m_dataLength);
}

bool TPlaybackPosition::start()
{
    m_running = true;
    const bool clearAverages = m_filePlayEnd;
    m_filePlayEnd = false;
    return clearAverages;
}

int64_t TPlaybackPosition::stop()
{
    if (m_fileEof)
        m_filePlayEnd = true;
    m_running = false;
    // A slider move made since the last step changed m_offsetByte alone, so this undoes it.
    m_offsetByte = m_offsetByteCurr;
    return m_offsetByte;
}

TPlaybackStep TPlaybackPosition::step(int sliderPosition)
{
    TPlaybackStep r;
    const int64_t advance = (m_firstScreen || m_fileReadMode) ? 0 : speedBytes();
    const int64_t lastScreen = std::max<int64_t>(m_dataLength - kAnalyzerScreenBytes, 0);
    const bool wasRunning = m_running;

    // With 10000 bytes the last full screen starts at 7952. At offset 6000 and 2000 bytes per
    // step, this branch returns 6000 and moves to 8000; the next step finds only 2000 bytes left
    // and falls back to 7952. Data of one screen or less stays in this branch.
    if (m_dataLength - m_offsetByte >= kAnalyzerScreenBytes || m_dataLength <= kAnalyzerScreenBytes) {
        r.screenOffset = m_offsetByte;
        m_offsetByte = std::min(m_offsetByte + advance, m_dataLength);
        m_fileEof = false;
    } else {
        // The end of the data lies inside this screen: show the last full screen and stop.
        m_offsetByte = lastScreen;
        r.screenOffset = lastScreen;
        m_running = false;
        r.stopped = wasRunning;
    }
    if (sliderPosition >= kPlaybackSliderWidth) {
        m_offsetByte = lastScreen;
        r.screenOffset = lastScreen;
        m_fileEof = true;
        r.fileEof = true;
        // The branch above may have cleared m_running already, so its result is kept.
        r.stopped = r.stopped || m_running;
        m_running = false;
    }
    m_offsetByteCurr = m_offsetByte;
    r.draw = true;
    if (m_running)
        r.sliderPosition = sliderForOffset(m_offsetByte);
    m_firstScreen = false;
    m_fileReadMode = false;
    return r;
}

void TPlaybackPosition::returnToStart()
{
    m_running = false;
    m_offsetByte = 0;
    m_offsetByteCurr = 0;
    m_fileEof = false;
    m_firstScreen = true;
    m_fileReadMode = false;
}

double TPlaybackPosition::byteOfTrack() const
{
    if (m_dataLength <= kAnalyzerScreenBytes)
        return 1.0;
    return static_cast<double>(m_dataLength - kAnalyzerScreenBytes) / kPlaybackSliderWidth;
}

// Both mappings are computed in integers: floor(p × (length - 2048) / 1058) is exact for any
// 64-bit length, where the double ByteOfTrack could round the right end one record short.
int64_t TPlaybackPosition::offsetForSlider(int position) const
{
    const int64_t p = std::clamp(position, 0, kPlaybackSliderWidth);
    const int64_t span = m_dataLength - kAnalyzerScreenBytes;
    // With 10000 bytes the span is 7952: pixel 529 gives 3976, and pixel 1 gives 7, made 6, which
    // sliderForOffset() maps back to pixel 0.
    const int64_t offset = span > 0 ? p * span / kPlaybackSliderWidth : p;
    return evenWithin(offset, m_dataLength);
}

int TPlaybackPosition::sliderForOffset(int64_t offset) const
{
    const int64_t o = std::max<int64_t>(offset, 0);
    const int64_t span = m_dataLength - kAnalyzerScreenBytes;
    // Offsets past the last full screen, which a step can leave behind, pin the slider to its
    // right end.
    const int64_t p = span > 0 ? (o >= span ? kPlaybackSliderWidth : o * kPlaybackSliderWidth / span) : o;
    return static_cast<int>(std::min<int64_t>(p, kPlaybackSliderWidth));
}

void TPlaybackPosition::sliderMoved(int position)
{
    m_fileReadMode = true;
    m_offsetByte = offsetForSlider(position);
}

std::optional<int> TPlaybackPosition::endMarkerColumn() const
{
    const int64_t left = m_dataLength - m_offsetByte;
    if (left > kAnalyzerScreenBytes)
        return std::nullopt;
    if (left <= 0)
        return kAnalyzerScreenSamples;
    // Two bytes fill one column: 48 bytes left give column 24.
    return static_cast<int>(left / 2);
}

} // namespace varnelta
