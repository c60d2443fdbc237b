/*
 * Checks reading and writing of ini files through functions that follow the Windows profile calls:
 * names match without regard to case, text is GBK, and lengths are counted in bytes. Each test
 * lays down exact bytes with put or starts with no file, calls the functions through get and
 * write, then compares the value read or the whole file. Comparing whole files shows that a write
 * leaves other sections, comments and blank lines as they were.
 */
#include "platform/core/Profile.h"

#include "platform/core/Files.h"
#include "platform/core/Gbk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Each test gets its own temporary folder, so p.ini does not exist until put or a write creates
// it.
class Profile : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a folder
    // that was not made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString file() const { return dir.path() + QStringLiteral("/p.ini"); }
    // Replaces the whole file. The assertion returns from put alone; the calling test records the
    // failure and goes on.
    void put(const QByteArray& bytes) const { ASSERT_TRUE(WriteWholeFile(file(), bytes)); }
    // The marker keeps a missing file apart from an empty one in comparisons.
    QByteArray bytes() const { return ReadWholeFile(file()).value_or(QByteArray("<missing>")); }
    // The size includes room for a terminator, so 1024 gives at most 1023 bytes. The default
    // "<def>" tells an absent key from one whose value is empty.
    QString get(const char* sec, const char* key, std::size_t size = 1024) const
    {
        return GetPrivateProfileString(QString::fromUtf8(sec), QString::fromUtf8(key),
                                       QStringLiteral("<def>"), size, file());
    }
    // nullopt as the value deletes the key, and nullopt as the key deletes the whole section.
    bool write(const QString& sec, std::optional<QString> key, std::optional<QString> value) const
    {
        return WritePrivateProfileString(sec, key, value, file());
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Profile, ReadsValuesAsTheFileSaysThem)
{
    put("top=outside\r\n"
        "[Main]\r\n"
        "Plain=Value\r\n"
        "  Spaced  =   two words  \r\n"
        "dq=\" padded \"\r\n"
        "sq='single'\r\n"
        "odd=\"mixed'\r\n"
        "lone=\"\r\n"
        "novalue\r\n"
        "empty=\r\n"
        "eq=a=b\r\n"
        "Dup=first\r\n"
        "dup=second\r\n"
        "[main]\r\n"
        "Other=from the second section\r\n"
        "[lf]\n"
        "k=unix line ends\n");
    struct Case {
        const char* sec;
        const char* key;
        const char* want;
    } cases[] = {
        {"Main", "Plain", "Value"},
        {"MAIN", "plain", "Value"},            // case-insensitive
        {" Main ", " Plain ", "Value"},        // names trimmed too
        {"Main", "Spaced", "two words"},
        {"Main", "dq", " padded "},            // quotes stripped, inside kept
        {"Main", "sq", "single"},
        {"Main", "odd", "\"mixed'"},           // quotes must match
        {"Main", "lone", "\""},
        {"Main", "novalue", ""},
        {"Main", "empty", ""},
        {"Main", "eq", "a=b"},
        {"Main", "dup", "first"},              // first match wins
        {"Main", "Other", "<def>"},            // only the first [main] counts
        {"Main", "top", "<def>"},              // keys above every section belong to none
        {"Main", "missing", "<def>"},
        {"Nowhere", "Plain", "<def>"},
        {"lf", "k", "unix line ends"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(c.sec, c.key), QString::fromUtf8(c.want)) << c.sec << "/" << c.key;
}

TEST_F(Profile, MissingFileGivesTheDefault)
{
    EXPECT_EQ(get("a", "b"), QStringLiteral("<def>"));
    // The default is cut like a value: a size of 3 leaves two bytes beside the terminator, "<d".
    EXPECT_EQ(get("a", "b", 3), QStringLiteral("<d"));
    EXPECT_EQ(get("a", "b", 0), QString());
}

TEST_F(Profile, GbkValuesAndNames)
{
    put(ToGbk(QStringLiteral("[方言]\r\n1=普通话\r\n名字=四川话\r\n")));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("方言"), QStringLiteral("1"), {}, 1024, file()),
              QStringLiteral("普通话"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("方言"), QStringLiteral("名字"), {}, 1024, file()),
              QStringLiteral("四川话"));
}

TEST_F(Profile, CaseFoldingLeavesSecondBytesAlone)
{
    // 0x8141 and 0x8161 differ only in a second byte that looks like 'A'/'a'.
    put(QByteArray("[s]\r\n\x81\x41=upper\r\n\x81\x61=lower\r\n"));
    // Folding case byte by byte would make both keys equal, and the first match would then give
    // "upper".
    const QString lower = FromGbk(QByteArray("\x81\x61"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("s"), lower, {}, 1024, file()), QStringLiteral("lower"));
}

