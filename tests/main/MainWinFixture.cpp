/*
 * Reaches the simulated unit through a driver library opened at run time and builds a main window
 * on it inside a temporary folder. Construction resets the unit, writes the settings file if
 * wanted and sets up the services; start() then creates the window and waits for its start-up to
 * end. From there the window's timer is stopped, so tests run each tick by hand and read the
 * commands it caused with takeLog(). The unit is one per process, which is why construction and
 * start() both clear what came before.
 */
#include "MainWinFixture.h"

#include <QFile>
#include <QTest>

#include <dlfcn.h>

#include "AppPath.h"
#include "FtdiUSB.h"
#include "PrmFile.h"

namespace varnelta::mainwin::testing {

Sim& Sim::get()
{
    // Resolved once, on first use. The library handle is not closed, so the function pointers stay
    // valid until the process ends.
    static Sim sim = [] {
        Sim s;
        const char* path = std::getenv("VARNELTA_FTD2XX");
        void* h = dlopen(path ? path : "libftd2xx_sim.so", RTLD_NOW);
        if (!h) qFatal("simulated unit not found: %s", dlerror());
        s.configure = reinterpret_cast<int (*)(const char*)>(dlsym(h, "SimConfigure"));
        s.commandLog = reinterpret_cast<size_t (*)(char*, size_t, int)>(dlsym(h, "SimCommandLog"));
        s.unplugAfter = reinterpret_cast<void (*)(int)>(dlsym(h, "SimFaultUnplugAfter"));
        s.garbled = reinterpret_cast<void (*)(int)>(dlsym(h, "SimFaultGarbledReplies"));
        s.reset = reinterpret_cast<void (*)()>(dlsym(h, "SimReset"));
        s.stream = reinterpret_cast<void (*)(int)>(dlsym(h, "SimFaultStream"));
        if (!s.configure || !s.commandLog || !s.unplugAfter || !s.garbled || !s.reset || !s.stream) qFatal("simulated unit incomplete");
        return s;
    }();
    return sim;
}

QStringList Sim::takeLog()
{
    // Called with no buffer, commandLog gives the size needed. The second call copies the text
    // and, with 1 as last argument, empties the log. The spare zero byte ends the string.
    const size_t n = commandLog(nullptr, 0, 0);
    QByteArray buf(int(n) + 1, '\0');
    commandLog(buf.data(), buf.size(), 1);
    return QString::fromLatin1(buf.constData()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int countCommand(const QStringList& log, const QString& code)
{
    int n = 0;
    for (const QString& l : log) n += l.startsWith(code) ? 1 : 0;
    return n;
}

MainWinFixture::MainWinFixture(bool writeSettings, IDeviceLink* link)
{
    qputenv("VARNELTA_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    Sim::get().reset();
    if (writeSettings) {
        TPrmRecord lines;
        lines.m_LocaleKind = QStringLiteral("English");
        QString err;
        if (!WritePrmFile(prmPath(), lines, &err)) qFatal("settings file not written: %s", qPrintable(err));
    }
    m_svc = std::make_unique<MainServices>(m_ui, link ? *link : deviceLibraryLink());
    m_svc->fastWaits = true;
    m_svc->setProgramFolder(home());
}

MainWinFixture::~MainWinFixture()
{
    m_w.reset();
}

bool MainWinFixture::start(bool superUser)
{
    m_w = std::make_unique<TfrmMain>(*m_svc, superUser);
    m_w->FormCreate();
    m_w->show();
    QTest::qWait(0);
    // A hidden window also ends the wait, so a failed start-up returns at once instead of after 10
    // s.
    const bool ok = QTest::qWaitFor([this] { return m_w->startupDone() || !m_w->isVisible(); }, 10000);
    if (m_w->startupDone()) {
        // Ticks are driven by the tests; one tick sends what the set-up left queued (OR).
        m_w->TimerGraph().stop();
        m_w->TimerGraphTimer();
        Sim::get().takeLog();
    }
    return ok && m_w->startupDone();
}

QStringList MainWinFixture::messageTexts() const
{
    QStringList t;
    for (const auto& m : m_ui.messages) t << m.text;
    return t;
}

void MainWinFixture::closeWindow()
{
    m_w->close();
}

}  // namespace varnelta::mainwin::testing
