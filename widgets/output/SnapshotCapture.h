#pragma once
// Snapshot pictures of windows: each window renders itself (QWidget::grab), so a picture needs
// neither a visible, uncovered window nor a readable screen (offscreen and Wayland sessions
// included). Which pictures are written, the monochrome form and the files are core's
// (core/output/Snapshot.h).

#include "OutputResult.h"
#include "Snapshot.h"

#include <QString>

class QWidget;

namespace varnelta {

class TMessageBoxes;

// The client area of a window, rendered by the window itself, as RGB bytes.
TRgbImage grabWindow(QWidget* window);

// The windows of a snapshot. statusBar is the main window's status bar (Statbar): in monochrome
// mode the picture's rows from (height - its height) down become white.
struct TSnapshotWindows {
    QWidget* main = nullptr;
    QWidget* statusBar = nullptr;
    QWidget* fft = nullptr;
    QWidget* spectro = nullptr;
    QWidget* xy = nullptr;
};

// Captures the main window into path and the chosen auxiliary windows into their "fft_", "s_"
// and "xy_" companions (writeSnapshotFiles). A chosen window that is missing fails the set like a
// picture that cannot be written. The caller updates the trigger read-out first and shows
// MSGI0101 only on Written.
TOutputResult CaptureSnapshot(const QString& path, const TtblSubWChk& choice,
                              const TSnapshotWindows& windows, const ConfirmReplace& confirm = {});

// Asks through the message boxes (MSGI0901 with the file names, Yes and No, under their caption)
// whether the existing companion pictures may be replaced.
ConfirmReplace confirmReplaceBy(const TMessageBoxes& boxes);

} // namespace varnelta
