// File > "Export recording..." of the Data Analyzer: a dialog for the format (CSV, WAV, sigrok
// session) and the range (the screen on display, the span between the cursors, the whole file),
// the save dialog, then core/export's engine on a thread of its own behind a progress dialog with
// Cancel. A cancelled or failed export leaves no file; the messages come from the message table.
// The window reaches this class through TExportView, a few functions that read its state.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "AnalyzerRecording.h"
#include "RecordingExport.h"
#include "UiServices.h"

class QAction;
class QProgressDialog;
class QThread;
class QWidget;

namespace varnelta::analyzer {

// The ranges the dialog offers.
enum class ExportRangeKind : int { Screen = 0, Cursors = 1, WholeFile = 2 };

struct TExportChoice {
    ExportFormat format = ExportFormat::Csv;
    ExportRangeKind range = ExportRangeKind::WholeFile;
};

// What the binder reads from the window.
struct TExportView {
    QWidget* window = nullptr;                               // parent of the dialogs
    std::function<void()> stopPlayback;                      // ends a run before the dialogs
    std::function<const TAnalyzerRecording*()> recording;    // the open recording, null without one
    std::function<int64_t()> screenOffset;                   // data offset of the screen on display
    std::function<std::pair<int, int>()> cursorColumns;      // X1, X2 of the cursor channel
    std::function<ExportChannels()> channels;                // the channels displayed
    std::function<int()> sensor;                             // the attached sensor
};

class TExportBinder : public QObject {
    Q_OBJECT
public:
    // Adds the menu item after csvAction (File > "CSV Output") in its menu, enabled along with it.
    // captionId: the caption of the message boxes.
    TExportBinder(TExportView view, TUiServices& ui, MsgLookup lookup, const QString& captionId, QAction* csvAction,
                  QObject* parent = nullptr);
    ~TExportBinder() override;

    QAction* action() const { return m_action; }
    // The format and range dialog; tests replace it (nullopt: cancelled).
    using Chooser = std::function<std::optional<TExportChoice>(QWidget* parent, const MsgLookup& lookup)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    static std::optional<TExportChoice> showChoiceDialog(QWidget* parent, const MsgLookup& lookup);

    // The menu command: dialogs, then the export started off the window's thread.
    void exportRecording();
    // The records a range choice covers in the open recording (nothing when empty).
    std::optional<TExportRange> rangeOf(ExportRangeKind kind) const;

    bool running() const { return m_thread != nullptr; }
    // The progress dialog of the running export (null otherwise).
    QProgressDialog* progressDialog() const { return m_progress; }
    // Cancel, as the progress dialog's button.
    void cancel() { m_cancel = true; }
    // Waits for a running export to end (closing the window).
    void waitForEnd();
    // The outcome of the last export that ran.
    const TExportResult& lastResult() const { return m_last; }

signals:
    // An export ended (written, refused, cancelled or failed) and its message has been shown.
    void finished();

private:
    void start(const TExportRequest& req);
    void ended();
    void showOutcome(const TExportRequest& req);

    TExportView m_view;
    TUiServices& m_ui;
    MsgLookup m_lookup;
    TMessageBoxes m_msg;
    QAction* m_action = nullptr;
    Chooser m_chooser;

    QThread* m_thread = nullptr;
    QPointer<QProgressDialog> m_progress;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_permille{0};
    TExportRequest m_req;
    TExportResult m_result;   // written by the export's thread, read after it ended
    TExportResult m_last;
};

}  // namespace varnelta::analyzer
