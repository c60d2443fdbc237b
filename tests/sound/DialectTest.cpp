// The login's dialect code from the per-user file, created from dialect.ini.
#include "SoundRig.h"

#include "platform/core/Files.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

struct Dialect : ::testing::Test {
    ClientRig rig;
    QString path(const char* name) { return rig.dir.filePath(name); }
    void write(const char* name, const QByteArray& bytes) { WriteFile(path(name), bytes); }
    QByteArray read(const char* name)
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    uint32_t code(const char* account = "user01")
    {
        rig.fl().Seats[0].AccountId = u(account);
        return rig.client->sound().GetDialectCode();
    }
    QStringList status() { return rig.sh().Sysmsg[0].lines(); }
    sound::FrmDialect& chooser() { return rig.client->sound().frmDialect(); }
    static QByteArray ini(int chosen, int count, const char* third = "27")
    {
        QByteArray b = "[dialect1]\r\nnum=" + QByteArray::number(count) + "\r\n";
        for (int i = 1; i <= count; ++i)
            b += QByteArray::number(i) + "=d" + QByteArray::number(i) + "\r\n";
        b += "[dialect2]\r\nnum=" + QByteArray::number(count) + "\r\n1=10\r\n2=11\r\n3=" + third + "\r\n4=40\r\n5=50\r\n";
        return b + "[default]\r\nnum=" + QByteArray::number(chosen) + "\r\n";
    }
};

} // namespace

TEST_F(Dialect, FirstLoginCopiesTheSharedFileAndSends10)
{
    write("dialect.ini", ini(3, 5));
    EXPECT_EQ(code(), 10u);
    EXPECT_EQ(read("user01_dialect.ini"), ini(3, 5));
    EXPECT_EQ(rig.client->sound().DialectIniPath, path("user01_dialect.ini"));
    EXPECT_TRUE(status().isEmpty());
    EXPECT_FALSE(QFile::exists(path("test.ini")));
    // The next login reads the copy's choice and marks it in the chooser.
    write("user01_dialect.ini", ini(2, 5));
    chooser().LabelClick(0);   // every other label yellow
    EXPECT_EQ(code(), 11u);
    EXPECT_EQ(chooser().Lbl_dialect[1].ForeColor(), sound::FrmDialect::Red);
    EXPECT_EQ(chooser().Lbl_dialect[2].ForeColor(), sound::FrmDialect::Yellow);
    EXPECT_FALSE(chooser().Visible());
}

TEST_F(Dialect, FaultyOrMissingFiles)
{
    write("dialect.ini", ini(1, 5));
    write("user01_dialect.ini", ini(6, 5));
    EXPECT_EQ(code(), 10u);
    EXPECT_EQ(status(), QStringList{u("文件出错，方言使用普通话")});
    EXPECT_TRUE(rig.client->sound().DialectIniPath.isEmpty());

    write("user01_dialect.ini", ini(3, 5, "abc"));   // a code that is no number
    EXPECT_EQ(code(), 10u);

    write("user01_dialect.ini", ini(3, 5, "11.5"));   // rounded half to even
    EXPECT_EQ(code(), 12u);
    write("user01_dialect.ini", ini(3, 5, "10.5"));
    EXPECT_EQ(code(), 10u);
    write("user01_dialect.ini", ini(3, 5, "27"));
    EXPECT_EQ(code(), 27u);

    QFile::remove(path("dialect.ini"));
    write("test.ini", "left over");
    rig.sh().Sysmsg[0].clear();
    EXPECT_EQ(code("user02"), 10u);   // no per-user file, no dialect.ini
    EXPECT_EQ(status(), QStringList{u("文件丢失，无法读取用户信息。")});
    EXPECT_FALSE(QFile::exists(path("test.ini")));
}

