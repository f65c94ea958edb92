/*
 * Checks the file lock queries against a HeldFile that holds the file, and the write that replaces
 * a whole file. The queries return true when the file is locked or cannot be used, so a free file
 * gives false. Holder and queries live in one process, and the contents are read back to show that
 * asking changes nothing.
 */
#include "FileLock.h"
#include "SafeWrite.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace varnelta;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened from comparing equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(FileLock, MissingFileCountsAsLockedOnlyForOpenMode)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("PRM.vqz");
    // The order matters: mode 0 must leave the missing file missing, then mode 1 creates it, and
    // only after that does mode 0 find it free.
    EXPECT_TRUE(chkFileLock(path, 0));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(chkFileLock(path, 1));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(chkFileLock(path, 0));
    EXPECT_TRUE(chkFileLock(tmp.filePath("no/such/folder/x"), 1));
    EXPECT_TRUE(chkFileLock(QString(), 0));
}

TEST(FileLock, HeldFileIsReportedAndKeepsItsContents)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("data.osc");
    writeFile(path, "English\r\n1\r\n");
    {
        HeldFile held(path);
        ASSERT_TRUE(held.isHeld());
        EXPECT_EQ(held.path(), path);
        EXPECT_TRUE(chkFileLock(path, 0));
        EXPECT_TRUE(chkFileLock(path, 1));
        EXPECT_EQ(readAll(path), QByteArray("English\r\n1\r\n")) << "a held file must not be emptied";

        EXPECT_TRUE(chkFileReadLock(path)) << "a file being written elsewhere is not read";

        // The lock has to conflict between two holders in the same process, not just between
        // processes.
        HeldFile second;
        EXPECT_FALSE(second.hold(path)) << "two holders of one file";

        // The hold passes to moved and ends with this block, so the checks below it see a free
        // file.
        HeldFile moved(std::move(held));
        EXPECT_FALSE(held.isHeld());
        EXPECT_TRUE(moved.isHeld());
        EXPECT_TRUE(chkFileLock(path, 0));
    }
    EXPECT_FALSE(chkFileLock(path, 0));
    EXPECT_FALSE(chkFileLock(path, 1));
    EXPECT_FALSE(chkFileReadLock(path));
    EXPECT_TRUE(chkFileReadLock(path + ".missing"));
    EXPECT_EQ(readAll(path), QByteArray("English\r\n1\r\n")) << "the test does not empty the file";
}

TEST(FileLock, ReleaseAndRehold)
{
    QTemporaryDir tmp;
    const QString a = tmp.filePath("a"), b = tmp.filePath("b");
    writeFile(a, "a");
    writeFile(b, "b");
    HeldFile held;
    EXPECT_FALSE(held.hold(tmp.filePath("missing")));
    EXPECT_FALSE(held.isHeld());
    ASSERT_TRUE(held.hold(a));
    ASSERT_TRUE(held.hold(b)); // releases a
    EXPECT_FALSE(chkFileLock(a, 0));
    EXPECT_TRUE(chkFileLock(b, 0));
    held.release();
    EXPECT_FALSE(chkFileLock(b, 0));
}

TEST(SafeWrite, ReplacesTheWholeFile)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("f.txt");
    // Longer than the new text, so a write over the start of the old file would leave its tail
    // behind and fail the comparison.
    writeFile(path, "a much longer previous content");
    ASSERT_TRUE(writeFileReplacing(path, "new"));
    EXPECT_EQ(readAll(path), QByteArray("new"));
    QString error;
    EXPECT_FALSE(writeFileReplacing(tmp.filePath("missing/f.txt"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}
