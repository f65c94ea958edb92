#pragma once
// Snapshot pictures: which windows are written under which names, the monochrome form for
// printing on paper, and the writing of the whole set. The windows supply the pictures (captured
// from the widgets themselves, so nothing depends on what the screen shows).

#include "JpegWriter.h"
#include "OutputResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace varnelta {

// The snapshot dialog's choices: capture the FFT viewer, the X-Y view, the spectrogram; write
// monochrome pictures. All false at first; they persist between openings of the dialog.
struct TtblSubWChk {
    bool fft = false;
    bool xy = false;
    bool spectro = false;
    bool inverse = false;

    bool operator==(const TtblSubWChk&) const = default;
};

enum class SnapWindow { Main, FFT, Spectro, XY };

// A picture that owns its pixels: 3 bytes per pixel (red, green, blue), rows without padding.
struct TRgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;   // width x height x 3 bytes

    TRgbImage() = default;
    TRgbImage(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
    TRgbPicture picture() const { return {rgb.data(), width, height, 3 * width}; }
    uint8_t* pixel(int x, int y) { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
    const uint8_t* pixel(int x, int y) const
    {
        return rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    }
};

// The monochrome form: every component c becomes 255 - c, then each pixel becomes the grey whose
// three components equal the smallest of its three inverted components; rows from whiteFromRow
// to the bottom (the main window's status bar) become white. The black screen background thus
// prints white and the coloured traces dark. A whiteFromRow at or beyond the height whitens
// nothing.
void toMonochrome(TRgbImage& image, int whiteFromRow);

// The name of a companion picture: the folder of path, then prefix and the file name of path
// ("fft_", "s_", "xy_").
QString snapshotCompanionPath(const QString& path, const QString& prefix);

struct TSnapshotTarget {
    SnapWindow window;
    QString path;
};

// The pictures a snapshot writes, in order: the main window under path; the FFT viewer ("fft_")
// when chosen, else the spectrogram ("s_") when chosen (only one of them is ever open); the X-Y
// view ("xy_") when chosen.
QList<TSnapshotTarget> snapshotTargets(const QString& path, const TtblSubWChk& choice);

// Captures one window (in colour); nullopt when it cannot be captured.
using SnapshotCapture = std::function<std::optional<TRgbImage>(SnapWindow)>;
// Asked once, before anything is written, with the companion files that already exist; true
// replaces them. (The main picture's name comes from a save dialog that has asked already.)
using ConfirmReplace = std::function<bool(const QStringList& existing)>;

// Writes the pictures of snapshotTargets(path, choice), each to a temporary file renamed into
// place. Existing companion files are replaced only when confirmReplace agrees (no callback: they
// are never replaced) - otherwise nothing is written and the result is Cancelled. In monochrome
// mode the main picture's rows from mainStatusBarTop down become white. The first picture that
// cannot be captured or written ends the set with WriteFailed (its path and the reason in the
// result); pictures already written stay. Written when every picture is in place (path: the main
// picture). The completion message (MSGI0101) is the caller's to show on Written only.
TOutputResult writeSnapshotFiles(const QString& path, const TtblSubWChk& choice,
                                 const SnapshotCapture& capture, int mainStatusBarTop,
                                 const ConfirmReplace& confirmReplace = {});

} // namespace varnelta