TEST_F(Dialect, NumbersBeyondTheLabelsAreAFaultyFile)
{
    write("dialect.ini", ini(1, 5));
    const QByteArray cases[] = {
        // Far beyond any whole number a conversion could hold.
        "[dialect2]\r\nnum=1e10\r\n[default]\r\nnum=1e10\r\n",
        "[dialect2]\r\nnum=1e10\r\n10000000000=27\r\n[default]\r\nnum=1e10\r\n",
        "[dialect2]\r\nnum=1e400\r\n[default]\r\nnum=1e400\r\n",
        "[dialect2]\r\nnum=-1e10\r\n[default]\r\nnum=-1e10\r\n",
        // More dialects than dialect.ini names: index 7 names no label.
        "[dialect2]\r\nnum=9\r\n7=70\r\n[default]\r\nnum=7\r\n",
        "[dialect2]\r\nnum=5\r\n[default]\r\nnum=0\r\n",
        // Codes outside 0 to 2^31 - 1, or missing.
        "[dialect2]\r\nnum=5\r\n1=2147483648\r\n[default]\r\nnum=1\r\n",
        "[dialect2]\r\nnum=5\r\n1=-1\r\n[default]\r\nnum=1\r\n",
        "[dialect2]\r\nnum=5\r\n[default]\r\nnum=1\r\n",
    };
    for (const QByteArray& c : cases) {
        rig.sh().Sysmsg[0].clear();
        write("user01_dialect.ini", c);
        EXPECT_EQ(code(), 10u) << c.toStdString();
        EXPECT_EQ(status(), QStringList{u("文件出错，方言使用普通话")}) << c.toStdString();
        EXPECT_TRUE(rig.client->sound().DialectIniPath.isEmpty());
    }
    write("user01_dialect.ini", "[dialect2]\r\nnum=5\r\n1=2147483647\r\n[default]\r\nnum=1\r\n");
    EXPECT_EQ(code(), 2147483647u);
}

TEST_F(Dialect, UnsafeAccountIdNamesNoFile)
{
    write("dialect.ini", ini(3, 5));
    // Only what could lead elsewhere is refused: a separator, a leading dot,
    // a control character. A blank is an id's own character.
    EXPECT_EQ(code("../evil"), 10u);
    EXPECT_EQ(code("a\\b"), 10u);
    EXPECT_EQ(code("a\tb"), 10u);
    EXPECT_TRUE(rig.client->sound().DialectIniPath.isEmpty());
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files), QStringList{"dialect.ini"});
}

TEST_F(Dialect, EmptyAccountFallsBackOnThePathSetEarlier)
{
    EXPECT_EQ(code(""), 10u);   // no path yet
    EXPECT_TRUE(status().isEmpty());
    write("dialect.ini", ini(1, 5));
    write("user01_dialect.ini", ini(3, 5));
    EXPECT_EQ(code(), 27u);
    EXPECT_EQ(code(""), 27u);
}

TEST_F(Dialect, TheShippedListIsCopiedAtTheFirstLogin)
{
    QFile::copy(QStringLiteral(TC_SOURCE_DIR "/assets/program/dialect.ini"), path("dialect.ini"));
    EXPECT_EQ(code(), 10u);
    EXPECT_TRUE(status().isEmpty());
    EXPECT_EQ(read("user01_dialect.ini"), read("dialect.ini"));
    EXPECT_EQ(code(), 10u);   // its choice is the first dialect, code 10
    EXPECT_TRUE(status().isEmpty());
    EXPECT_EQ(chooser().LabelCount(), 12);
    EXPECT_EQ(chooser().DialectCodes.size(), 12);
}

TEST_F(Dialect, ACopyThatCannotBeWrittenNamesNoPath)
{
    write("dialect.ini", ini(1, 5));
    QDir(rig.dir.path()).mkdir("user01_dialect.ini");   // a folder where the copy should go
    EXPECT_EQ(code(), 10u);
    EXPECT_TRUE(rig.client->sound().DialectIniPath.isEmpty());
    EXPECT_TRUE(QFileInfo(path("user01_dialect.ini")).isDir());
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files), QStringList{"dialect.ini"});   // no half copy left
}
