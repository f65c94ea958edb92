// `varnelta log` on a disk that runs full (a file size limit set for its process only): the
// measurement ends "IR", the write-failure message is on stderr, the exit status is 1, and the
// data written before the disk filled stays in the ".dat" file on whole sample pairs.
#include "DlFile.h"
#include "FileSizeLimit.h"
#include "LoggerHistory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace varnelta;

TEST(CliFullDisk, LogEndsCrWithTheWriteMessageAndANonZeroExit)
{
    QTemporaryDir home, runtime;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNELTA_SIM"), QStringLiteral("timescale=100"));
    env.insert(QStringLiteral("VARNELTA_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("VARNELTA_SIM_STATE"), runtime.filePath(QStringLiteral("unit.state")));
    // Room for 2,000 data bytes: at 10 Sa/s and the unit 100 times faster, one second's worth of
    // an hour's measurement.
    constexpr rlim_t kLimit = 72 + 2000;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] { FileSizeLimit::applyInChild(kLimit); });
    const QString out = home.filePath(QStringLiteral("full"));
    p.start(QStringLiteral(VARNELTA_CLI_PATH),
            {QStringLiteral("log"), QStringLiteral("--home"), home.path(), QStringLiteral("--rate"),
             QStringLiteral("12"), QStringLiteral("--time"), QStringLiteral("1h"), out});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1) << stdErr.toStdString();
    EXPECT_TRUE(stdOut.contains(QStringLiteral("status: IR"))) << stdOut.toStdString();
    EXPECT_TRUE(stdErr.contains(QStringLiteral("The data file could not be written; the measurement was ended")))
        << stdErr.toStdString();
    EXPECT_TRUE(stdErr.contains(QStringLiteral("File too large"))) << "the system's reason: " << stdErr.toStdString();

    QFile f(out + QStringLiteral(".dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.size(), 72 + 2000);
    EXPECT_EQ(bytes.mid(70, 2), "IR");

    QFile h(home.filePath(QStringLiteral("DLSYS.log")));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    QStringList lines;
    ASSERT_TRUE(decodeHistory(h.readAll(), &lines));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("full.dat,IR,"))) << lines[0].toStdString();
}
