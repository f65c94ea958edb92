// The desktop integration files pass their validators (desktop-file-validate, appstreamcli
// validate, update-mime-database), and the file types recognise the suite's recordings by their
// content: files written by the suite's own writers, named as a user or another program names
// them, against files that only look alike.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "DlFile.h"
#include "OsFile.h"
#include "PtFile.h"

namespace {

using namespace varnelta;

// Runs the validators as child processes on the packaged files, then tests file-type detection
// against a MIME database built for the purpose. SetUpTestSuite builds that database once and
// points the XDG variables at it, which must happen before Qt first loads its MIME data. The
// FileTypes tests then write files into a folder of their own and compare the type Qt reports.
// Source paths are compiled in, so the working directory does not matter.
const QString kPackaging = QStringLiteral(VARNELTA_PACKAGING_DIR);

// The defaults describe a tool that never started; -1 keeps such a run from passing a comparison
// with 0.
struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QString output;
};

ToolRun run(const QString& program, const QStringList& args)
{
    QProcess p;
    // Standard error joins standard output, so the checks on output and the failure messages cover
    // both streams.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ToolRun r;
    r.started = p.waitForStarted(10000);
    if (r.started) {
        p.waitForFinished(60000);
        // An exit code has meaning only after a normal exit, so a crash is turned into -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

// A validator the set-up installs (scripts/deps.sh); its absence is a failure of the set-up.
QString tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    // The failure is recorded here, so a caller that returns early on an empty path still ends as
    // a failed test.
    EXPECT_FALSE(path.isEmpty()) << name << " is missing: scripts/deps.sh installs it";
    return path;
}

TEST(DesktopFiles, DesktopEntriesPassTheValidator)
{
    const QString validate = tool("desktop-file-validate");
    if (validate.isEmpty()) return;
    const QStringList entries = QDir(kPackaging + QStringLiteral("/desktop")).entryList({QStringLiteral("*.desktop")});
    // Without a fixed count, a wrong folder would give an empty list and the loop would pass
    // without checking anything. Adding an entry means raising this number.
    EXPECT_EQ(entries.size(), 4);
    for (const QString& e : entries) {
        const ToolRun r = run(validate, {kPackaging + QStringLiteral("/desktop/") + e});
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, 0) << e.toStdString() << ": " << r.output.toStdString();
        // The validator can print warnings and still exit with 0, so its output must be empty as
        // well.
        EXPECT_TRUE(r.output.trimmed().isEmpty()) << e.toStdString() << ": " << r.output.toStdString();
    }
}

TEST(DesktopFiles, MetainfoPassesTheValidatorAndNamesTheScreenshots)
{
    const QString appstream = tool("appstreamcli");
    if (appstream.isEmpty()) return;
    // --no-net leaves out the checks that need a network, so the result does not depend on a
    // connection.
    const ToolRun r = run(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral(VARNELTA_METAINFO)});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();

    // Every picture of the README is one of its screenshots.
    QFile metainfo(QStringLiteral(VARNELTA_METAINFO));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    const QByteArray xml = metainfo.readAll();
    const QStringList pictures = QDir(QStringLiteral(VARNELTA_SOURCE_DIR "/docs")).entryList({QStringLiteral("*.png")});
    QFile readme(QStringLiteral(VARNELTA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QByteArray readmeText = readme.readAll();
    int named = 0;
    for (const QString& p : pictures) {
        // The parentheses match the whole Markdown link target, so one file name cannot match as
        // part of a longer one. Pictures the README does not show are skipped.
        const QByteArray ref = "(docs/" + p.toUtf8() + ")";
        if (!readmeText.contains(ref)) continue;
        ++named;
        // The folder before the name and the closing tag after it pin the whole file name, while
        // the start of the address is left open.
        EXPECT_TRUE(xml.contains("/docs/" + p.toUtf8() + "</image>")) << p.toStdString();
    }
    // Guards against an empty pass: if the folder or the link style changed, the loop would match
    // nothing.
    EXPECT_GE(named, 10);
}

// The MIME database of a folder holding only the suite's package, built as the system builds its own.
class FileTypes : public ::testing::Test {
protected:
    // An early exit from this function leaves s_ready false, which SetUp turns into a failure.
    static void SetUpTestSuite()
    {
        s_data = new QTemporaryDir;
        const QString mime = s_data->path() + QStringLiteral("/share/mime");
        // update-mime-database reads its sources from a packages subfolder and writes the result
        // beside it, so this layout is required.
        ASSERT_TRUE(QDir().mkpath(mime + QStringLiteral("/packages")));
        ASSERT_TRUE(QFile::copy(kPackaging + QStringLiteral("/mime/varnelta.xml"), mime + QStringLiteral("/packages/varnelta.xml")));
        const QString update = tool("update-mime-database");
        if (update.isEmpty()) return;
        const ToolRun r = run(update, {QStringLiteral("-V"), mime});
        ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
        // The messages are searched too, so a complaint that leaves the exit code at 0 still
        // fails.
        EXPECT_FALSE(r.output.contains(QStringLiteral("Error"), Qt::CaseInsensitive)) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(QStringLiteral("Warning"), Qt::CaseInsensitive)) << r.output.toStdString();
        // Read before the first use of the MIME database in this process.
        qputenv("XDG_DATA_HOME", (s_data->path() + QStringLiteral("/nothing")).toLocal8Bit());
        // The private folder comes first, and /usr/share stays for the general types.
        // XDG_DATA_HOME names a folder that is never created, so types installed for the current
        // user cannot affect the result.
        qputenv("XDG_DATA_DIRS", (s_data->path() + QStringLiteral("/share:/usr/share")).toLocal8Bit());
        s_ready = true;
    }
    static void TearDownTestSuite()
    {
        delete s_data;
        s_data = nullptr;
    }
    void SetUp() override
    {
        if (!s_ready) GTEST_FAIL() << "the MIME database could not be built";
        ASSERT_TRUE(m_files.isValid());
    }
    QString path(const char* name) const { return m_files.filePath(QString::fromLatin1(name)); }
    // Qt weighs both name and content here, so the file must exist with its bytes already written.
    static QString typeOf(const QString& file) { return QMimeDatabase().mimeTypeForFile(file).name(); }

    static QTemporaryDir* s_data;
    static bool s_ready;
    QTemporaryDir m_files;
};
QTemporaryDir* FileTypes::s_data = nullptr;
bool FileTypes::s_ready = false;

