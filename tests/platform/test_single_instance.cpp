/*
 * Checks that a name is held by one guard at a time, within a process and between processes. The
 * fixture points VARNELTA_RUNTIME_DIR at a temporary folder before any guard exists, and forked
 * children inherit it, so parent and child compete for the same lock file. One child holds the
 * name until told to let go, the other exits while still holding it.
 */
#include "SingleInstance.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

using namespace varnelta;

namespace {

// Every test gets a runtime folder of its own.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ::setenv("VARNELTA_RUNTIME_DIR", m_dir.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override { ::unsetenv("VARNELTA_RUNTIME_DIR"); }
    QTemporaryDir m_dir;
};

const QString kName = QStringLiteral("ZELK72P HOBRIN TALVE");

} // namespace

TEST_F(SingleInstanceTest, SecondHolderOfANameIsRefusedUntilRelease)
{
    SingleInstanceGuard first(kName);
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_TRUE(first.tryAcquire()) << "acquiring twice through one guard is harmless";

    SingleInstanceGuard second(kName);
    EXPECT_FALSE(second.tryAcquire());
    SingleInstanceGuard other(QStringLiteral("VARNELTA Waveform Analyzer"));
    EXPECT_TRUE(other.tryAcquire()) << "different names are independent";

    first.release();
    EXPECT_TRUE(second.tryAcquire());
}

TEST_F(SingleInstanceTest, LockFileNamesAreDistinctAndInTheRuntimeFolder)
{
    const QString a = SingleInstanceGuard::lockFilePath(kName);
    // Differs from kName only in its first separator, "/" for a space, so a mapping that turned
    // both into the same character would make the two paths collide.
    const QString b = SingleInstanceGuard::lockFilePath(QStringLiteral("ZELK72P/HOBRIN TALVE"));
    EXPECT_TRUE(a.startsWith(m_dir.path() + '/'));
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.mid(m_dir.path().size() + 1).contains(' '));
    EXPECT_FALSE(b.mid(m_dir.path().size() + 1).contains('/'));
}

TEST_F(SingleInstanceTest, LiveOtherProcessHoldsTheName)
{
    // toParent reports whether the child got the name, toChild tells it to let go. The blocking
    // reads fix the order, so no sleep is needed.
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SingleInstanceGuard g(kName);
        const char ok = g.tryAcquire() ? '1' : '0';
        (void)!::write(toParent[1], &ok, 1);
        char c;
        (void)!::read(toChild[0], &c, 1); // hold until the parent has tried
        // Released by hand because _exit() runs no destructors, which also keeps the child from
        // removing the shared temporary folder.
        g.release();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(toParent[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    SingleInstanceGuard mine(kName);
    EXPECT_FALSE(mine.tryAcquire());
    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(mine.tryAcquire());
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
}

TEST_F(SingleInstanceTest, LockLeftByACrashedProcessIsTakenOver)
{
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto* g = new SingleInstanceGuard(kName); // never destroyed: the process "crashes"
        ::_exit(g->tryAcquire() ? 0 : 1);
    }
    // Reaps the child, so its process is gone before the parent tries. Exit code 0 proves that the
    // name really was held at the exit.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(SingleInstanceGuard::lockFilePath(kName))) << "the crash left its lock file";

    SingleInstanceGuard mine(kName);
    EXPECT_TRUE(mine.tryAcquire());
}
