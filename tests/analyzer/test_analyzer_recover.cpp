// The Data Analyzer's File > Open meeting a logger file left by a run that did not end: it asks,
// recovers the file (the ".dat" name, the odd byte cut, the history line) and opens it with the
// status "Interrupt" and the time axis of its data; declined, it opens the file as it is; a
// finished file opens without a question.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <memory>

#include "AnalyzerFixture.h"
#include "AppPath.h"
#include "LoggerHistory.h"
#include "AnalyzerWindow.h"

using namespace varnelta;
using namespace varnelta::analyzer;
using namespace varnelta::analyzer::testing;

namespace {

const QString kQuestion = QStringLiteral(
    "This recording did not end (the program or the computer stopped while it was being written). Recover it as a "
    ".dat file and open it?");

// What a run killed after three seconds at 1 KSa/s leaves: no extension, status "IR", 3,000 records
// and one byte of the next.
QString crashLeft(AnalyzerFixture& f, const QString& name)
{
    ZELK72PARAM rec = loggerHeader(6, "IR");
    rec.MesTime = 60;
    return f.writeLogger(name, rec, makeSamples(3000, [](int64_t i) { return uint8_t(i % 250); },
                                                [](int64_t) { return uint8_t(100); })
                                        + QByteArray(1, '\x33'));
}

}  // namespace

class TestAnalyzerRecover : public QObject {
    Q_OBJECT
private slots:
    // A program folder of each test's own (the history file).
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        m_home.reset();
    }
    void aFileLeftByARunIsRecoveredAndOpened();
    void declinedTheFileOpensAsItIs();
    void aFinishedInterruptedFileOpensWithoutAQuestion();

private:
    QString home() const { return withTrailingSlash(m_home->path()); }
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestAnalyzerRecover::aFileLeftByARunIsRecoveredAndOpened()
{
    AnalyzerFixture f(home());
    const QString left = crashLeft(f, QStringLiteral("run"));
    f.ui().queueAnswer(MsgAnswer::Yes);
    f.open(left);
    QCOMPARE(f.ui().messages.size(), 2);
    QCOMPARE(f.ui().messages[0].text, kQuestion);
    QCOMPARE(f.ui().messages[0].buttons, MsgButtons::YesNo);
    QCOMPARE(f.ui().messages[1].text, QStringLiteral("The recording was recovered\nrun.dat: 3000 x 2 samples, 3 s"));
    QVERIFY(f.w().fileLoaded());
    QCOMPARE(f.w().recording().path(), left + QStringLiteral(".dat"));
    QVERIFY(!QFile::exists(left));
    QCOMPARE(QFileInfo(left + QStringLiteral(".dat")).size(), qint64(72 + 6000));
    QCOMPARE(f.w().ui().lblHdr[kHdrMeasStat]->text(), QStringLiteral("Interrupt"));
    // The time axis is the data's: 3,000 samples of 1 ms.
    QCOMPARE(f.w().recording().axisDurationUs(), 3000000.0);
    QFile h(m_home->filePath(QStringLiteral("DLSYS.log")));
    QVERIFY(h.open(QIODevice::ReadOnly));
    QStringList lines;
    QVERIFY(decodeHistory(h.readAll(), &lines));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("run.dat,IR,0,60000,3000,6000,120000,0,")), qPrintable(lines[0]));
}

void TestAnalyzerRecover::declinedTheFileOpensAsItIs()
{
    AnalyzerFixture f(home());
    const QString left = crashLeft(f, QStringLiteral("run"));
    f.ui().queueAnswer(MsgAnswer::No);
    f.open(left);
    QCOMPARE(f.ui().messageTexts(), QStringList{kQuestion});
    QVERIFY(f.w().fileLoaded());
    QCOMPARE(f.w().recording().path(), left);
    QCOMPARE(QFileInfo(left).size(), qint64(72 + 6001));
    QVERIFY(!QFile::exists(left + QStringLiteral(".dat")));
    QCOMPARE(f.w().recording().dataLength(), int64_t(6000));
    QCOMPARE(f.w().ui().lblHdr[kHdrMeasStat]->text(), QStringLiteral("Interrupt"));
    QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("DLSYS.log"))));
}

void TestAnalyzerRecover::aFinishedInterruptedFileOpensWithoutAQuestion()
{
    AnalyzerFixture f(home());
    const QString done = f.writeLogger(QStringLiteral("done.dat"), loggerHeader(6, "IR"),
                                       makeSamples(3000, [](int64_t) { return 1; }, [](int64_t) { return 2; }));
    f.open(done);
    QVERIFY(f.ui().messages.isEmpty());
    QVERIFY(f.w().fileLoaded());
    QCOMPARE(f.w().recording().path(), done);
}

QTEST_MAIN(TestAnalyzerRecover)
#include "test_analyzer_recover.moc"
