// The status bar's hint of the analyzer window: the hint object on its own (watched controls,
// icon and text on and off) and in the window (the playback buttons' texts from the message
// table, following the run; no hint in a print capture).
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "AnalyzerFixture.h"
#include "StatusHint.h"
#include "AnalyzerWindow.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

namespace {

void enter(QWidget* w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(w, &e);
}

void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

bool iconShown(const QLabel* l)
{
    return !l->pixmap().isNull();
}

}  // namespace

class TestAnalyzerHints : public QObject {
    Q_OBJECT
private slots:
    void watchedControlShowsItsTextWhileTheMouseIsOnIt();
    void commandsSetTheTextAndHidingClearsIt();
    void playbackButtonsShowTheMessageTableTexts();
    void printCaptureClearsTheHint();
};

void TestAnalyzerHints::watchedControlShowsItsTextWhileTheMouseIsOnIt()
{
    QWidget root;
    auto* icon = new QLabel(&root);
    auto* text = new QLabel(&root);
    auto* watched = new QPushButton(&root);
    auto* other = new QPushButton(&root);
    QPixmap pm(16, 16);
    pm.fill(Qt::green);
    TStatusHint hint(icon, text, pm);
    QString current = QStringLiteral("first");
    hint.watch(watched, [&] { return current; });

    enter(watched);
    QVERIFY(iconShown(icon));
    QCOMPARE(text->text(), QStringLiteral("first"));
    leave(watched);
    QVERIFY(!iconShown(icon));
    QCOMPARE(text->text(), QString());
    // The text is asked for at each entry.
    current = QStringLiteral("second");
    enter(watched);
    QCOMPARE(text->text(), QStringLiteral("second"));
    leave(watched);
    // A control not watched changes nothing.
    enter(other);
    QVERIFY(!iconShown(icon));
    QCOMPARE(text->text(), QString());
}

void TestAnalyzerHints::commandsSetTheTextAndHidingClearsIt()
{
    QWidget root;
    auto* icon = new QLabel(&root);
    auto* text = new QLabel(&root);
    QPixmap pm(16, 16);
    pm.fill(Qt::green);
    TStatusHint hint(icon, text, pm);
    hint.show(true);
    hint.setText(QStringLiteral("run"));
    QVERIFY(iconShown(icon));
    QCOMPARE(text->text(), QStringLiteral("run"));
    // A new text leaves the icon as it is.
    hint.setText(QStringLiteral("pause"));
    QVERIFY(iconShown(icon));
    QCOMPARE(text->text(), QStringLiteral("pause"));
    hint.show(false);
    QVERIFY(!iconShown(icon));
    QCOMPARE(text->text(), QString());
}

void TestAnalyzerHints::playbackButtonsShowTheMessageTableTexts()
{
    AnalyzerFixture f;
    const QByteArray data = makeSamples(400000, [](int64_t i) { return uint8_t(i & 0xff); }, [](int64_t) { return uint8_t(0); });
    f.open(f.writeLogger(QStringLiteral("long.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    QLabel* text = w.ui().StatText;
    QLabel* icon = w.ui().StatIcon;

    // The built-in English texts of MSGI0750 .. MSGI0752.
    enter(w.ui().btnRunStop);
    QVERIFY(iconShown(icon));
    QCOMPARE(text->text(), QStringLiteral("Play"));
    leave(w.ui().btnRunStop);
    QVERIFY(!iconShown(icon));
    QCOMPARE(text->text(), QString());
    enter(w.ui().btnPlayFin);
    QCOMPARE(text->text(), QStringLiteral("Stop"));
    leave(w.ui().btnPlayFin);

    // While the file plays the run/stop button offers the pause.
    w.btnRunStopClick();
    QVERIFY(w.running());
    enter(w.ui().btnRunStop);
    QCOMPARE(text->text(), QStringLiteral("Pause"));
    leave(w.ui().btnRunStop);
    w.btnRunStopClick();
    QTRY_VERIFY(!w.running());
    enter(w.ui().btnRunStop);
    QCOMPARE(text->text(), QStringLiteral("Play"));
}

void TestAnalyzerHints::printCaptureClearsTheHint()
{
    AnalyzerFixture f;
    const QByteArray data = makeSamples(4096, [](int64_t i) { return uint8_t(i & 0xff); }, [](int64_t) { return uint8_t(0); });
    f.open(f.writeLogger(QStringLiteral("short.dat"), loggerHeader(0, "TR"), data));
    TForm1& w = f.w();
    enter(w.ui().btnPlayFin);
    QCOMPARE(w.ui().StatText->text(), QStringLiteral("Stop"));
    const QList<TPrtPage> pages = w.printBinder().CaptureForPrint(false);
    QCOMPARE(pages.size(), 1);
    QVERIFY(!iconShown(w.ui().StatIcon));
    QCOMPARE(w.ui().StatText->text(), QString());
}

QTEST_MAIN(TestAnalyzerHints)
#include "test_analyzer_hints.moc"
