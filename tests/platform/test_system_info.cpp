/*
 * Checks the helpers that read the machine, the environment and the command line: processor count,
 * free disk space, super-user switch and version texts. Settings come from environment variables,
 * which a ScopedEnv sets or leaves unset before the helper is called. Expected values are literals
 * except where they depend on the machine or the build.
 */
#include "ScopedEnv.h"
#include "SystemInfo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

using namespace varnelta;

TEST(SystemInfo, CpuCountFromEnvironmentOrHardware)
{
    // hardware_concurrency() may return 0 when the count is unknown, so the expected fallback is
    // at least 1.
    const int hw = std::max(1u, std::thread::hardware_concurrency());
    struct Case {
        const char* env;
        int expected;
    };
    for (const Case& c : {Case{"3", 3}, Case{" 12 ", 12}, Case{"abc", hw}, Case{"0", hw}, Case{"-2", hw},
                          Case{"", hw}, Case{nullptr, hw}}) {
        // Built anew for each case, so one setting ends before the next begins; a null pointer
        // stands for an unset variable.
        ScopedEnv env("NUMBER_OF_PROCESSORS", c.env);
        EXPECT_EQ(cpuCount(), c.expected) << (c.env ? c.env : "(unset)");
    }
}

TEST(SystemInfo, FreeDiskSpace)
{
    QTemporaryDir tmp;
    const auto space = freeDiskSpace(tmp.path());
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(*space, 0u);
    EXPECT_FALSE(freeDiskSpace(tmp.path() + "/no/such/folder").has_value());
}

TEST(SystemInfo, SuperUserSwitchIsExactAndConfigurable)
{
    // The optional lets the test end one setting and start the next within a single scope.
    std::optional<ScopedEnv> env(std::in_place, "VARNELTA_SUPERUSER_SWITCH", nullptr);
    EXPECT_EQ(superUserSwitch(), "-pkYoz");
    EXPECT_TRUE(isSuperUserArg({"ZELK72P", "-pkYoz"}));
    EXPECT_FALSE(isSuperUserArg({"ZELK72P", "-PKYOZ"})) << "case differs";
    EXPECT_FALSE(isSuperUserArg({"ZELK72P", "x", "-pkYoz"})) << "only the first argument counts";
    EXPECT_FALSE(isSuperUserArg({"ZELK72P"}));
    EXPECT_FALSE(isSuperUserArg({}));

    env.reset();
    env.emplace("VARNELTA_SUPERUSER_SWITCH", "--admin");
    EXPECT_TRUE(isSuperUserArg({"ZELK72P", "--admin"}));
    EXPECT_FALSE(isSuperUserArg({"ZELK72P", "-pkYoz"}));
    env.reset();
    env.emplace("VARNELTA_SUPERUSER_SWITCH", "");
    EXPECT_TRUE(isSuperUserArg({"ZELK72P", "-pkYoz"})) << "an empty setting keeps the default";
}

TEST(SystemInfo, VersionText)
{
    EXPECT_EQ(versionText(QString()), "Version 0.0.1");
    EXPECT_EQ(versionText("2.10.3"), "Version 2.10.3");
    // Without an argument the built-in number is used, while the null QString above gives 0.0.1.
    EXPECT_EQ(versionText(), "Version " + versionNumberText());
    EXPECT_EQ(versionNumberText().count('.'), 2);
    EXPECT_EQ(kOsKind, 2);
}

TEST(SystemInfo, VersionOption)
{
    struct Case {
        std::vector<const char*> argv;
        bool asks;
    };
    const Case cases[] = {
        {{"ZELK72P"}, false},
        {{"ZELK72P", "--version"}, true},
        {{"ZELK72P_Util", "-pkYoz", "--version"}, true},
        {{"ZELK72P_Analyzer", "--home", "/tmp/h", "--version"}, true},
        {{"ZELK72P_Analyzer", "rec.dat"}, false},
        {{"ZELK72P", "--versions"}, false},
        {{"ZELK72P", "-version"}, false},
        {{"--version"}, false},  // the program name itself is no option
    };
    for (const Case& c : cases)
        EXPECT_EQ(asksForVersion(int(c.argv.size()), c.argv.data()), c.asks) << c.argv.back();
    EXPECT_EQ(versionLine("ZELK72P"), QStringLiteral("ZELK72P " VARNELTA_PROJECT_VERSION));
}
