/*
 * Checks how classIniFile reads, writes and deletes keys and sections, with a separate file in a
 * fresh temporary folder for each fixture test. The fixture only sets the file name; the file
 * comes into being with the first write. Most checks read back through the same object, and one
 * compares the raw bytes on disk.
 */
#include "platform/core/IniFile.h"

#include "platform/core/Files.h"
#include "platform/core/Gbk.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::classIniFile;

namespace {

// GoogleTest builds a new fixture for each TEST_F, so no test sees another's keys. The folder is
// declared first and so outlives the ini object.
class IniFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ini.setINIFileName(dir.path() + QStringLiteral("\\info.qn"));
    }
    QTemporaryDir dir;
    classIniFile ini;
};

} // namespace

TEST_F(IniFile, NewInstanceHasNoFile)
{
    EXPECT_TRUE(classIniFile().INIFileName().isEmpty());
    EXPECT_EQ(classIniFile().GetIniKey(QStringLiteral("a"), QStringLiteral("b")), QString());
}

TEST_F(IniFile, MissingFileSectionOrKeyReadsEmpty)
{
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("a"), QStringLiteral("b")), QString());
    ini.WriteIniKey(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("x"), QStringLiteral("b")), QString());
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("a"), QStringLiteral("x")), QString());
    // Section and key match regardless of case: what was written as a and b is found as A and B.
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("1"));
}

TEST_F(IniFile, SpacesAroundGoInsideStay)
{
    ini.WriteIniKey(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("   a  b   "));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("a  b"));
    // Quoted spaces are spaces of the value, and the buffer trim takes them.
    ini.WriteIniKey(QStringLiteral("s"), QStringLiteral("q"), QStringLiteral("\" 最后 \""));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("q")), QStringLiteral("最后"));
}

TEST_F(IniFile, LongValueIsCutAt1023Bytes)
{
    QString value;
    // Each letter takes one byte in GBK, so the first 1023 characters are also the first 1023
    // bytes.
    for (int i = 0; i < 1500; ++i)
        value += QChar(u'a' + i % 26);
    ini.WriteIniKey(QStringLiteral("s"), QStringLiteral("k"), value);
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("k")), value.left(1023));
}

TEST_F(IniFile, WritesGbkAndDeletes)
{
    ini.WriteIniKey(QStringLiteral("dialect1"), QStringLiteral("1"), QStringLiteral("普通话"));
    ini.WriteIniKey(QStringLiteral("dialect1"), QStringLiteral("num"), QStringLiteral("1"));
    ini.WriteIniKey(QStringLiteral("default"), QStringLiteral("num"), QStringLiteral("1"));
    const QString path = platform::NativePath(ini.INIFileName());
    // Keys stay in the order written, lines end in CRLF, and no blank line separates the sections.
    EXPECT_EQ(platform::ReadWholeFile(path).value(),
              platform::ToGbk(QStringLiteral("[dialect1]\r\n1=普通话\r\nnum=1\r\n[default]\r\nnum=1\r\n")));

    ini.DelIniKey(QStringLiteral("dialect1"), QStringLiteral("1"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("dialect1"), QStringLiteral("1")), QString());
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("dialect1"), QStringLiteral("num")), QStringLiteral("1"));

    // Removing a section takes its remaining keys along but must leave the section after it
    // intact.
    ini.DelIniSec(QStringLiteral("dialect1"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("dialect1"), QStringLiteral("num")), QString());
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("default"), QStringLiteral("num")), QStringLiteral("1"));
}

TEST_F(IniFile, InjectedLineBreakIsNotWritten)
{
    // The whole write is dropped, not cut at the break: k reads empty rather than v.
    ini.WriteIniKey(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v\r\n[evil]\r\nx=1"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("evil"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("k")), QString());
}