TEST_F(Profile, LongValueIsCutToTheBuffer)
{
    put("[s]\r\nk=" + QByteArray(1500, 'x') + "\r\n");
    // 1500 bytes are in the file, but the default size of 1024 leaves room for 1023.
    EXPECT_EQ(get("s", "k").size(), 1023);
    EXPECT_EQ(get("s", "k", 10), QString(9, QLatin1Char('x')));
    // A size of 1 has room for the terminator alone.
    EXPECT_EQ(get("s", "k", 1), QString());
    // A double-byte character is never halved at the cut.
    put(ToGbk(QStringLiteral("[s]\r\nk=a中文\r\n")));
    // In GBK "a" takes one byte and each Chinese character two. A size of 3 leaves two bytes,
    // which would split the first character, so it is dropped whole; a size of 4 leaves three,
    // just enough for it.
    EXPECT_EQ(get("s", "k", 3), QStringLiteral("a"));
    EXPECT_EQ(get("s", "k", 4), QStringLiteral("a中"));
}

TEST_F(Profile, WritingCreatesFileAndSectionsWithCrlf)
{
    ASSERT_TRUE(write(QStringLiteral("default"), QStringLiteral("num"), QStringLiteral("3")));
    EXPECT_EQ(bytes(), QByteArray("[default]\r\nnum=3\r\n"));
    ASSERT_TRUE(write(QStringLiteral("hand1"), QStringLiteral("score"), QStringLiteral("-12")));
    // By now [hand1] follows [default], so the new key has to be inserted in the middle of the
    // file. The spaces around the value are written as given and trimmed only on reading.
    ASSERT_TRUE(write(QStringLiteral("DEFAULT"), QStringLiteral("extra"), QStringLiteral("  x  ")));
    // The existing line is changed in place and keeps its own spelling of the name: the file says
    // num=4, not NUM=4.
    ASSERT_TRUE(write(QStringLiteral("default"), QStringLiteral("NUM"), QStringLiteral("4")));
    EXPECT_EQ(bytes(), QByteArray("[default]\r\nnum=4\r\nextra=  x  \r\n[hand1]\r\nscore=-12\r\n"));
    EXPECT_EQ(get("default", "extra"), QStringLiteral("x"));
}

TEST_F(Profile, NewKeyGoesBeforeTheBlankLinesOfItsSection)
{
    put("; kept as it is\r\n[a]\r\nk1=1\r\n\r\n[b]\r\nk=2\r\n");
    ASSERT_TRUE(write(QStringLiteral("a"), QStringLiteral("k2"), QStringLiteral("中")));
    // D6 D0 is 中 in GBK. The new line stands directly under k1, and the blank line still parts the
    // two sections.
    EXPECT_EQ(bytes(), QByteArray("; kept as it is\r\n[a]\r\nk1=1\r\nk2=\xD6\xD0\r\n\r\n[b]\r\nk=2\r\n"));
    EXPECT_EQ(get("a", "k2"), QStringLiteral("中"));
}

TEST_F(Profile, NullValueDeletesKeyNullKeyDeletesSection)
{
    put("[a]\r\nx=1\r\ny=2\r\n[b]\r\nz=3\r\n[c]\r\nw=4\r\n");
    ASSERT_TRUE(write(QStringLiteral("A"), QStringLiteral("X"), std::nullopt));
    EXPECT_EQ(bytes(), QByteArray("[a]\r\ny=2\r\n[b]\r\nz=3\r\n[c]\r\nw=4\r\n"));
    // With no key the value plays no part: an empty string here deletes the section just as
    // nullopt would.
    ASSERT_TRUE(write(QStringLiteral("b"), std::nullopt, QString()));
    EXPECT_EQ(bytes(), QByteArray("[a]\r\ny=2\r\n[c]\r\nw=4\r\n"));
    EXPECT_EQ(get("b", "z"), QStringLiteral("<def>"));
    // Deleting what is not there changes nothing and is not a failure.
    ASSERT_TRUE(write(QStringLiteral("a"), QStringLiteral("nope"), std::nullopt));
    ASSERT_TRUE(write(QStringLiteral("nope"), std::nullopt, std::nullopt));
    EXPECT_EQ(bytes(), QByteArray("[a]\r\ny=2\r\n[c]\r\nw=4\r\n"));
}

