/*
 * Checks which folder a program takes as its own: --home wins over VARNELTA_HOME, and without
 * either an installed program gets the per-user configuration folder while one in a build tree
 * keeps the folder of its executable. Arguments and executable folders are passed in as plain
 * values, and the environment is set through ScopedEnv, so no case leaks into the next.
 * InstalledLayout stages a prefix in a temporary folder for the cases that depend on an
 * installation.
 */
#include "AppPath.h"
#include "ScopedEnv.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>



using namespace varnelta;

TEST(AppPath, ResolvesFolderFromOptionEnvironmentOrExecutable)
{
    struct Case {
        QStringList args;
        const char* env;
        QString expected;
    };
    const QString cwd = QDir::currentPath();
    // Every expected path is absolute and ends in exactly one slash, so "/tmp/h5//" gives
    // "/tmp/h5/". In ":cfg/./a/.." the "." drops out and "a/.." cancels, which leaves ":cfg" below
    // the current folder.
    const Case cases[] = {
        {{"prog"}, nullptr, "/opt/varnelta/bin/"},
        {{"prog", "--home", "/tmp/h1"}, nullptr, "/tmp/h1/"},
        {{"prog", "--home=/tmp/h2/"}, nullptr, "/tmp/h2/"},
        {{"prog"}, "/tmp/h3", "/tmp/h3/"},
        {{"prog", "--home", "/tmp/h4"}, "/tmp/h3", "/tmp/h4/"},     // command line wins
        {{"prog", "--home", "rel/dir"}, nullptr, cwd + "/rel/dir/"}, // made absolute
        {{"prog", "--home", ":/cfg"}, nullptr, cwd + "/:/cfg/"},     // a folder, not a resource
        {{"prog"}, ":cfg/./a/..", cwd + "/:cfg/"},
        {{"prog", "--home"}, nullptr, "/opt/varnelta/bin/"},          // option without a value
        {{"prog", "-pkYoz", "--home", "/tmp/h5//"}, nullptr, "/tmp/h5/"},
    };
    for (const Case& c : cases) {
        // Made anew for each case. A null value removes the variable, so a VARNELTA_HOME set in
        // the shell that runs the tests cannot decide a row.
        ScopedEnv env("VARNELTA_HOME", c.env);
        EXPECT_EQ(resolveAppPath(c.args, "/opt/varnelta/bin/"), c.expected) << c.args.join(' ').toStdString();
    }
}

TEST(AppPath, InitCreatesHomeFolderAndReturnsIt)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Two levels are missing here, so the parent "new" has to be created as well.
    const QString home = tmp.path() + "/new/home";
    ScopedEnv env("VARNELTA_HOME", nullptr);
    EXPECT_EQ(initAppPath({"prog", "--home", home}), home + "/");
    EXPECT_TRUE(QDir(home).exists());
}

TEST(AppPath, ExecutableDirIsTheTestBinaryFolder)
{
    const QString dir = executableDir();
    EXPECT_TRUE(dir.endsWith('/'));
    // Relies on the test binary being named test_platform.
    EXPECT_TRUE(QFile::exists(dir + "test_platform"));
}

TEST(AppPath, StripHomeOptionKeepsOtherArguments)
{
    EXPECT_EQ(stripHomeOption({"p", "--home", "/x", "-pkYoz"}), QStringList({"p", "-pkYoz"}));
    EXPECT_EQ(stripHomeOption({"p", "--home=/x", "a", "b"}), QStringList({"p", "a", "b"}));
    EXPECT_EQ(stripHomeOption({"p", "a"}), QStringList({"p", "a"}));
    EXPECT_EQ(stripHomeOption({"p", "--home"}), QStringList({"p"}));
}

TEST(AppPath, WritabilityTest)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    EXPECT_TRUE(isFolderWritable(tmp.path()));
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "the probe file must be removed again";
    EXPECT_FALSE(isFolderWritable(tmp.path() + "/missing"));

    // Without write permission the folder is not writable; with it, it is again. Root writes
    // anywhere, so the checks run as an ordinary user.
    QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::ExeOwner);
    // The check is negated, so 0 means the folder was refused. Under root this call first gives
    // the folder to nobody, so the owner bits set above are the ones that apply to the child.
    const int readOnly = unprivileged::runUnprivileged(tmp.path(), [&] { return !isFolderWritable(tmp.path()); });
    QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int writable = unprivileged::runUnprivileged(tmp.path(), [&] { return isFolderWritable(tmp.path()); });
    // Must come before the two expectations, which would otherwise report kNoUser as a failed
    // permission check.
    if (readOnly == unprivileged::kNoUser || writable == unprivileged::kNoUser)
        GTEST_SKIP() << "running as root and cannot become an ordinary user: root writes into "
                        "read-only folders, so the read-only case cannot be checked";
    EXPECT_EQ(readOnly, 0) << "a read-only folder must not count as writable";
    EXPECT_EQ(writable, 0) << "the same folder with write permission";
}

