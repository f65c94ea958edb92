// The print preview: pages and buttons with and without a printer, BACK / NEXT with a comment per
// page, the comment memo's line limit, "Save as PDF" (the file's pages, a failed write) and a
// print that fails (MSGE0400).
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include "PdfPages.h"
#include "locale/LangFile.h"
#include "PrtPreview.h"

using namespace varnelta;

// Each test drives a real preview window through scripted services. Buttons are mostly clicked as
// a user would; where a button is disabled or the click itself is not the point, the handler is
// called directly.
class TestWidgetsPrint : public QObject {
    Q_OBJECT
private slots:
    void onePageNoPrinter();
    void threePagesNextBackComments();
    void memoRefusesTheThirtyFifthLine();
    void saveAsPdfWritesOnePagePerCapture();
    void failedPdfWriteLeavesNoFileAndNoSuccess();
    void failedPrintShowsMsge0400();
    void relabelledFromTheLanguageFile();
};

namespace {

// Message texts as "<id>", so a test sees which id was looked up.
QString idText(const QString& id)
{
    return QLatin1Char('<') + id + QLatin1Char('>');
}

// A captured window: a plain colour.
TPrtPage colourPage(QColor c, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it becomes a page.
    img.fill(c);
    return TPrtPage::fromImage(img, QSize(w, h));
}

// Each page has its own colour, so previewColour() tells which page is on display.
QList<TPrtPage> threePages()
{
    return {colourPage(Qt::red, 400, 300), colourPage(Qt::green, 300, 200), colourPage(Qt::blue, 200, 200)};
}

// Sets up a preview window with its scripted services. The member order matters: ui is passed to
// w's constructor, so it has to be declared first, and it is then also destroyed last.
struct Preview {
    TScriptedUiServices ui;
    TfrmPrtPreview w{ui, idText};