TEST_F(Profile, DeletingInAMissingFileCreatesNothing)
{
    EXPECT_TRUE(write(QStringLiteral("a"), QStringLiteral("b"), std::nullopt));
    EXPECT_TRUE(write(QStringLiteral("a"), std::nullopt, std::nullopt));
    EXPECT_FALSE(FileExists(file()));
}

TEST_F(Profile, LineBreaksAndDelimitersCannotInjectEntries)
{
    put("[s]\r\nk=1\r\n");
    const QByteArray before = bytes();
    // Each case would otherwise put a line break, a "=" or a bracket where a later read takes it
    // for structure. The first, for example, would add an [admin] section of its own. The last
    // shows that a bad section name is refused even when asking for a deletion.
    struct Case {
        QString sec;
        std::optional<QString> key;
        std::optional<QString> value;
    } refused[] = {
        {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v\r\n[admin]\r\nx=1")},
        {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v\nx=1")},
        {QStringLiteral("s"), QStringLiteral("k\rx"), QStringLiteral("v")},
        {QStringLiteral("s"), QStringLiteral("a=b"), QStringLiteral("v")},
        {QStringLiteral("s"), QStringLiteral("[t]"), QStringLiteral("v")},
        {QStringLiteral("s]\r\n[t"), QStringLiteral("k"), QStringLiteral("v")},
        {QStringLiteral("s]x"), QStringLiteral("k"), QStringLiteral("v")},
        {QStringLiteral("s\n"), std::nullopt, std::nullopt},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(write(c.sec, c.key, c.value)) << c.sec.toStdString();
    // A refusal must leave the file untouched, not partly written.
    EXPECT_EQ(bytes(), before);
}

TEST_F(Profile, UnwritableFolderFails)
{
    const QString path = dir.path() + QStringLiteral("/missing/p.ini");
    EXPECT_FALSE(WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"), path));
}

TEST_F(Profile, BackslashPathReachesTheSameFile)
{
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"),
                                          dir.path() + QStringLiteral("\\p.ini")));
    // Written through a backslash path and read back through a forward slash, so both must reach
    // one file.
    EXPECT_EQ(get("s", "k"), QStringLiteral("v"));
}

TEST_F(Profile, SeveralKeysInOneWriteLeaveTheBytesOfOneWriteEach)
{
    // Holds juNum:1 but not juNum:2, so the loop below covers both filling an existing section and
    // adding a new one. COUNT( 0 ) differs from the first pair's key in case alone, so that pair
    // replaces a line.
    const QByteArray start("; kept\r\n[juNum:1]\r\nCOUNT( 0 )=9\r\nold=1\r\n\r\n[other]\r\nk=v\r\n");
    // The third pair has "=" in its key and the fourth a line break in its value, so both are
    // refused. The last value reaches write as an optional that is set, so it is not a request to
    // delete.
    const QList<std::pair<QString, QString>> pairs = {
        {QStringLiteral("count( 0 )"), QStringLiteral("2")},
        {QStringLiteral("count( 0 )( 0 )"), QStringLiteral("   初始：1000金币")},
        {QStringLiteral("bad=key"), QStringLiteral("x")},
        {QStringLiteral("line"), QStringLiteral("a\r\nb")},
        {QStringLiteral("count( 0 )( 1 )"), QString()},
    };
    for (const char* section : {"juNum:1", "juNum:2"}) {
        put(start);
        for (const auto& [k, v] : pairs)
            write(QString::fromUtf8(section), k, v);
        const QByteArray oneByOne = bytes();
        put(start);
        // The two refused pairs make the result false; the rest is written.
        EXPECT_FALSE(WritePrivateProfileStrings(QString::fromUtf8(section), pairs, file()));
        EXPECT_EQ(bytes(), oneByOne) << section;
        // Without this, two runs that wrote nothing would also compare equal.
        EXPECT_NE(bytes(), start);
    }
    // Into no file: created as by the first single write.
    ASSERT_TRUE(QFile::remove(file()));
    EXPECT_TRUE(WritePrivateProfileStrings(QStringLiteral("s"), {{QStringLiteral("a"), QStringLiteral("1")},
                                                                  {QStringLiteral("b"), QStringLiteral("2")}}, file()));
    EXPECT_EQ(bytes(), QByteArray("[s]\r\na=1\r\nb=2\r\n"));
    // Nothing to write creates nothing.
    ASSERT_TRUE(QFile::remove(file()));
    // The one pair is refused, so the result is false and no empty file or bare section header is
    // left.
    EXPECT_FALSE(WritePrivateProfileStrings(QStringLiteral("s"), {{QStringLiteral("x=y"), QStringLiteral("1")}}, file()));
    EXPECT_FALSE(FileExists(file()));
}
