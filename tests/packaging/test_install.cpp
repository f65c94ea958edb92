// `cmake --install` into a staging folder (DESTDIR) and the installed programs run from there, from
// a folder outside the build tree, with an empty home folder and the simulated unit: nothing the
// programs read points into the build tree, every program answers --version, an installed program
// makes its per-user program folder and writes its files there, and finds the installed language
// files.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>

#include "DefaultSettings.h"

namespace {

const QString kPrivateLibDir = QStringLiteral("/usr/" VARNELTA_INSTALL_PRIVATE_LIBDIR);
const QStringList kPrograms{QStringLiteral("ZELK72P"), QStringLiteral("ZELK72P_Analyzer"), QStringLiteral("ZELK72P_PointDetector"),
                            QStringLiteral("ZELK72P_Util"), QStringLiteral("varnelta")};

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class InstalledSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_stage = new QTemporaryDir;
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), s_stage->path());
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(VARNELTA_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(VARNELTA_BUILD_DIR), QStringLiteral("--prefix"), QStringLiteral("/usr")});
        const bool finished = install.waitForFinished(300000);
        s_installLog = QString::fromLocal8Bit(install.readAll());
        s_installed = finished && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    }
    static void TearDownTestSuite()
    {
        delete s_stage;
        s_stage = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

    static QString staged(const QString& path) { return s_stage->path() + path; }

    // The environment of a user who starts an installed program: an empty home folder, no
    // program-folder settings of the tests, the simulated unit by its bare name (found beside
    // the installed device library), the tests' own lock folder.
    static QProcessEnvironment userEnvironment(const QString& home, const QString& runtime)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "VARNELTA_HOME", "DISPLAY", "WAYLAND_DISPLAY", "LD_LIBRARY_PATH"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("VARNELTA_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("VARNELTA_FTD2XX"), QStringLiteral("libftd2xx_sim.so"));
        env.insert(QStringLiteral("VARNELTA_SIM"), QStringLiteral("timescale=100"));
        env.insert(QStringLiteral("VARNELTA_SIM_STATE"), runtime + QStringLiteral("/sim_unit.state"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    static ProgramRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env, const QString& cwd)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cwd);
        p.start(staged(QStringLiteral("/usr/bin/")) + program, args);
        ProgramRun r;
        if (p.waitForStarted(10000) && p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
            r.exitCode = p.exitCode();
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    static QTemporaryDir* s_stage;
    static bool s_installed;
    static QString s_installLog;
};
QTemporaryDir* InstalledSuite::s_stage = nullptr;
bool InstalledSuite::s_installed = false;
QString InstalledSuite::s_installLog;

QString firstLine(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readLine()).trimmed() : QString();
}

ino_t inode(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(InstalledSuite, LaysOutTheInstallation)
{
    for (const QString& p : kPrograms) EXPECT_TRUE(QFileInfo(staged("/usr/bin/" + p)).isExecutable()) << p.toStdString();
    for (const char* lib : {"libZELK72P.so", "libftd2xx_ftdi.so", "libftd2xx_sim.so"})
        EXPECT_TRUE(QFile::exists(staged(kPrivateLibDir + "/" + lib))) << lib;
    for (const char* f : {"/usr/share/varnelta/Lang/English.lang", "/usr/share/varnelta/Lang/Japanese.lang",
                          "/usr/share/applications/org.varnelta.ZELK72P.desktop",
                          "/usr/share/applications/org.varnelta.ZELK72P_Analyzer.desktop",
                          "/usr/share/applications/org.varnelta.ZELK72P_PointDetector.desktop",
                          "/usr/share/applications/org.varnelta.ZELK72P_Util.desktop",
                          "/usr/share/icons/hicolor/scalable/apps/org.varnelta.ZELK72P_Analyzer.svg",
                          "/usr/share/icons/hicolor/48x48/apps/org.varnelta.ZELK72P_Analyzer.png",
                          "/usr/share/mime/packages/varnelta.xml", "/usr/share/metainfo/org.varnelta.ZELK72P.metainfo.xml",
                          "/usr/lib/udev/rules.d/70-varnelta.rules", "/usr/share/man/man1/varnelta.1.gz", "/usr/share/man/man1/ZELK72P.1.gz",
                          "/usr/share/man/man1/ZELK72P_Analyzer.1.gz",
                          "/usr/share/bash-completion/completions/varnelta", "/usr/share/doc/varnelta/copyright"})
        EXPECT_TRUE(QFile::exists(staged(QString::fromLatin1(f)))) << f;
    // No library in the system library folder itself, where it could shadow another package's.
    const QString libDir = QFileInfo(staged(kPrivateLibDir)).path();
    EXPECT_EQ(QDir(libDir).entryList({QStringLiteral("*.so*")}, QDir::Files), QStringList());
}

TEST_F(InstalledSuite, RunPathsStayInsideTheInstallation)
{
    for (const QString& p : kPrograms) {
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), staged("/usr/bin/" + p)});
        ASSERT_TRUE(readelf.waitForFinished(30000));
        const QString dyn = QString::fromLocal8Bit(readelf.readAllStandardOutput());
        EXPECT_FALSE(dyn.contains(QStringLiteral(VARNELTA_BUILD_DIR))) << p.toStdString();
        EXPECT_TRUE(dyn.contains(QStringLiteral("[$ORIGIN/../" VARNELTA_INSTALL_PRIVATE_LIBDIR "]"))) << p.toStdString() << dyn.toStdString();
    }
}

