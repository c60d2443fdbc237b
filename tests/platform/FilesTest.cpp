/*
 * Exercises the file-name filter, the path helpers and the whole-file calls of the platform layer.
 * The name checks pair each input with the verdict expected. The last test takes one path in a
 * temporary folder from absent to empty, written and removed, so its steps depend on their order.
 */
#include "platform/core/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(Files, SafeFileNames)
{
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"user01", true},       {"a_b-c.ini", true},     {"X", true},
        {"a b", true},          {"me@host", true},       {"用户", true},
        {"a:b", true},          {"a$b", true},           {"a.", true},
        {"", false},            {".hidden", false},      {"..", false},
        {"a/b", false},         {"a\\b", false},         {"/abs", false},
        {"a\tb", false},        {"a\nb", false},         {"a\x7f", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeFileName(QString::fromUtf8(c.name)), c.safe) << c.name;
    // The length limit lies between these two: 64 characters pass, 65 do not.
    EXPECT_TRUE(IsSafeFileName(QString(64, QLatin1Char('a'))));
    EXPECT_FALSE(IsSafeFileName(QString(65, QLatin1Char('a'))));
    // The NUL is built as a QChar because a C string in the table would end at it and test the
    // empty name instead.
    EXPECT_FALSE(IsSafeFileName(QString(QChar(0)) + QStringLiteral("a")));
}

TEST(Files, BackslashPathsMapToSlashes)
{
    EXPECT_EQ(NativePath(QStringLiteral("a\\..\\common\\pk\\")), QStringLiteral("a/../common/pk/"));
    EXPECT_EQ(JoinPath(QStringLiteral("/p/"), QStringLiteral("\\tmp.GIF")), QStringLiteral("/p/tmp.GIF"));
    EXPECT_EQ(JoinPath(QStringLiteral("/p"), QStringLiteral("x.ini")), QStringLiteral("/p/x.ini"));
}

TEST(Files, ProgramFolderIsTheExecutablesFolder)
{
    EXPECT_FALSE(ApplicationFolder().isEmpty());
    EXPECT_TRUE(QFileInfo(ApplicationFolder()).isDir());
}

TEST(Files, WholeFileOperations)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("\\test.ini");  // as the table code builds it
    EXPECT_FALSE(FileExists(path));
    // A missing file gives no value, while the empty file below gives an empty array, so callers
    // can tell them apart.
    EXPECT_FALSE(ReadWholeFile(path).has_value());

    ASSERT_TRUE(CreateEmptyFile(path));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadWholeFile(path).value(), QByteArray());

    // The literal is split because a hex escape would swallow the hex digits abc. The length 5
    // keeps the leading NUL.
    const QByteArray data("\x00\xFF" "abc", 5);
    ASSERT_TRUE(WriteWholeFile(path, data));
    EXPECT_EQ(ReadWholeFile(path).value(), data);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    EXPECT_TRUE(RemoveFile(path));
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(RemoveFile(path));
    EXPECT_FALSE(WriteWholeFile(dir.path() + QStringLiteral("/missing/x"), data));
    EXPECT_FALSE(FileExists(dir.path()));  // a folder is not a file
}
