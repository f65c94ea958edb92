/*
 * Shows the captured pages one at a time, keeps a comment for each and sends the result to a
 * printer or a PDF file. Pages are handed over before the dialog is shown, and each opening by the
 * program starts a fresh page state and looks up the printer again. While a page is on view its
 * comment lives in the memo; BACK, NEXT and both outputs pass it to m_pages, which also decides
 * which buttons are enabled.
 */
#include "PrtPreview.h"

#include "FileDialogs.h"
#include "relabel/TWidgetControls.h"
#include "locale/MsgIds.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>

namespace varnelta {

// ---- TProMemo ---------------------------------------------------------------------------------

TProMemo::TProMemo(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("memoComment"));
    setAcceptRichText(false);
    // Tab moves on to the next control instead of entering a tab character into the comment.
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::Box);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    connect(this, &QTextEdit::textChanged, this, &TProMemo::Change);
}

void TProMemo::setComment(const QString& text)
{
    // setPlainText emits textChanged at once, so the flag keeps Change() from judging this text
    // against the limit. The text is remembered after the caret has moved to the end, so both are
    // restored together.
    mLimitLineProc = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    mLimitLineProc = false;
    m_limit.remember(toPlainText(), textCursor().position());
}

void TProMemo::focusInEvent(QFocusEvent* e)
{
    // Typing starts from the text and caret found on entry, so these are recorded before the base
    // class handles the focus.
    m_limit.remember(toPlainText(), textCursor().position());
    QTextEdit::focusInEvent(e);
}

void TProMemo::Change()
{
    // Changes made by setComment() or by the restore below come back through the signal and must
    // not be checked again, or the restore would call itself.
    if (mLimitLineProc)
        return;
    if (m_limit.accept(toPlainText(), textCursor().position()))
        return;
    // Beyond the limit: the keystroke or paste is undone silently.
    mLimitLineProc = true;
    setPlainText(m_limit.restoreText());
    QTextCursor c = textCursor();
    // setPlainText puts the caret at the start, so the old position is set afterwards. It is held
    // to the text's length, as Qt rejects a position beyond the end: a caret of 120 in a text of
    // 100 characters becomes 100.
    c.setPosition(std::min(m_limit.restoreCaret(), static_cast<int>(m_limit.restoreText().size())));
    setTextCursor(c);
    mLimitLineProc = false;
}

// ---- TfrmPrtPreview ---------------------------------------------------------------------------

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int x)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 40, 100, 30);
    return b;
}

} // namespace

QString TfrmPrtPreview::defaultPrinterName()
{
    // The empty name is the sign for "no printer": applyButtons() passes it on as a missing
    // device.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return {};
    return QPrinterInfo::defaultPrinterName();
}

// The lookup is moved into m_lookup, so the body must use the member, directly or through text(),
// and not the emptied parameter. The default probe makes the dialog work without
// setPrinterProbe().
TfrmPrtPreview::TfrmPrtPreview(TUiServices& ui, MsgLookup lookup, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_lookup(std::move(lookup)), m_probe(&TfrmPrtPreview::defaultPrinterName)
{
    setObjectName(QStringLiteral("frmPrtPreview"));
    setWindowTitle(text(QStringLiteral("CAPT0006")));
    setModal(true);
    setFixedSize(1024, 770);

    // A dark window with white captions; buttons, memo and preview keep light faces.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(32, 32, 40));
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Button, QColor(224, 224, 224));
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(140, 140, 140));
    setPalette(pal);
    setAutoFillBackground(true);

    // Drawn once and kept, because the same picture serves as the band of this window and, through
    // report(), as the header of the printed pages.
    m_header = prtHeaderImage(m_lookup ? m_lookup(QStringLiteral("CAPT0001")) : QString());
    imgHeadPanel = new QLabel(this);
    imgHeadPanel->setObjectName(QStringLiteral("imgHeadPanel"));
    imgHeadPanel->setGeometry(0, 0, 1024, 20);
    imgHeadPanel->setPixmap(QPixmap::fromImage(m_header));

    GroupBox1 = new QGroupBox(QStringLiteral("Printer"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(10, 26, 340, 50);
    lblPrinterInfo = new QLabel(GroupBox1);
    lblPrinterInfo->setObjectName(QStringLiteral("lblPrinterInfo"));
    lblPrinterInfo->setGeometry(10, 20, 320, 22);

    btnPrint = makeButton(this, "btnPrint", QStringLiteral("PRINT"), 370);
    btnPrint->setDefault(true);
    btnPdf = makeButton(this, "btnPdf", text(MsgIds::SaveAsPdf), 480);
    btnBack = makeButton(this, "btnBack", QStringLiteral("BACK"), 600);
    btnNext = makeButton(this, "btnNext", QStringLiteral("NEXT"), 710);
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("CLOSE"), 910);

    scbox = new QScrollArea(this);
    scbox->setObjectName(QStringLiteral("scbox"));
    scbox->setGeometry(10, 84, 1004, 540);
    imgPreview = new QLabel;
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    // The label is larger than the scroll area of 1004 x 540 and keeps its size, so the page is
    // scrolled, not shrunk to fit.
    imgPreview->setFixedSize(1280, 750);
    scbox->setWidget(imgPreview);

    lblComment = new QLabel(QStringLiteral("Comment"), this);
    lblComment->setObjectName(QStringLiteral("lblComment"));
    lblComment->setGeometry(50, 630, 200, 18);

    m_memo = new TProMemo(this);
    m_memo->setGeometry(50, 650, scbox->width() - 80, 100);

    connect(btnPrint, &QPushButton::clicked, this, &TfrmPrtPreview::btnPrintClick);
    connect(btnPdf, &QPushButton::clicked, this, &TfrmPrtPreview::btnPdfClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmPrtPreview::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmPrtPreview::btnNextClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPrtPreview::btnCancelClick);
}

