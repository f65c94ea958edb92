#pragma once
// Where playback stands in a recording: the position of the next screen to read, the screen on
// display, the speed (samples per step), the position slider and the end-of-file marker. Plain
// state with methods and no timer: the window calls step() from its own timer (or loop), reads
// the screen at the offset the step returns and draws it.

#include "AnalyzerTexts.h"

#include <array>
#include <cstdint>
#include <optional>

namespace varnelta {

// The speed selector cmbSpeed: texts and bytes per step (one record is 2 bytes).
struct TPlaybackSpeed {
    const char* text;       // "Ｘ 1" .. "Ｘ 1000" (full-width X, a blank)
    int64_t bytesPerStep;   // 2 .. 2000
    int samplesPerStep;     // 1 .. 1000
};
inline constexpr int kPlaybackSpeedCount = 6;
extern const std::array<TPlaybackSpeed, kPlaybackSpeedCount> kPlaybackSpeeds;

// Width of the position slider TrackBar1 in pixels: its range is 0 .. this.
inline constexpr int kPlaybackSliderWidth = 1058;

// What one step did.
struct TPlaybackStep {
    int64_t screenOffset = 0;   // the screen to read and draw (readScreen at this offset)
    bool draw = false;          // false: nothing is read or drawn in this step
    bool stopped = false;       // playback stopped in this step (end of data reached)
    bool fileEof = false;       // the slider's right end was reached (bFileEof)
    // Still running after the step: the slider's position and selection end go here (the
    // program moves the slider; its handler must not read again). -1: leave the slider alone.
    int sliderPosition = -1;
};

class TPlaybackPosition {
public:
    // A new recording of dataLength bytes (even): position 0, stopped, first screen pending.
    void reset(int64_t dataLength);
    int64_t dataLength() const { return m_dataLength; }

    // Speed index 0-5 (clamped) and the bytes one step advances at that speed.
    void setSpeedIndex(int index);
    int speedIndex() const { return m_speedIdx; }
    int64_t speedBytes() const { return kPlaybackSpeeds[m_speedIdx].bytesPerStep; }

    // OffsetByte: where the next read starts; OffsetByteCurr: the value after the last step, the
    // position playback returns to when it stops.
    int64_t offsetByte() const { return m_offsetByte; }
    int64_t offsetByteCurr() const { return m_offsetByteCurr; }
    void setOffsetByte(int64_t offset);        // clamped to 0 .. data length, made even
    void setOffsetByteCurr(int64_t offset);    // the same rules

    // Running state (bRepeatStop false while running).
    bool running() const { return m_running; }
    // Start: true when the last run reached the end of the file, so the running averages must be
    // cleared first (the mark is consumed).
    bool start();
    // Stop: OffsetByte returns to OffsetByteCurr (the caller reads and shows the screen there);
    // a run that reached the end of the file marks filePlayEnd(). Returns OffsetByte.
    int64_t stop();

    // One playback step (no trigger search): reads at OffsetByte and advances by the speed, or by
    // nothing for the first screen of a file or when a slider move is pending; at the end of the
    // data shows the last full screen and stops. sliderPosition is the slider's current position
    // (at its right end the step shows the last screen, sets fileEof and stops). A step that
    // stopped playback is followed by stop(), as every run ends.
    TPlaybackStep step(int sliderPosition);

    // Return to start (and the first-screen load of an open): stopped, OffsetByte 0, first screen
    // pending (the next step shows screen 0 without advancing).
    void returnToStart();

    // Slider: bytes per slider pixel ((data length - 2048) / 1058; 1.0 for one screen or less).
    double byteOfTrack() const;
    // Offset of a slider position: floor(position × byteOfTrack), made even.
    int64_t offsetForSlider(int position) const;
    // Slider position (and selection end) of an offset: floor(offset / byteOfTrack), 0..1058.
    int sliderForOffset(int64_t offset) const;
    // A user move of the slider: OffsetByte = the position's offset, and the next step reads
    // there without advancing. While stopped the caller runs one step at once to show it.
    void sliderMoved(int position);
    bool sliderMovePending() const { return m_fileReadMode; }

    // End-of-file marker: the column (right end of the text " File End =>") where the data ends
    // when at most one screen is left from OffsetByte; 1024 when nothing is left. No value while
    // more than one screen is left.
    std::optional<int> endMarkerColumn() const;
    static constexpr const char* kEndMarkerText = " File End =>";

    // End of data reached by the last run (m_bFilePlayEnd): the next start clears the running
    // averages first.
    bool filePlayEnd() const { return m_filePlayEnd; }
    void clearFilePlayEnd() { m_filePlayEnd = false; }
    bool fileEof() const { return m_fileEof; }
    // The trigger search reached the end of the data (bFileEof).
    void setFileEof(bool eof) { m_fileEof = eof; }

private:
    int64_t m_dataLength = 0;
    int64_t m_offsetByte = 0;
    int64_t m_offsetByteCurr = 0;
    int m_speedIdx = 0;
    bool m_running = false;
    bool m_firstScreen = true;   // Status 2: the next step does not advance
    bool m_fileReadMode = false; // a slider move is pending: the next step does not advance
    bool m_fileEof = false;
    bool m_filePlayEnd = false;
};

} // namespace varnelta