    Preview(const QList<TPrtPage>& pages, const QString& printer)
    {
        // The probe supplies the printer's name in place of the system; an empty name means no
        // printer. The lambda holds its own copy, because the constructor's reference may be gone
        // when the probe is called later.
        w.setPrinterProbe([printer] { return printer; });
        w.setPages(pages);
        w.show();
    }
    QPushButton* button(const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
    // The colour drawn into the preview 10 pixels inside the page's top left corner (150, 50).
    QRgb previewColour()
    {
        const QPixmap pm = w.findChild<QLabel*>(QStringLiteral("imgPreview"))->pixmap();
        return pm.toImage().pixel(160, 60);
    }
};

} // namespace

void TestWidgetsPrint::onePageNoPrinter()
{
    Preview p({colourPage(Qt::red, 400, 300)}, QString());
    QVERIFY(!p.button("btnPrint")->isEnabled());
    QVERIFY(p.button("btnPdf")->isEnabled());
    QVERIFY(p.button("btnCancel")->isEnabled());
    QVERIFY(!p.button("btnBack")->isEnabled());
    QVERIFY(!p.button("btnNext")->isEnabled());
    QCOMPARE(p.w.findChild<QLabel*>("lblPrinterInfo")->text(), QString());
    QCOMPARE(p.previewColour(), QColor(Qt::red).rgb());
    // Clicks on disabled buttons would have no effect, so the handlers are called directly. They
    // have to keep the page number within 1 to 1 by themselves.
    p.w.btnNextClick();
    p.w.btnBackClick();
    QCOMPARE(p.w.pages().page(), 1);
    QVERIFY(!p.button("btnBack")->isEnabled());
    QVERIFY(!p.button("btnNext")->isEnabled());
    // The controls under their names, with their texts.
    QVERIFY(p.button("btnPrint")->isDefault());
    QCOMPARE(p.button("btnPrint")->text(), QStringLiteral("PRINT"));
    QCOMPARE(p.button("btnCancel")->text(), QStringLiteral("CLOSE"));
    QCOMPARE(p.w.findChild<QLabel*>("imgHeadPanel")->size(), QSize(1024, 20));
    QCOMPARE(p.w.findChild<QLabel*>("lblComment")->text(), QStringLiteral("Comment"));
    QVERIFY(p.ui.messages.isEmpty());
}

void TestWidgetsPrint::threePagesNextBackComments()
{
    Preview p(threePages(), QStringLiteral("Laser A"));
    QCOMPARE(p.w.findChild<QLabel*>("lblPrinterInfo")->text(), QStringLiteral("Laser A"));
    QVERIFY(p.button("btnPrint")->isEnabled());
    QVERIFY(!p.button("btnBack")->isEnabled());
    QVERIFY(p.button("btnNext")->isEnabled());
    p.w.memo()->textCursor().insertText(QStringLiteral("first page"));
    QTest::mouseClick(p.button("btnNext"), Qt::LeftButton);
    QCOMPARE(p.w.pages().page(), 2);
    QCOMPARE(p.previewColour(), QColor(Qt::green).rgb());
    // Changing the page swaps the memo's text: the first page's comment is put away and the second
    // page starts empty.
    QCOMPARE(p.w.memo()->comment(), QString());
    p.w.memo()->textCursor().insertText(QStringLiteral("second"));
    QTest::mouseClick(p.button("btnNext"), Qt::LeftButton);
    QCOMPARE(p.w.pages().page(), 3);
    QCOMPARE(p.previewColour(), QColor(Qt::blue).rgb());
    QVERIFY(!p.button("btnNext")->isEnabled());
    QVERIFY(p.button("btnBack")->isEnabled());
    QTest::mouseClick(p.button("btnBack"), Qt::LeftButton);
    QCOMPARE(p.w.memo()->comment(), QStringLiteral("second"));
    QTest::mouseClick(p.button("btnBack"), Qt::LeftButton);
    QCOMPARE(p.w.pages().page(), 1);
    QCOMPARE(p.w.memo()->comment(), QStringLiteral("first page"));
    // The report holds one entry per page, in page order. The third page was visited without
    // typing and contributes an empty string, so the comments stay aligned with the pages.
    QCOMPARE(p.w.report().comments, (QStringList{"first page", "second", ""}));
}

void TestWidgetsPrint::memoRefusesTheThirtyFifthLine()
{
    Preview p({colourPage(Qt::red, 100, 100)}, QString());
    TProMemo* memo = p.w.memo();
    memo->setFocus();
    QStringList lines;
    for (int i = 1; i <= 34; ++i) lines << QStringLiteral("line %1").arg(i);
    const QString l34 = lines.join(QLatin1Char('\n'));
    // All 34 lines go in as one insertion and are accepted, because the limit itself is allowed.
    memo->textCursor().insertText(l34);
    QCOMPARE(memo->comment(), l34);
    QTest::keyClick(memo, Qt::Key_Return);  // an empty 35th line is not counted
    QCOMPARE(memo->comment(), l34 + QStringLiteral("\n"));
    QTest::keyClicks(memo, QStringLiteral("x"));  // typing on it is refused
    QCOMPARE(memo->comment(), l34 + QStringLiteral("\n"));
    // The caret sits behind the final line break, at the length of the 34 lines plus 1, as it did
    // before the refused key.
    QCOMPARE(memo->textCursor().position(), int(l34.size()) + 1);
    // A paste of two lines into the middle is refused as a whole; the caret returns to where the
    // last accepted change left it.
    QTextCursor c = memo->textCursor();
    // Moving the caret is not a change of text, so position 3 is not remembered. After the refusal
    // below the caret is expected at the end of the text and not here.
    c.setPosition(3);
    memo->setTextCursor(c);
    // The line break would split the first line in two and make 35 counted lines. Neither "a" nor
    // "b" may remain.
    memo->textCursor().insertText(QStringLiteral("a\nb"));
    QCOMPARE(memo->comment(), l34 + QStringLiteral("\n"));
    QCOMPARE(memo->textCursor().position(), int(l34.size()) + 1);
    // Below the limit again, edits go through.
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, QStringLiteral("!"));
    QCOMPARE(memo->comment(), l34 + QStringLiteral("!"));
    QVERIFY(p.ui.messages.isEmpty());  // silently
}

