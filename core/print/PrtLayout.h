#pragma once
// The printed report: one A4 portrait page per captured window with a header band, the captured
// image, a framed comment block of TProMemo's line count and a footer line with the page number
// and the time. Coordinates are tenths of a millimetre from the top left corner of the printable
// area (W wide, P high); the right edge of every band is Q = W - 150.
//
// Fit. The report's own arithmetic puts the page-1 image across the full width with a bottom at
// round(Q x height / width), which stretches the image, and a frame of 35 text lines of 71 under
// it: header, gaps, frame and footer alone take 3050 - more than the 2970 of an A4 sheet - so the
// footer falls off the page for any main window. Here the page is first laid out in those units
// with the image at its own aspect ratio across the band (150 .. Q), then, when the whole (down
// to the bottom of the footer text) is taller than the printable height, every vertical position
// and the text height are scaled by s = P / total, and the image by s in both directions (its
// aspect ratio kept, left edge at 150). The order of the bands, the horizontal margins and the
// vertical proportions stay; s = 1 when everything fits. Later pages share page 1's frame and
// footer and show their image with page 1's image height at their own aspect ratio (narrowed to
// the band when wider).

#include <QDateTime>
#include <QString>

#include <vector>

namespace varnelta {

// A rectangle in tenths of a millimetre: left/top inclusive, right/bottom the far edges.
struct TPrtRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const TPrtRect&) const = default;
};

// One page source (a captured window): its client size in pixels and the same in tenths of a
// millimetre at 96 dots per inch.
struct TPrtInfo {
    int iptWidth = 0;
    int iptHeight = 0;
    int immWidth = 0;
    int immHeight = 0;
    bool WndShowing = false;

    // A shown window of w x h pixels: immWidth = round(w x 254 / 96), likewise immHeight.
    static TPrtInfo fromPixels(int w, int h);
};

constexpr int kPrtLeft = 150;        // left margin; the right edge is W - kPrtLeft
constexpr int kPrtHeaderBottom = 190;
constexpr int kPrtImageTop = 200;
constexpr int kPrtLineIndent = 60;   // TProMemo's m_MetaLMargin: comment lines' extra indent
constexpr int kPrtMaxLines = 34;     // TProMemo's FMaxLines by default

// Text height H = round(20 x 254 / 72) = 71 and header height h = round(20 x 254 / 96) = 53.
int prtTextHeight();
int prtHeaderHeight();

struct TPrtPageLayout {
    double scale = 1.0;          // s of the fit (1: the page's own arithmetic fits)
    int textHeight = 0;          // H after the fit: font height and line pitch
    TPrtRect header;             // the header image, stretched
    TPrtRect image;              // the captured image, its aspect ratio kept
    TPrtRect frame;              // the comment frame (grey, 4 wide)
    std::vector<TPrtRect> lines; // the comment lines 0 .. maxLines - 1
    int footerY = 0;             // the footer line (blue, 4 wide) from kPrtLeft to the right edge
    TPrtRect footerText;         // "Page%d: yyyy/MM/dd hh:mm:ss"
};

// The layout of one page on a printable area of width x height (tenths of a millimetre).
// first: the page-1 window (it decides the image height and thus the frame); page: the window of
// this page (first itself on page 1). maxLines: the comment line limit (0: none - treated as the
// default 34 for the frame). Sizes of 0 give an empty image at the top of the image band.
TPrtPageLayout prtPageLayout(int width, int height, const TPrtInfo& first, const TPrtInfo& page,
                             int maxLines = kPrtMaxLines);

// "Page%d: " and the time as "yyyy/MM/dd hh:mm:ss".
QString prtFooterText(int page, const QDateTime& now);
// The print job's title: the time as "yyyyMMddhhmmss".
QString prtJobTitle(const QDateTime& now);

} // namespace varnelta
