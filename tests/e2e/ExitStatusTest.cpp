// The real client program, launched as the hall launches it, tells the hall
// how the table ended through its exit status.
#include "OwnHall.h"
#include "ServerProcess.h"
#include "TableFrames.h"
#include "TestSupport.h"
#include "WireFrames.h"

#include "platform/Clock.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <algorithm>
#include <memory>

#include <sys/resource.h>
#include <vector>

using namespace testsupport;

namespace {

// The hall stand-in in its own process; it starts the client with the line.
struct Hall {
    QProcess proc;
    QString out;
    const QString caption = Caption();

    bool run(const QString& line)
    {
        const QString program = QCoreApplication::applicationDirPath() + "/../../tools/hall/hallstandin";
        if (!QFileInfo(program).isExecutable())
            return false;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        proc.setProcessEnvironment(env);
        proc.start(program, {"--caption", caption, "--line", line});
        return proc.waitForStarted(5000);
    }
    // The client's exit status as the hall saw it, or -1.
    int exitStatus()
    {
        const bool seen = pumpUntil([&] {
            proc.waitForReadyRead(1);
            out += QString::fromUtf8(proc.readAllStandardOutput());
            return out.contains("client exited ");
        }, 20000);
        if (!seen)
            return -1;
        const qsizetype at = out.indexOf("client exited ") + 14;
        return out.mid(at).section('\n', 0, 0).trimmed().toInt();
    }
    ~Hall()
    {
        proc.write("quit\n");
        if (!proc.waitForFinished(3000))
            proc.kill();
        proc.waitForFinished(1000);
    }
};

// The server's control line that sends a frame's bytes 7..259 as built.
QString FrameCommand(const protocol::Frame& f)
{
    QString line = QString("frame * %1 %2").arg(f[3]).arg(f[15]);
    for (int i = 7; i < 260; ++i)
        if (i != 15 && f[i] != 0)
            line += QString(" %1=%2").arg(i).arg(f[i]);
    return line;
}

} // namespace

TEST(ExitStatus, AFaultyLaunchLineAndARefusedLoginAreNotANormalEnd)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01"}));
    struct Case {
        QString key, portField;
        int status;
    } cases[] = {
        {"key01", "70000", 2},   // a port out of range
        {"key01", "0", 2},       // no port to reach: no box waits on a click
        {"wrong", "", 3},        // the server refuses the login
    };
    for (const Case& c : cases) {
        Hall hall;
        const QString line = Line(hall.caption, server.port(), c.key, c.portField);
        ASSERT_TRUE(hall.run(line)) << "build hallstandin first";
        EXPECT_EQ(hall.exitStatus(), c.status) << line.toStdString();
    }
}

TEST(ExitStatus, TheHallsWindowGoneAtALinkLoss)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0"}));
    OwnHall hall;
    ASSERT_TRUE(hall.launch(Line(hall.caption, server.port(), "key01")));
    ASSERT_TRUE(server.waitLine("login 1 user01 accepted", 10000));
    hall.window.reset();
    server.command("drop *");
    EXPECT_EQ(hall.exitStatus(10000), 5);
}

// The link lost during a hand and no server to reconnect to: 21 attempts,
// 3 s apart, then the end.
TEST(ExitStatus, ALinkThatCannotBeKept)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0"}));
    OwnHall hall;
    std::vector<uint32_t> posts;
    hall.window->OnMessage = [&](uint32_t msg, uint32_t, uint32_t) { posts.push_back(msg); };
    ASSERT_TRUE(hall.launch(Line(hall.caption, server.port(), "key01")));
    ASSERT_TRUE(server.waitLine("login 1 user01 accepted", 10000));
    server.command(FrameCommand(DealFrame(PlainHand())));
    // The client tells the hall of the deal once its intro is over.
    ASSERT_TRUE(pumpUntil([&] { return std::count(posts.begin(), posts.end(), 1127u) > 0; }, 10000));
    server.stop();
    EXPECT_EQ(hall.exitStatus(80000), 4);
}

// A machine short of memory: the hand records file beside the program has
// grown past what the program may hold (a sparse 2 TiB file, with the
// address space held to 4 GiB), so the settlement cannot store its sheet.
// Such a failure inside a frame's handling restores the hall and ends.
TEST(ExitStatus, AFrameWhoseHandlingFails)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("tableclient");
    ASSERT_TRUE(QFile::copy(OwnHall::builtClient(), program));
    for (const char* name : {"chat.ini", "dialect.ini"})
        ASSERT_TRUE(QFile::copy(QString(TC_SOURCE_DIR) + "/assets/program/" + name, dir.filePath(name)));
    QFile records(dir.filePath("info.qn"));
    ASSERT_TRUE(records.open(QIODevice::WriteOnly));
    ASSERT_TRUE(records.resize(qint64(2) << 40)) << "the file system holds no 2 TiB sparse file";
    records.close();

    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0"}));
    OwnHall hall;
    std::vector<platform::ShowCommand> shows;
    hall.window->OnShow = [&](platform::ShowCommand c) { shows.push_back(c); };
    auto env = QProcessEnvironment::systemEnvironment();
#if TC_UNDER_ASAN
    // The sanitizer's allocator refuses the size itself; it must say so to
    // the program rather than stop it.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":allocator_may_return_null=1");
#else
    hall.client.setChildProcessModifier([] {
        const rlimit limit{rlim_t(4) << 30, rlim_t(4) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
    });
#endif
    ASSERT_TRUE(hall.launch(Line(hall.caption, server.port(), "key01"), program, env));
    // Seated with the two bots: the table is complete and the hall minimised.
    ASSERT_TRUE(pumpUntil([&] { return std::count(shows.begin(), shows.end(), platform::SW_MINIMIZE) > 0; }, 10000));
    wire::SettlementFields sheet;
    sheet.seatA = 2;
    sheet.seatB = 4;
    sheet.rows = {{1, true, 3, 30}, {2, false, 1, 10}, {4, false, 2, 20}};
    const size_t restores = std::count(shows.begin(), shows.end(), platform::SW_RESTORE);
    server.command(FrameCommand(wire::Settlement(sheet)));
    EXPECT_EQ(hall.exitStatus(10000), 6);
    EXPECT_GT(std::count(shows.begin(), shows.end(), platform::SW_RESTORE), restores);
}