// Two bytes per record, a ramp and a constant 128: samples(16) gives 32 bytes.
QByteArray samples(int records)
{
    QByteArray s;
    for (int i = 0; i < records; ++i) s.append(char(i % 256)).append(char(128));
    return s;
}

TEST_F(FileTypes, RecordingsAreKnownByTheirHeader)
{
    // Indexes at the top of their ranges test the widest headers the type rules must accept. They
    // are written in hexadecimal: 17 as "11", 22 as "16".
    ZELK72PARAM logger;
    logger.SampleTime = 17;  // 0.2 Sa/s, the last index: "11"
    logger.MesTime = 10;
    logger.MesUnitCode = 1;
    logger.VRange = {7, 3};
    logger.Offset = {127, 127};
    logger.strMesStop = "OK";
    TPreTPARAM pre;
    pre.SampleTime = 22;  // the last time base: "16"
    pre.VRangeIdx = {7, 0};
    const TPreTPARAM point = pointDataRecord();

    struct Case {
        const char* name;
        const char* type;
    };
    // Logger and pre-trigger files share the .dat suffix and two files have none, so the name
    // alone cannot decide the type.
    ASSERT_TRUE(writeDlFile(path("run.dat"), logger, samples(4096)).ok);
    ASSERT_TRUE(writeDlFile(path("run"), logger, samples(16)).ok);
    ASSERT_TRUE(writePtFile(path("capture.ptr"), pre, samples(1024)).ok);
    ASSERT_TRUE(writePtFile(path("capture.dat"), pre, samples(1024)).ok);
    ASSERT_TRUE(writeOsFile(path("screen.rep"), point, std::vector<uint16_t>(1024, 10), std::vector<uint16_t>(1024, 20)).ok);
    ASSERT_TRUE(writeOsFile(path("screen"), point, std::vector<uint16_t>(1024, 10), std::vector<uint16_t>(1024, 20)).ok);
    const Case cases[] = {
        {"run.dat", "application/x-varnelta-logger"},
        {"run", "application/x-varnelta-logger"},
        {"capture.ptr", "application/x-varnelta-pretrigger"},
        {"capture.dat", "application/x-varnelta-pretrigger"},
        {"screen.rep", "application/x-varnelta-point-data"},
        {"screen", "application/x-varnelta-point-data"},
    };
    for (const Case& c : cases) EXPECT_EQ(typeOf(path(c.name)), QString::fromLatin1(c.type)) << c.name;
}

TEST_F(FileTypes, LookAlikesAreNotRecordings)
{
    // Four of these open with the letters of a real header. table.dat comes closest: "DL00" and
    // nine zeros fill 13 bytes, then 8 and 9 stand as ranges, above the 7 used in the real
    // recordings.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"exports.dat", "DLL exports of the measuring program\n"},          // "DL", then no index digit
        {"table.dat", QByteArray("DL00") + QByteArray(9, '0') + "89" + QByteArray(60, '0')},  // ranges 8, 9
        {"part.dat", "PT01 is the part number of the probe\n"},              // no sample count
        {"os.dat", "OS00 release notes\n"},
        {"binary.dat", QByteArray(100, '\x01')},
    };
    // The test asks only that none of these types is reported, because the type found instead
    // depends on the system's own MIME data.
    const QStringList ours{QStringLiteral("application/x-varnelta-logger"), QStringLiteral("application/x-varnelta-pretrigger"),
                           QStringLiteral("application/x-varnelta-point-data")};
    for (const auto& c : cases) {
        QFile f(path(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing flushes the buffered bytes before the type lookup reads the file.
        f.close();
        EXPECT_FALSE(ours.contains(typeOf(path(c.name)))) << c.name << " taken for " << typeOf(path(c.name)).toStdString();
    }
}

}  // namespace