TEST_F(InstalledSuite, EveryProgramAnswersVersionWithoutADisplay)
{
    QTemporaryDir home, runtime, cwd;
    QProcessEnvironment env = userEnvironment(home.path(), runtime.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const QString& p : kPrograms) {
        const ProgramRun r = run(p, {QStringLiteral("--version")}, env, cwd.path());
        EXPECT_EQ(r.exitCode, 0) << p.toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out, p + QStringLiteral(" " VARNELTA_PROJECT_VERSION "\n")) << p.toStdString();
    }
    // --version writes nothing, not even the program folder.
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/.config")));
}

// The command-line tool records on the simulated unit: the per-user program folder is made on the
// first start and receives the history file; the recording goes where the user said; nothing is
// written beside the installed programs.
TEST_F(InstalledSuite, FirstStartMakesThePerUserFolder)
{
    QTemporaryDir home, runtime, cwd;
    const QProcessEnvironment env = userEnvironment(home.path(), runtime.path());
    const ProgramRun r = run(QStringLiteral("varnelta"), {QStringLiteral("log"), QStringLiteral("--rate"), QStringLiteral("0"),
                                                    QStringLiteral("--time"), QStringLiteral("1s"), QStringLiteral("run")},
                      env, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QString folder = home.path() + QStringLiteral("/.config/varnelta");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_GT(QFileInfo(folder + QStringLiteral("/DLSYS.log")).size(), 0);
    EXPECT_EQ(QFileInfo(cwd.filePath(QStringLiteral("run.dat"))).size(), 72 + 200000);
    EXPECT_EQ(QDir(staged(QStringLiteral("/usr/bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
              kPrograms.size());
}

// The main program with the language chosen at an earlier start runs on the simulated unit and,
// at its close (SIGTERM, as a logout sends it), writes its settings file anew in the per-user
// folder. The texts come from the installed language file: the command-line tool reports a
// failed recording in Japanese when Japanese was chosen, in the built-in English for a language
// the installation lacks.
TEST_F(InstalledSuite, MainProgramKeepsItsSettingsAndTheLanguageFilesAreFound)
{
    QMap<QString, QString> reports;
    for (const char* chosen : {"Japanese", "Klingon"}) {
        QTemporaryDir home, runtime, cwd;
        const QString folder = home.path() + QStringLiteral("/.config/varnelta");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString prm = folder + QStringLiteral("/PRM.vqz");
        QString error;
        ASSERT_TRUE(varnelta::writeDefaultSettingsFile(prm, QString::fromLatin1(chosen), varnelta::SettingsProgram::Main, &error))
            << error.toStdString();
        const ino_t before = inode(prm);

        QProcessEnvironment env = userEnvironment(home.path(), runtime.path());
        const QString trace = runtime.filePath(QStringLiteral("trace.log"));
        env.insert(QStringLiteral("VARNELTA_TRACE"), trace);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cwd.path());
        p.start(staged(QStringLiteral("/usr/bin/ZELK72P")), {});
        ASSERT_TRUE(p.waitForStarted(10000));
        // Running: the oscilloscope fetches waveform blocks from the unit.
        QElapsedTimer t;
        t.start();
        bool running = false;
        while (!running && t.elapsed() < 60000 && p.state() == QProcess::Running) {
            p.waitForFinished(100);
            QFile f(trace);
            running = f.open(QIODevice::ReadOnly) && f.readAll().contains("VqzUsbGetData");
        }
        EXPECT_TRUE(running) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << chosen;
        EXPECT_EQ(p.exitCode(), 0) << chosen;
        EXPECT_NE(inode(prm), before) << "the settings file is written anew at the close";
        EXPECT_EQ(firstLine(prm), QString::fromLatin1(chosen));

        // A recording into a folder that does not exist fails with a message of the table.
        const ProgramRun r = run(QStringLiteral("varnelta"), {QStringLiteral("log"), QStringLiteral("--time"), QStringLiteral("1s"),
                                                               cwd.filePath(QStringLiteral("missing/run"))},
                                 env, cwd.path());
        EXPECT_EQ(r.exitCode, 1) << chosen << r.err.toStdString();
        reports[QString::fromLatin1(chosen)] = r.err;
        EXPECT_EQ(QDir(staged(QStringLiteral("/usr/bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                  kPrograms.size());
    }
    const QString japanese = reports.value(QStringLiteral("Japanese")), english = reports.value(QStringLiteral("Klingon"));
    EXPECT_NE(japanese, english);
    EXPECT_TRUE(std::any_of(japanese.begin(), japanese.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
        << japanese.toStdString();
    EXPECT_TRUE(std::all_of(english.begin(), english.end(), [](QChar c) { return c.unicode() < 0x80; })) << english.toStdString();
}

}  // namespace
