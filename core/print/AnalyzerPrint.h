#pragma once
// The Data Analyzer's print capture as pure data: which windows become pages, and the monochrome
// form of each captured picture. The window captures its client areas into RGB buffers
// (widgets/output grabWindow), applies these rules and hands the pictures to the print preview.

#include "PrtPreviewState.h"
#include "Snapshot.h"

#include <cstdint>
#include <vector>

namespace varnelta {

// The pages of a print, in order (at most three): the main window always, then the FFT viewer
// (with its spectrogram strips) when it is showing, then the X-Y viewer when it is showing.
std::vector<TPrtSource> analyzerPrintPages(bool fftShowing, bool xyShowing);

// A rectangle of a captured picture in pixels (left, top inclusive).
struct TPixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool contains(int x, int y) const
    {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

// Grey level of a spectrogram colour: its place on the spectrogram's seven-segment colour scale
// (integer quotients, clamped to 0..255), so low levels print dark and high levels light.
uint8_t spectrogramGrey(uint8_t r, uint8_t g, uint8_t b);

// Where the rules of a page look.
struct TAnalyzerPrintAreas {
    // Main window: the status bar's first row (rows from it down print white) and the slider
    // area, where the slider's selection colour (51, 153, 255) prints light grey (224, 224, 224)
    // instead of nearly black.
    int statusBarTop = 1 << 30;
    TPixelRect sliderArea;
    // FFT viewer: the two spectrogram strips (Image1, Image2) and the colour scale
    // (ImageHeatmap).
    TPixelRect spectrogram[2];
    TPixelRect heatmap;
};

// The monochrome form of one captured page (colour picture in, grey picture out):
// - Main: inverted grey (toMonochrome) with the status bar white, the slider selection light grey;
// - FFT: strips by spectrogramGrey of their colours, the colour scale 255 - (row within it),
//   every other pixel inverted grey;
// - XY (and any other page): inverted grey.
void analyzerPrintMonochrome(TPrtSource page, TRgbImage& image, const TAnalyzerPrintAreas& areas);

} // namespace varnelta
