// The login's dialect code from the per-user file, created from dialect.ini.
#include "ClientRig.h"

#include "platform/core/Files.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Files go into rig.dir before a code is asked for. The client stays the same within one test, so
// what one login sets, such as DialectIniPath, is still there at the next.
struct Dialect : ::testing::Test {
    ClientRig rig;
    QString path(const char* name) { return rig.dir.filePath(name); }
    void write(const char* name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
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
    // The code is found in two steps: num under [default] picks an entry, and [dialect2] holds
    // that entry's code. ini(3, 5) picks entry 3 and gives 27; in ini(6, 5) the choice lies beyond
    // the 5 entries and counts as a fault.
    static QByteArray ini(int chosen, int count, const char* third = "27")
    {
        QByteArray b = "[dialect1]\r\nnum=" + QByteArray::number(count) + "\r\n[dialect2]\r\nnum="
            + QByteArray::number(count) + "\r\n1=10\r\n2=11\r\n3=" + third + "\r\n4=40\r\n5=50\r\n";
        return b + "[default]\r\nnum=" + QByteArray::number(chosen) + "\r\n";
    }
};

} // namespace

TEST_F(Dialect, FirstLoginCopiesTheSharedFileAndSends10)
{
    write("dialect.ini", ini(3, 5));
    // The file picks entry 3, code 27, but the login that makes the copy gets 10 all the same.
    EXPECT_EQ(code(), 10u);
    EXPECT_EQ(read("user01_dialect.ini"), ini(3, 5));
    EXPECT_EQ(rig.client->sound().DialectIniPath, path("user01_dialect.ini"));
    EXPECT_TRUE(status().isEmpty());
    EXPECT_FALSE(QFile::exists(path("test.ini")));
    // The next login reads the copy's choice.
    EXPECT_EQ(code(), 27u);
    EXPECT_EQ(rig.client->sound().redLabel, 2);
}

TEST_F(Dialect, FaultyOrMissingFiles)
{
    write("user01_dialect.ini", ini(6, 5));
    EXPECT_EQ(code(), 10u);
    EXPECT_EQ(status(), QStringList{u("文件出错，方言使用普通话")});
    EXPECT_TRUE(rig.client->sound().DialectIniPath.isEmpty());

    write("user01_dialect.ini", ini(3, 5, "abc"));   // a code that is no number
    EXPECT_EQ(code(), 10u);

    write("user01_dialect.ini", ini(3, 5, "11.5"));   // rounded half to even
    EXPECT_EQ(code(), 12u);

    write("test.ini", "left over");
    EXPECT_EQ(code("user02"), 10u);   // no per-user file, no dialect.ini
    // The whole list is compared, so the message of the earlier fault must be gone.
    EXPECT_EQ(status(), QStringList{u("文件丢失，无法读取用户信息。")});
    EXPECT_FALSE(QFile::exists(path("test.ini")));
}

TEST_F(Dialect, UnsafeAccountIdNamesNoFile)
{
    write("dialect.ini", ini(3, 5));
    EXPECT_EQ(code("../evil"), 10u);
    EXPECT_EQ(code("a b"), 10u);
    EXPECT_TRUE(rig.client->sound().DialectIniPath.isEmpty());
    // The shared file was there to copy, so a copy for the account "a b" would show up here as a
    // second file.
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files), QStringList{"dialect.ini"});
}

TEST_F(Dialect, EmptyAccountFallsBackOnThePathSetEarlier)
{
    EXPECT_EQ(code(""), 10u);   // no path yet
    EXPECT_TRUE(status().isEmpty());
    write("user01_dialect.ini", ini(3, 5));
    EXPECT_EQ(code(), 27u);
    // An empty account names no file; this 27 comes from the path the login as user01 set just
    // before.
    EXPECT_EQ(code(""), 27u);
}
