/*
 * Decides which windows an analyzer print contains and turns each captured picture grey in place.
 * analyzerPrintMonochrome() picks the rule by page: the main and FFT pages have special areas,
 * given in the picture's own pixels, and any other page is inverted whole.
 */
#include "AnalyzerPrint.h"

#include <algorithm>

namespace varnelta {

std::vector<TPrtSource> analyzerPrintPages(bool fftShowing, bool xyShowing)
{
    // The analyzer's FFT viewer carries the spectrogram strips: there is no spectrogram window.
    return prtPageSources(fftShowing, false, xyShowing);
}

// The order of the tests decides where they overlap. White (255, 255, 255) stops at the fourth and
// gives 255 / 7 + 214 = 250, though the fifth would match too and give 219. Orange (255, 128, 0)
// takes the second: 128 / 7 + 146 = 164.
uint8_t spectrogramGrey(uint8_t r, uint8_t g, uint8_t b)
{
    int level;
    if (b == 0 && g == 255)
        level = r / 7 + 110;
    else if (b == 0 && r == 255)
        level = (256 - g) / 7 + 146;
    else if (b == 255 && r != 255)
        level = g / 7 + 37;
    else if (b == 255)
        level = g / 7 + 214;
    else if (b > 0 && r == 255)
        level = b / 7 + 183;
    else if (b > 0 && g == 255)
        level = (256 - b) / 7 + 74;
    else
        level = b / 7;
    return static_cast<uint8_t>(std::clamp(level, 0, 255));
}

namespace {

constexpr uint8_t kSliderSelection[3] = {51, 153, 255};  // inverted: (204, 102, 0)
constexpr uint8_t kSliderSelectionGrey = 224;

void setGrey(uint8_t* p, int grey)
{
    p[0] = p[1] = p[2] = static_cast<uint8_t>(grey);
}

void mainMonochrome(TRgbImage& image, const TAnalyzerPrintAreas& areas)
{
    // The selection is collected before toMonochrome(), which destroys the colour it is recognised
    // by; only exact matches count.
    std::vector<std::pair<int, int>> selection;
    for (int y = std::max(0, areas.sliderArea.top);
         y < std::min(image.height, areas.sliderArea.top + areas.sliderArea.height); ++y)
        for (int x = std::max(0, areas.sliderArea.left);
             x < std::min(image.width, areas.sliderArea.left + areas.sliderArea.width); ++x)
            if (std::equal(kSliderSelection, kSliderSelection + 3, image.pixel(x, y)))
                selection.emplace_back(x, y);
    toMonochrome(image, areas.statusBarTop);
    for (const auto& [x, y] : selection)
        if (y < areas.statusBarTop)
            setGrey(image.pixel(x, y), kSliderSelectionGrey);
}

void fftMonochrome(TRgbImage& image, const TAnalyzerPrintAreas& areas)
{
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.pixel(x, y);
            // The heatmap's top row prints 255 and the row 100 below it 155; from row 255 on the
            // value stays 0.
            if (areas.spectrogram[0].contains(x, y) || areas.spectrogram[1].contains(x, y))
                setGrey(p, spectrogramGrey(p[0], p[1], p[2]));
            else if (areas.heatmap.contains(x, y))
                setGrey(p, std::clamp(255 - (y - areas.heatmap.top), 0, 255));
            else
                setGrey(p, 255 - std::max({p[0], p[1], p[2]}));
        }
    }
}

} // namespace

void analyzerPrintMonochrome(TPrtSource page, TRgbImage& image, const TAnalyzerPrintAreas& areas)
{
    switch (page) {
    case TPrtSource::Main:
        mainMonochrome(image, areas);
        return;
    case TPrtSource::FFT:
        fftMonochrome(image, areas);
        return;
    default:
        toMonochrome(image, image.height);
        return;
    }
}

} // namespace varnelta
