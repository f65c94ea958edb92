// The suite's own settings file "varnelta.ini": defaults without a file, the keys read back, a
// damaged or out-of-range key falling back alone, and the write through a temporary file.
#include "SuiteSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace varnelta;

// Each row gives both keys' expected values, so a fault in one key is seen not to disturb the
// other.
TEST(SuiteSettings, KeysDefaultsAndDamage)
{
    const TSuiteSettings defaults;
    EXPECT_TRUE(defaults.loggerViewEnabled);
    EXPECT_EQ(defaults.loggerViewSpanSeconds, 10);

    struct Case {
        const char* text;
        bool enabled;
        int span;
    };
    // Enabled=2 falls back to true while the span of 60 beside it is kept; a span of 0 or 86401
    // falls back to 10 while Enabled=0 is kept. The number must fill the whole value, so 60s is
    // refused rather than read as 60. Keys count only inside their own section, and text without
    // any structure gives the defaults.
    const Case cases[] = {
        {"[LoggerView]\nEnabled=0\nSpanSeconds=3600\n", false, 3600},
        {"[LoggerView]\r\nEnabled=0\r\nSpanSeconds=60\r\n", false, 60},
        {"[LoggerView]\nEnabled=2\nSpanSeconds=60\n", true, 60},           // out of range: default
        {"[LoggerView]\nEnabled=0\nSpanSeconds=0\n", false, 10},
        {"[LoggerView]\nEnabled=0\nSpanSeconds=86401\n", false, 10},
        {"[LoggerView]\nEnabled=x\nSpanSeconds=60s\n", true, 10},          // not numbers
        {"[Other]\nEnabled=0\n", true, 10},                                // another section
        {"\xff\xfe garbage without structure", true, 10},
        {"", true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TSuiteSettings s = parseSuiteSettings(QByteArray(c.text));
        EXPECT_EQ(s.loggerViewEnabled, c.enabled);
        EXPECT_EQ(s.loggerViewSpanSeconds, c.span);
    }
}

TEST(SuiteSettings, SavedAndLoadedInTheProgramFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(loadSuiteSettings(dir.path()), TSuiteSettings{}) << "no file: defaults";
    TSuiteSettings s;
    // Both values differ from the defaults, so a load that silently fell back could not pass the
    // comparison below.
    s.loggerViewEnabled = false;
    s.loggerViewSpanSeconds = 600;
    QString error;
    ASSERT_TRUE(saveSuiteSettings(dir.path(), s, &error)) << error.toStdString();
    QFile f(QDir(dir.path()).filePath(QStringLiteral("varnelta.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The exact bytes are fixed, with plain line feeds, although reading accepts carriage returns
    // as well.
    EXPECT_EQ(f.readAll(), QByteArray("[LoggerView]\nEnabled=0\nSpanSeconds=600\n"));
    EXPECT_EQ(loadSuiteSettings(dir.path()), s);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("varnelta.ini")}) << "no temporary file left";
    // Saving does not create the folder; a missing one makes it return false.
    EXPECT_FALSE(saveSuiteSettings(dir.filePath(QStringLiteral("missing/folder")), s, &error));
}
