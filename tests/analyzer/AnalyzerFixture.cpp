/*
 * Builds recordings in memory, writes them to a temporary folder and drives the analyzer window
 * with scripted dialog answers. The write helpers return the path that open() queues for the file
 * dialog. A file that cannot be written ends the run through qFatal, so no test goes on without
 * its input.
 */
#include "AnalyzerFixture.h"

#include <QFile>
#include <QTest>

#include "AnalyzerProgram.h"

namespace varnelta::analyzer::testing {

QByteArray makeSamples(int64_t n, const std::function<uint8_t(int64_t)>& ch1, const std::function<uint8_t(int64_t)>& ch2)
{
    // The int cast keeps n below 2^30 records, at two bytes each.
    QByteArray b(int(2 * n), '\0');
    for (int64_t i = 0; i < n; ++i) {
        b[int(2 * i)] = char(ch1(i));
        b[int(2 * i + 1)] = char(ch2(i));
    }
    return b;
}

ZELK72PARAM loggerHeader(int sampleTime, const char* status)
{
    ZELK72PARAM r;
    r.SampleTime = sampleTime;
    r.MesTime = 10;
    r.MesUnitCode = 1;
    r.Offset = {127, 127};
    r.strMesStop = status;
    return r;
}

AnalyzerFixture::AnalyzerFixture(const QString& programFolder)
{
    m_w = std::make_unique<TForm1>(dataAnalyzerProgram(), m_ui, programFolder);
    m_w->FormCreate();
    m_w->setVersionText(QStringLiteral(" - Version 1.0.0"));
    m_w->show();
}

// Members are destroyed in reverse order, so the window goes before the scripted dialogs it uses
// and the folder.
AnalyzerFixture::~AnalyzerFixture() = default;

QString AnalyzerFixture::writeLogger(const QString& name, const ZELK72PARAM& rec, const QByteArray& samples)
{
    const QString p = path(name);
    const DlWriteResult r = writeDlFile(p, rec, samples);
    if (!r.ok) qFatal("writeDlFile: %s", qPrintable(r.error));
    return p;
}

QString AnalyzerFixture::writePreTrigger(const QString& name, const TPreTPARAM& rec, const QByteArray& samples)
{
    const QString p = path(name);
    const PtWriteResult r = writePtFile(p, rec, samples);
    if (!r.ok) qFatal("writePtFile failed");
    return p;
}

QString AnalyzerFixture::writeRaw(const QString& name, const QByteArray& bytes)
{
    const QString p = path(name);
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(p));
    return p;
}

void AnalyzerFixture::open(const std::optional<QString>& p)
{
    // The answer is queued first, because the click handler asks for it.
    m_ui.queueFile(p);
    m_w->menuFileOpenClick();
}

void AnalyzerFixture::destroyWindow()
{
    // A second call does nothing; w() must not be used after the first.
    if (!m_w) return;
    m_w->close();
    m_w.reset();
}

int countColour(const QImage& img, const QColor& c, int x0, int x1, int y0, int y1)
{
    // Alpha is forced opaque on both sides, so only red, green and blue decide.
    const QRgb want = c.rgb();
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if ((img.pixel(x, y) | 0xff000000u) == (want | 0xff000000u)) ++n;
    return n;
}

}  // namespace varnelta::analyzer::testing