// An installation laid out as `cmake --install` lays it: bin/ and share/varnelta/ under a prefix.
class InstalledLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(bin()));
        ASSERT_TRUE(QDir().mkpath(m_tmp.path() + "/usr/share/varnelta"));
    }
    QString bin() const { return m_tmp.path() + "/usr/bin/"; }
    QString config() const { return m_tmp.path() + "/home/u/.config"; }

    QTemporaryDir m_tmp;
};

TEST_F(InstalledLayout, DataFolderIsFoundBesideTheBinFolderOnly)
{
    EXPECT_EQ(installedDataDir(bin()), m_tmp.path() + "/usr/share/varnelta/");
    EXPECT_EQ(installedDataDir(m_tmp.path() + "/usr/bin"), m_tmp.path() + "/usr/share/varnelta/");
    // A build tree has no share folder beside its bin folder.
    EXPECT_EQ(installedDataDir(m_tmp.path() + "/build/bin/"), QString());
    // Holds only while the test binary runs from a folder without share/varnelta beside it.
    EXPECT_EQ(installedDataDir(executableDir()), QString());
}

TEST_F(InstalledLayout, InstalledProgramUsesThePerUserFolder)
{
    struct Case {
        QStringList args;
        const char* home;       // VARNELTA_HOME
        const char* xdgConfig;  // XDG_CONFIG_HOME; "HOME" stands for the temporary folder's config()
        QString expected;
    };
    const QString tmp = m_tmp.path();
    const QString homeDir = tmp + "/home/u";
    const Case cases[] = {
        {{"prog"}, nullptr, "HOME", tmp + "/home/u/.config/varnelta/"},
        {{"prog"}, nullptr, nullptr, homeDir + "/.config/varnelta/"},          // unset: ~/.config
        {{"prog"}, nullptr, "", homeDir + "/.config/varnelta/"},               // empty: ~/.config
        {{"prog"}, nullptr, "relative/cfg", homeDir + "/.config/varnelta/"},   // not absolute: ignored
        {{"prog", "--home", "/tmp/h1"}, nullptr, "HOME", "/tmp/h1/"},          // --home still wins
        {{"prog"}, "/tmp/h3", "HOME", "/tmp/h3/"},                              // and VARNELTA_HOME
    };
    // Three rows fall back to ~/.config, so HOME points into the temporary folder for the whole
    // loop and the real user's home plays no part.
    ScopedEnv home("HOME", homeDir.toLocal8Bit().constData());
    for (const Case& c : cases) {
        // A null xdgConfig becomes a null QByteArray, whose constData() still points to an empty
        // string. That is why c.xdgConfig is tested again when cfg is made: it keeps "unset" apart
        // from "empty".
        const QByteArray xdg = c.xdgConfig && QByteArray(c.xdgConfig) == "HOME" ? config().toLocal8Bit() : QByteArray(c.xdgConfig);
        ScopedEnv env("VARNELTA_HOME", c.home);
        ScopedEnv cfg("XDG_CONFIG_HOME", c.xdgConfig ? xdg.constData() : nullptr);
        EXPECT_EQ(resolveAppPath(c.args, bin()), c.expected)
            << c.args.join(' ').toStdString() << " XDG_CONFIG_HOME=" << (c.xdgConfig ? c.xdgConfig : "(unset)");
    }
}

TEST_F(InstalledLayout, BuildTreeProgramKeepsItsOwnFolder)
{
    ScopedEnv env("VARNELTA_HOME", nullptr);
    // With an absolute XDG_CONFIG_HOME in place, the result shows that a build tree program does
    // not turn to it.
    ScopedEnv cfg("XDG_CONFIG_HOME", config().toLocal8Bit().constData());
    EXPECT_EQ(resolveAppPath({"prog"}, m_tmp.path() + "/build/bin/"), m_tmp.path() + "/build/bin/");
}
