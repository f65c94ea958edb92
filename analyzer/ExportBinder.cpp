/*
 * Exports a range of the open recording on a worker thread while a progress dialog runs on the GUI
 * thread. exportRecording() collects format, range and file name and passes a complete request to
 * start(), which resets the shared state and launches the thread. The worker hands back its
 * progress in m_permille and its outcome in m_result, and m_cancel asks it to stop. ended() joins
 * the thread, closes the dialog and reports; it is reached from the thread's finished signal or
 * from waitForEnd(). m_thread is non-null from start() until that join.
 */
#include "ExportBinder.h"

#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "FileDialogs.h"

namespace varnelta::analyzer {

namespace {

// Upper end of the progress bar; m_permille counts in the same steps.
constexpr int kProgressSteps = 1000;

// An unset lookup gives empty text, since calling an empty std::function would throw.
QString text(const MsgLookup& lookup, const QString& id)
{
    return lookup ? lookup(id) : QString();
}

}  // namespace

// csvAction may be null: the new action is then put into no menu and its enabled state follows
// nothing.
TExportBinder::TExportBinder(TExportView view, TUiServices& ui, MsgLookup lookup, const QString& captionId,
                             QAction* csvAction, QObject* parent)
    : QObject(parent), m_view(std::move(view)), m_ui(ui), m_lookup(lookup), m_msg(ui, lookup, captionId),
      m_chooser(&TExportBinder::showChoiceDialog)
{
    m_action = new QAction(text(m_lookup, MsgIds::ExportMenu), this);
    m_action->setObjectName(QStringLiteral("mnuExportRecording"));
    if (csvAction) {
        for (QObject* o : csvAction->associatedObjects()) {
            auto* menu = qobject_cast<QMenu*>(o);
            if (!menu)
                continue;
            const QList<QAction*> actions = menu->actions();
            const qsizetype at = actions.indexOf(csvAction);
            // Puts the action right after the CSV item. With 5 actions and CSV at 2 it goes before
            // actions[3]; with CSV at 4 there is no next one, and a null position appends.
            menu->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, m_action);
        }
        m_action->setEnabled(csvAction->isEnabled());
        // The call above copies the state at creation; this one follows later changes.
        connect(csvAction, &QAction::changed, this, [this, csvAction] { m_action->setEnabled(csvAction->isEnabled()); });
    }
    connect(m_action, &QAction::triggered, this, [this] { exportRecording(); });
}