void TfrmPrtPreview::FormCreate(const TLangFile* file)
{
    if (!file)
        return;
    TWidgetControls controls(this);
    relabel::SetLangPrtPreview(controls, *file);
}

void TfrmPrtPreview::setPages(const QList<TPrtPage>& pages)
{
    // At most three pages are kept, and the page state is built from the kept number, so that both
    // agree: five pages handed in give a state for three.
    m_captured = pages.mid(0, 3);
    m_pages = TPrtPreviewPages(static_cast<int>(m_captured.size()));
}

TPrtReport TfrmPrtPreview::report() const
{
    TPrtReport r;
    r.pages = m_captured;
    // The memo's unsaved text goes into a copy of the page state, so the report is up to date
    // while this const method leaves m_pages as it was.
    TPrtPreviewPages pages = m_pages;
    pages.setComment(pages.page(), m_memo->comment());
    r.comments = pages.comments();
    r.header = m_header;
    r.maxLines = m_memo->MaxLines();
    return r;
}

void TfrmPrtPreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window restored from the task bar keeps its page and comments.
    if (e->spontaneous())
        return;
    FormShow();
    FormActivate();
}

void TfrmPrtPreview::FormShow()
{
    // The memo is emptied together with the page state. Otherwise report() would take the text of
    // the previous opening as the comment of the new current page.
    m_pages = TPrtPreviewPages(static_cast<int>(m_captured.size()));
    m_memo->setComment(QString());
}

void TfrmPrtPreview::FormActivate()
{
    // The printer name must be set before propPrtStat(), whose button update reads it.
    m_Device = m_probe ? m_probe() : QString();
    lblPrinterInfo->setText(m_Device);
    propPrtStat(true);
    drawPage();
}

void TfrmPrtPreview::propPrtStat(bool idle)
{
    // The parameter says idle while the state holds printing, hence the negation. The buttons
    // follow at once, so callers need no separate update.
    m_pages.setPrinting(!idle);
    applyButtons();
}

void TfrmPrtPreview::applyButtons()
{
    const TPrtButtons b = m_pages.buttons(!m_Device.isEmpty());
    btnPrint->setEnabled(b.print);
    btnPdf->setEnabled(b.pdf);
    btnCancel->setEnabled(b.close);
    btnBack->setEnabled(b.back);
    btnNext->setEnabled(b.next);
}

void TfrmPrtPreview::drawPage()
{
    QImage canvas(imgPreview->size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    // Pages count from 1 and the list from 0. With no captured page the check fails and the canvas
    // stays white.
    const int i = m_pages.page() - 1;
    if (i >= 0 && i < m_captured.size()) {
        const TPrtPage& page = m_captured[i];
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is scaled to the client size in page.info, so a capture from a high-density
        // screen, which holds more pixels, appears no larger. Parts beyond the 1280 x 750 canvas
        // are cut off.
        p.drawImage(QRect(150, 50, page.info.iptWidth, page.info.iptHeight), page.image);
    }
    imgPreview->setPixmap(QPixmap::fromImage(canvas));
}

void TfrmPrtPreview::btnBackClick()
{
    // The memo's text is handed over for the page being left, and the returned text is the one to
    // show next. Going through setComment() also makes it the text to return to, so a refused
    // keystroke cannot bring back another page's comment.
    m_memo->setComment(m_pages.back(m_memo->comment()));
    applyButtons();
    drawPage();
}

void TfrmPrtPreview::btnNextClick()
{
    m_memo->setComment(m_pages.next(m_memo->comment()));
    applyButtons();
    drawPage();
}

void TfrmPrtPreview::btnCancelClick()
{
    close();
}

void TfrmPrtPreview::btnPrintClick()
{
    if (m_captured.isEmpty())
        return;
    // The report is a separate object, filled before the state changes to printing. The memo's
    // text is then stored in m_pages as well, since report() saved it in a copy only.
    const TPrtReport r = report();
    m_pages.setComment(m_pages.page(), m_memo->comment());
    propPrtStat(false);
    QString error;
    const bool ok = printReport(m_Device, r, &error, m_lookup);
    // The state returns to idle before the message box opens, on success and failure alike.
    propPrtStat(true);
    if (!ok) {
        TMessageBoxes boxes(m_ui, m_lookup);
        boxes.SendAlertMsg(MsgIds::PrintFailed, error);
    }
}

void TfrmPrtPreview::btnPdfClick()
{
    if (m_captured.isEmpty())
        return;
    FileDialogSpec spec;
    spec.mode = FileDialogSpec::Mode::Save;
    spec.configured = true;
    spec.title = text(MsgIds::SaveAsPdf);
    spec.filter = text(MsgIds::PdfFileFilter);
    spec.defaultExt = QStringLiteral("pdf");
    spec.fileName = proposedFileName() + QStringLiteral(".pdf");
    // The question belongs to the dialog because writeReportPdf() replaces an existing file
    // without asking.
    spec.confirmOverwrite = true;
    const std::optional<QString> path = m_ui.fileDialog(spec);
    if (!path)
        return;
    // Built after the dialog has closed, so the time in the footer and title is that of saving,
    // not of pressing the button.
    const TPrtReport r = report();
    m_pages.setComment(m_pages.page(), m_memo->comment());
    propPrtStat(false);
    QString error;
    const bool ok = writeReportPdf(*path, r, &error, m_lookup);
    propPrtStat(true);
    if (!ok) {
        TMessageBoxes boxes(m_ui, m_lookup);
        boxes.SendErrMsg(MsgIds::PdfNotWritten, QDir::toNativeSeparators(*path) + QLatin1Char('\n') + error);
    }
}

} // namespace varnelta