void TestWidgetsPrint::saveAsPdfWritesOnePagePerCapture()
{
    QTemporaryDir dir;
    struct Case {
        QList<TPrtPage> pages;
        int count;
    };
    // One page and three pages, to show that the PDF's page count follows the captures.
    const Case cases[] = {{{colourPage(Qt::red, 640, 480)}, 1}, {threePages(), 3}};
    int n = 0;
    for (const Case& c : cases) {
        Preview p(c.pages, QString());
        const QString path = dir.filePath(QStringLiteral("report%1.pdf").arg(++n));
        p.ui.queueFile(path);
        p.w.memo()->textCursor().insertText(QStringLiteral("note"));
        QTest::mouseClick(p.button("btnPdf"), Qt::LeftButton);
        QCOMPARE(p.ui.fileDialogs.size(), 1);
        QCOMPARE(p.ui.fileDialogs[0].mode, FileDialogSpec::Mode::Save);
        // Since idText() returns the id itself, these checks show which message supplies the
        // title, the filter and the button's text.
        QCOMPARE(p.ui.fileDialogs[0].title, QStringLiteral("<MSGI0903>"));
        QCOMPARE(p.ui.fileDialogs[0].filter, QStringLiteral("<MSGI0904>"));
        QCOMPARE(p.button("btnPdf")->text(), QStringLiteral("<MSGI0903>"));
        QCOMPARE(p.w.windowTitle(), QStringLiteral("<CAPT0006>"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QCOMPARE(pdfPageCount(bytes), c.count);
        // A successful save is silent; the scripted services would have recorded a message.
        QVERIFY(p.ui.messages.isEmpty());
        QVERIFY(p.button("btnPdf")->isEnabled());
    }
    // Only the reports themselves: no temporary file left beside them.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    // A cancelled dialog writes nothing.
    Preview p({colourPage(Qt::red, 64, 48)}, QString());
    // An empty optional stands for a dialog closed without a choice. The count below stays at the
    // two reports from the loop.
    p.ui.queueFile(std::nullopt);
    p.w.btnPdfClick();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    QVERIFY(p.ui.messages.isEmpty());
}

void TestWidgetsPrint::failedPdfWriteLeavesNoFileAndNoSuccess()
{
    QTemporaryDir dir;
    Preview p(threePages(), QString());
    // The parent directory does not exist, so the write has to fail.
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    p.ui.queueFile(path);
    p.w.btnPdfClick();
    QVERIFY(!QFile::exists(path));
    // Directories are listed as well, so this also shows that "missing" was not created along the
    // way.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages[0].icon, MsgIcon::Error);
    QCOMPARE(p.ui.messages[0].caption, QStringLiteral("<CAPT0001>"));
    // The message begins with the text on one line and the path, with the platform's separators,
    // on the next. What follows the second line break is left open.
    QVERIFY(p.ui.messages[0].text.startsWith(QStringLiteral("<MSGE0908>\n") + QDir::toNativeSeparators(path) +
                                             QLatin1Char('\n')));
    // A failure must leave the window usable: saving can be tried again, and NEXT is still enabled
    // on the first of three pages.
    QVERIFY(p.button("btnPdf")->isEnabled());
    QVERIFY(p.button("btnNext")->isEnabled());
}

void TestWidgetsPrint::failedPrintShowsMsge0400()
{
    // The probe returns a name, which is enough to enable PRINT. That the printer does not exist
    // comes out when the print is started.
    Preview p({colourPage(Qt::red, 64, 48)}, QStringLiteral("no such printer 7f3a"));
    QVERIFY(p.button("btnPrint")->isEnabled());
    QTest::mouseClick(p.button("btnPrint"), Qt::LeftButton);
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages[0].icon, MsgIcon::Warning);
    QCOMPARE(p.ui.messages[0].caption, QStringLiteral("<CAPT0001>"));
    // The reason from the message table: the printer is not available.
    QCOMPARE(p.ui.messages[0].text, QStringLiteral("<MSGE0400>\n<MSGE0913>"));
    // Both buttons have to be enabled again after the failure, so the user can retry or close the
    // window.
    QVERIFY(p.button("btnPrint")->isEnabled());
    QVERIFY(p.button("btnCancel")->isEnabled());
}

void TestWidgetsPrint::relabelledFromTheLanguageFile()
{
    TScriptedUiServices ui;
    TfrmPrtPreview w(ui, idText);
    // By position: group box, PRINT, CLOSE, BACK, NEXT, comment label; the first empty value stops.
    const TLangFile file = TLangFile::FromBytes(
        QStringLiteral("[PRTPREVIEW_FORM]\na=Drucker\nb=DRUCKEN\nc=SCHLIESSEN\nd=\ne=WEITER\nf=Kommentar\n").toUtf8());
    // Values are taken by position, so the keys a to f carry no meaning. The empty fourth value
    // ends the relabelling: BACK keeps its text, and so do NEXT and the comment label, although e
    // and f have values.
    w.FormCreate(&file);
    QCOMPARE(w.findChild<QGroupBox*>("GroupBox1")->title(), QStringLiteral("Drucker"));
    QCOMPARE(w.findChild<QPushButton*>("btnPrint")->text(), QStringLiteral("DRUCKEN"));
    QCOMPARE(w.findChild<QPushButton*>("btnCancel")->text(), QStringLiteral("SCHLIESSEN"));
    QCOMPARE(w.findChild<QPushButton*>("btnBack")->text(), QStringLiteral("BACK"));
    QCOMPARE(w.findChild<QPushButton*>("btnNext")->text(), QStringLiteral("NEXT"));
    QCOMPARE(w.findChild<QLabel*>("lblComment")->text(), QStringLiteral("Comment"));
}

QTEST_MAIN(TestWidgetsPrint)
#include "test_widgets_print.moc"
