#pragma once
// The Point Detector's print: one page, a single picture holding the main window's client area
// at (0, 0), the FFT viewer's at (0, 600) and the X-Y viewer's, shrunk by 200 pixels each way,
// at (780, 600) beside the FFT viewer or at (0, 600) without it. The window grabs the client
// areas; the placement, the shrinking, the monochrome form and the print size are here.

#include "AnalyzerPrint.h"

#include <optional>
#include <vector>

namespace varnelta {

inline constexpr int kPdPrintViewersTop = 600;     // top of the viewers in the page picture
inline constexpr int kPdPrintXYBesideFft = 780;    // left of the X-Y picture beside the FFT viewer
inline constexpr int kPdPrintXYShrink = 200;       // the X-Y picture loses this much each way
inline constexpr int kPdPreviewImageHeight = 750;  // height of the preview's page image

// Width and height of a client area in pixels.
struct TPixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const TPixelSize&) const = default;
};

// One captured window on the page: where it goes and the size it is drawn at.
struct TPdPrintPart {
    TPrtSource source = TPrtSource::Main;
    TPixelRect target;
};

struct TPdPrintPage {
    TPixelSize size;                    // the page picture in pixels
    TPixelSize printSize;               // in tenths of a millimetre: round(pixels x 254 / 96)
    std::vector<TPdPrintPart> parts;    // main, then FFT viewer, then X-Y viewer (when showing)
};

// The page for the windows showing (main always; a viewer's size when it is showing). The page
// is as wide as the main client area and as high as the preview's page image, and grows where a
// viewer would otherwise be cut off, so every captured window prints whole.
TPdPrintPage pointDetectorPrintPage(TPixelSize mainClient, std::optional<TPixelSize> fftClient,
                                    std::optional<TPixelSize> xyClient);

// An area-averaging (half-tone) shrink of a picture to width x height (each at least 1).
TRgbImage shrinkPicture(const TRgbImage& src, int width, int height);

// The page picture: white, each captured picture drawn into its part (the X-Y picture shrunk to
// its target); with mono every part takes the monochrome rule of its page kind first (main:
// rows from areas.statusBarTop down white). pictures are in the order of page.parts.
TRgbImage composePointDetectorPage(const TPdPrintPage& page, const std::vector<TRgbImage>& pictures,
                                   bool mono, const TAnalyzerPrintAreas& mainAreas);

} // namespace varnelta