TExportBinder::~TExportBinder()
{
    // Closing the window stops a running export; it leaves no file and shows nothing.
    if (m_thread) {
        m_cancel = true;
        // The worker writes to members of this object, so it must have ended before they are
        // destroyed. This blocks the calling thread until then.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

std::optional<TExportChoice> TExportBinder::showChoiceDialog(QWidget* parent, const MsgLookup& lookup)
{
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("dlgExportRecording"));
    dlg.setWindowTitle(text(lookup, MsgIds::ExportDialogTitle));
    auto* layout = new QVBoxLayout(&dlg);
    // Builds one box of exclusive radio buttons whose ids are their positions, counted from 0.
    // `checked` is the position selected at the start.
    const auto group = [&](TMsgId titleId, std::initializer_list<std::pair<const char*, TMsgId>> items,
                           int checked) {
        auto* box = new QGroupBox(text(lookup, titleId), &dlg);
        auto* boxLayout = new QVBoxLayout(box);
        auto* buttons = new QButtonGroup(box);
        int id = 0;
        for (const auto& [name, textId] : items) {
            auto* b = new QRadioButton(text(lookup, textId), box);
            b->setObjectName(QLatin1String(name));
            b->setChecked(id == checked);
            buttons->addButton(b, id++);
            boxLayout->addWidget(b);
        }
        layout->addWidget(box);
        return buttons;
    };
    QButtonGroup* formats = group(MsgIds::ExportFormat,
                                  {{"rdbExportCsv", MsgIds::ExportFormatCsv}, {"rdbExportWav", MsgIds::ExportFormatWav}, {"rdbExportSr", MsgIds::ExportFormatSigrok}},
                                  0);
    QButtonGroup* ranges = group(
        MsgIds::ExportRange, {{"rdbExportScreen", MsgIds::ExportRangeScreen}, {"rdbExportCursors", MsgIds::ExportRangeCursors}, {"rdbExportWhole", MsgIds::ExportRangeWholeFile}},
        2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    box->button(QDialogButtonBox::Ok)->setText(text(lookup, MsgIds::ExportOk));
    box->button(QDialogButtonBox::Cancel)->setText(text(lookup, MsgIds::ExportCancel));
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(box);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    TExportChoice c;
    // The button id is cast straight to the enumerator, so the order of the items above must match
    // the values of ExportFormat and ExportRangeKind.
    c.format = static_cast<ExportFormat>(formats->checkedId());
    c.range = static_cast<ExportRangeKind>(ranges->checkedId());
    return c;
}

// Converts a range kind to a first record and a count, or nothing if no record is left. Offsets
// and lengths are halved because a record is two bytes, one per channel: byte offset 5000 is
// record 2500.
std::optional<TExportRange> TExportBinder::rangeOf(ExportRangeKind kind) const
{
    const TAnalyzerRecording* rec = m_view.recording ? m_view.recording() : nullptr;
    if (!rec || !rec->isOpen())
        return std::nullopt;
    const int64_t records = rec->dataLength() / 2;
    const int64_t screen = (m_view.screenOffset ? m_view.screenOffset() : 0) / 2;
    int64_t first = 0, last = records - 1;
    switch (kind) {
    case ExportRangeKind::Screen:
        first = screen;
        last = screen + kAnalyzerScreenSamples - 1;
        break;
    case ExportRangeKind::Cursors: {
        const auto [x1, x2] = m_view.cursorColumns ? m_view.cursorColumns() : std::pair<int, int>{0, 0};
        // The cursors may stand in either order, and both ends are included: columns 300 and 100
        // give screen + 100 to screen + 300, which is 201 records.
        first = screen + std::clamp(std::min(x1, x2), 0, kAnalyzerScreenSamples - 1);
        last = screen + std::clamp(std::max(x1, x2), 0, kAnalyzerScreenSamples - 1);
        break;
    }
    case ExportRangeKind::WholeFile:
        break;
    }
    // A screen that reaches past the end of the data is cut there. With no records at all, last is
    // -1 and the test below returns nothing.
    last = std::min(last, records - 1);
    if (first < 0 || first > last)
        return std::nullopt;
    return TExportRange{first, last - first + 1};
}

void TExportBinder::exportRecording()
{
    if (running())
        return;
    if (m_view.stopPlayback)
        m_view.stopPlayback();
    const TAnalyzerRecording* rec = m_view.recording ? m_view.recording() : nullptr;
    if (!rec || !rec->isOpen())
        return;
    const std::optional<TExportChoice> choice = m_chooser ? m_chooser(m_view.window, m_lookup) : std::nullopt;
    if (!choice)
        return;

    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Save;
    spec.configured = true;
    spec.title = text(m_lookup, QStringLiteral("DLGT0004"));
    spec.filter = text(m_lookup, choice->format == ExportFormat::Csv   ? QStringLiteral("DLGF0004")
                                 : choice->format == ExportFormat::Wav ? MsgIds::ExportWavFilter
                                                                       : MsgIds::ExportSigrokFilter);
    spec.defaultExt = QString::fromLatin1(exportFormatExtension(choice->format));
    spec.fileName = proposedFileName();
    spec.confirmOverwrite = true;
    const std::optional<QString> chosen = m_ui.fileDialog(spec);
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + spec.defaultExt;

    // Worked out after both dialogs, from the screen offset and cursors as they are now.
    const std::optional<TExportRange> range = rangeOf(choice->range);
    if (!range) {
        m_msg.SendErrMsg(kExpMsgEmptyRange);
        return;
    }
    TExportRequest req;
    // The request names the file instead of pointing to the open recording, so the worker does not
    // use the window's recording object.
    req.source = rec->path();
    req.target = path;
    req.format = choice->format;
    req.channels = m_view.channels ? m_view.channels() : ExportChannels::Both;
    req.range = *range;
    req.sensor = m_view.sensor ? m_view.sensor() : 0;
    start(req);
}

void TExportBinder::start(const TExportRequest& req)
{
    // Copied because the worker reads it after the caller's request is gone. The flag and counters
    // are reset before the thread exists, so an earlier cancel cannot stop this run.
    m_req = req;
    m_cancel = false;
    m_permille = 0;
    m_result = TExportResult();

    m_progress = new QProgressDialog(text(m_lookup, MsgIds::ExportProgress), text(m_lookup, MsgIds::ExportCancel), 0, kProgressSteps,
                                     m_view.window);
    m_progress->setObjectName(QStringLiteral("dlgExportProgress"));
    m_progress->setWindowTitle(text(m_lookup, MsgIds::ExportDialogTitle));
    m_progress->setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and hide itself on reaching 1000; ended() is to close it
    // once the thread has been joined.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, [this] { cancel(); });
    // The dialog follows the export's counter ten times a second.
    auto* tick = new QTimer(m_progress);
    tick->setInterval(100);
    connect(tick, &QTimer::timeout, m_progress, [this] {
        if (m_progress)
            m_progress->setValue(m_permille.load());
    });
    tick->start();

    m_thread = QThread::create([this] {
        // The namespace is needed because the member function of the same name hides the free one.
        // m_result is written here without a lock and read only after wait().
        m_result = varnelta::exportRecording(m_req, &m_cancel, [this](const TExportProgress& p) {
            // Guards the division. Multiplying first keeps the fraction: 2500 of 10000 records
            // give 250.
            if (p.totalRecords > 0)
                m_permille = static_cast<int>(kProgressSteps * p.records / p.totalRecords);
        });
    });
    // The signal is emitted in the worker thread; the queued connection runs ended() in the
    // binder's thread, where widgets may be used.
    connect(m_thread, &QThread::finished, this, [this] { ended(); }, Qt::QueuedConnection);
    m_thread->start();
    m_progress->show();
}

void TExportBinder::ended()
{
    // After waitForEnd() the queued call can still arrive; it finds no thread and does nothing.
    if (!m_thread)
        return;
    // finished is emitted shortly before the thread has really stopped, and deleting a running
    // QThread is fatal.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (m_progress) {
        m_progress->close();
        // setValue() of a modal progress dialog processes events, so this can run inside a call on
        // the dialog itself; deleteLater() lets that call return first.
        m_progress->deleteLater();
    }
    m_progress = nullptr;
    // The outcome is kept in m_last, and finished() is emitted after the message, when the thread
    // and the dialog are already let go.
    m_last = m_result;
    showOutcome(m_req);
    emit finished();
}

void TExportBinder::showOutcome(const TExportRequest& req)
{
    switch (m_last.status) {
    case ExportStatus::Written:
        m_msg.SendInfoMsg(MsgIds::RecordingExported, req.target);
        break;
    case ExportStatus::Cancelled:
        break;   // nothing was made and nothing is said
    case ExportStatus::Refused:
    case ExportStatus::Failed:
        m_msg.SendErrMsg(m_last.msgId, m_last.detail);
        break;
    }
}

// Asks the worker to stop instead of letting it complete, then runs ended() directly rather than
// through the event loop. An export that was already done is still reported as written.
void TExportBinder::waitForEnd()
{
    if (!m_thread)
        return;
    m_cancel = true;
    m_thread->wait();
    ended();
}

}  // namespace varnelta::analyzer
