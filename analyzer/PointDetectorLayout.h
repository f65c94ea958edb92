// The Point Detector's form of the analyzer window's controls: its 1109 x 538 client area with the
// panels below the slider moved up, and the playback and trigger-search controls it never shows
// (one screen, nothing to play or search).
#pragma once

#include "AnalyzerWindowLayout.h"

namespace varnelta::analyzer {

// The client area resized and the lower panels moved up by the height of the time labels and
// the slider; the setting panel, status bar and tabs widened to the client area.
void layoutPointDetector(Form1Controls& c);
// The trigger-search panel, playback buttons, speed selector, slider, trigger knob, time labels
// and running-average captions and values hidden.
void hidePlaybackForPointDetector(Form1Controls& c);
// The playback controls disabled and the time labels and running-average values hidden (after
// every change of the file state).
void keepPlaybackOffForPointDetector(Form1Controls& c);

}  // namespace varnelta::analyzer
