/*
 * Turns the dialog's choices into an ordered list of target files, then captures, optionally
 * converts and writes them one by one. Existing companions are settled before the first capture,
 * so a refusal leaves the disk untouched. A later failure stops the loop at that picture.
 */
#include "Snapshot.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace varnelta {

void toMonochrome(TRgbImage& image, int whiteFromRow)
{
    for (int y = 0; y < image.height; ++y) {
        const bool white = y >= whiteFromRow;
        for (int x = 0; x < image.width; ++x) {
            // A pixel of 0, 200, 80 has its maximum at 200 and becomes 55 in all three components.
            uint8_t* p = image.pixel(x, y);
            // min(255 - r, 255 - g, 255 - b) = 255 - max(r, g, b)
            const uint8_t grey =
                white ? 255 : static_cast<uint8_t>(255 - std::max({p[0], p[1], p[2]}));
            p[0] = p[1] = p[2] = grey;
        }
    }
}

QString snapshotCompanionPath(const QString& path, const QString& prefix)
{
    const QFileInfo info(path);
    // With fft_ as prefix, shots/a.jpg gives shots/fft_a.jpg.
    return info.dir().filePath(prefix + info.fileName());
}

QList<TSnapshotTarget> snapshotTargets(const QString& path, const TtblSubWChk& choice)
{
    QList<TSnapshotTarget> t{{SnapWindow::Main, path}};
    if (choice.fft)
        t.append({SnapWindow::FFT, snapshotCompanionPath(path, QStringLiteral("fft_"))});
    else if (choice.spectro)
        t.append({SnapWindow::Spectro, snapshotCompanionPath(path, QStringLiteral("s_"))});
    if (choice.xy)
        t.append({SnapWindow::XY, snapshotCompanionPath(path, QStringLiteral("xy_"))});
    return t;
}

TOutputResult writeSnapshotFiles(const QString& path, const TtblSubWChk& choice,
                                 const SnapshotCapture& capture, int mainStatusBarTop,
                                 const ConfirmReplace& confirmReplace)
{
    const QList<TSnapshotTarget> targets = snapshotTargets(path, choice);
    QStringList existing;
    for (const TSnapshotTarget& t : targets)
        if (t.window != SnapWindow::Main && QFileInfo::exists(t.path))
            existing.append(t.path);
    TOutputResult r;
    r.path = path;
    // The callback is tested before the call because calling an empty std::function throws.
    if (!existing.isEmpty() && !(confirmReplace && confirmReplace(existing))) {
        r.status = OutputStatus::Cancelled;
        r.error = QStringLiteral("%1 already exists").arg(existing.join(QStringLiteral(", ")));
        return r;
    }
    for (const TSnapshotTarget& t : targets) {
        // Failure returns below report this path; the main path is put back only after the loop.
        r.path = t.path;
        // A missing capture callback counts as a failed capture.
        std::optional<TRgbImage> picture = capture ? capture(t.window) : std::nullopt;
        if (!picture || picture->width <= 0 || picture->height <= 0) {
            r.status = OutputStatus::WriteFailed;
            r.error = QStringLiteral("the window for %1 could not be captured").arg(t.path);
            return r;
        }
        // Companions pass their own height as the limit, which no row index reaches, so none of
        // their rows is whitened.
        if (choice.inverse)
            toMonochrome(*picture, t.window == SnapWindow::Main ? mainStatusBarTop : picture->height);
        if (!writeJpegFile(t.path, picture->picture(), &r.error)) {
            r.status = OutputStatus::WriteFailed;
            return r;
        }
    }
    r.path = path;
    r.status = OutputStatus::Written;
    return r;
}

} // namespace varnelta
