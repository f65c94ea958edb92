/*
 * Turns live widgets into RGB pictures and hands writeSnapshotFiles a callback that renders one
 * window per call. The choice of windows, the file names and the writing stay with that function,
 * while this code supplies the pixels, the first row of the status bar and a question about
 * replacing files.
 */
#include "SnapshotCapture.h"

#include "UiServices.h"
#include "locale/MsgIds.h"

#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstring>

namespace varnelta {

TRgbImage grabWindow(QWidget* window)
{
    if (!window)
        return {};
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // Copied row by row because QImage pads each scan line to a multiple of four bytes: a picture
    // 101 pixels wide has 303 bytes of colour in a 304-byte line, so one block copy would skew it.
    TRgbImage out(image.width(), image.height());
    const size_t rowBytes = static_cast<size_t>(image.width()) * 3;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.pixel(0, y), image.constScanLine(y), rowBytes);
    return out;
}

TOutputResult CaptureSnapshot(const QString& path, const TtblSubWChk& choice,
                              const TSnapshotWindows& windows, const ConfirmReplace& confirm)
{
    const auto windowOf = [&](SnapWindow w) -> QWidget* {
        switch (w) {
        case SnapWindow::Main: return windows.main;
        case SnapWindow::FFT: return windows.fft;
        case SnapWindow::Spectro: return windows.spectro;
        case SnapWindow::XY: return windows.xy;
        }
        return nullptr;
    };
    // A null window and a failed rendering both arrive here as an empty picture and are reported
    // as nullopt.
    const SnapshotCapture capture = [&](SnapWindow w) -> std::optional<TRgbImage> {
        TRgbImage image = grabWindow(windowOf(w));
        if (image.width <= 0 || image.height <= 0)
            return std::nullopt;
        return image;
    };
    // The status bar's rows in picture pixels (a high-density screen renders more pixels).
    int statusTop = 1 << 30;
    // A main window 800 high with a bar of 20 at ratio 1.5 gives row 1170. Without a main window
    // or status bar the start value stays, far below the last row of a picture.
    if (windows.main && windows.statusBar && windows.main->height() > 0) {
        const double scale = windows.main->devicePixelRatioF();
        statusTop = static_cast<int>((windows.main->height() - windows.statusBar->height()) * scale);
    }
    return writeSnapshotFiles(path, choice, capture, statusTop, confirm);
}

ConfirmReplace confirmReplaceBy(const TMessageBoxes& boxes)
{
    // The boxes are captured by value because the returned function is called after this one has
    // ended.
    return [boxes](const QStringList& existing) {
        QStringList names;
        for (const QString& p : existing)
            names.append(QFileInfo(p).fileName());
        const QString text = boxes.text(MsgIds::SnapshotReplaceQuestion).arg(names.join(QStringLiteral(", ")));
        return boxes.ui().message(MsgIcon::Question, boxes.caption(), text, MsgButtons::YesNo, MsgAnswer::No)
               == MsgAnswer::Yes;
    };
}

} // namespace varnelta
