// The direct connection against the reference table server: login and its
// answers, keep-alive, frames through the rings, leaving.
#include "ClientRig.h"
#include "Utf8.h"
#include "ServerProcess.h"

#include "table/TableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

using namespace testsupport;

namespace {

struct Direct : ::testing::Test {
    ClientRig rig;
    ServerProcess server;

    void startServer(QStringList extra = {})
    {
        ASSERT_TRUE(server.start(QStringList{"--account", "user01:key01", "--ad-url", "http://127.0.0.1:9/p"} + extra));
    }
    void login()
    {
        ASSERT_TRUE(rig.start(LaunchLine(server.port())));
        ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }));
    }
};

} // namespace

TEST_F(Direct, StartUpConnectsLogsInAndHandsTheScreenBack)
{
    startServer();
    QFile ini(rig.dir.filePath("dialect.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[dialect2]\r\nnum=2\r\n1=10\r\n2=27\r\n[default]\r\nnum=2\r\n");
    ini.close();
    ASSERT_TRUE(rig.start(LaunchLine(server.port())));
    // The start-up ends with the hall restored and the table minimised.
    ASSERT_FALSE(rig.hall->shows.empty());
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
    EXPECT_TRUE(rig.form().minimized());
    EXPECT_EQ(rig.form().Caption, u("牌桌"));
    EXPECT_EQ(rig.fl().TurnSeconds, 15);
    EXPECT_EQ(rig.sh().Sysmsg[1], QStringList{u("正在连接服务器...")});
    EXPECT_TRUE(rig.sh().ConnectPending());

    // The login step runs on the fourth tick: 22, then 771, then the frame.
    rig.ticks(3);
    pumpUntil([] { return false; }, 50);
    EXPECT_TRUE(rig.hall->posts.empty());
    rig.ticks(1);
    ASSERT_TRUE(pumpUntil([&] { return rig.hall->posts.size() >= 2; }));
    EXPECT_EQ(rig.hall->posts[0], shell::HallMsgConnect);
    EXPECT_EQ(rig.hall->posts[1], shell::HallMsgSession);
    ASSERT_TRUE(server.waitLine("login 1 user01 accepted dialect=10"));
    const QByteArray login = server.frame(18);
    ASSERT_EQ(login.size(), 272);
    EXPECT_EQ(login.mid(8, 4), QByteArray("\0\0\0\x0a", 4));
    EXPECT_EQ(login.mid(16, 6), QByteArray("user01"));
    EXPECT_EQ(login.mid(32, 6), QByteArray("*****\0", 6));   // the server logs no key

    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }));
    EXPECT_EQ(rig.sh().LoginInProgress, 0);
    EXPECT_EQ(rig.sh().Sysmsg[0], QStringList{u("连接服务器成功！")});
    EXPECT_EQ(rig.sh().Sysmsg[1], QStringList{u("欢迎进入127.0.0.1")});   // the web site's host name
    EXPECT_TRUE(rig.hallGets(shell::HallMsgSession, 2));
    EXPECT_EQ(rig.client->table().WebBrowser2.LocationURL(), u("http://127.0.0.1:9/ad/adpelk.php"));
    EXPECT_EQ(rig.fl().TimeoutsBeforeAutoPlay, 2);
    EXPECT_TRUE(rig.sh().TimerKeepAlive.Enabled());
    EXPECT_TRUE(rig.sh().LinkWatchOn());

    // Keep-alives every 5 seconds, with the session bytes of the login answer.
    rig.ticks(101);
    ASSERT_TRUE(server.waitLine("recv 1 24"));
    const QByteArray ka = server.frame(24);
    EXPECT_EQ(static_cast<uint8_t>(ka[260]), rig.sh().SessionBytes[0]);
    EXPECT_EQ(static_cast<uint8_t>(ka[261]), rig.sh().SessionBytes[1]);
    EXPECT_NE(rig.sh().SessionBytes[0], 0);
}

TEST(DirectRefused, LoginsEndTheProgramAfterRestoringTheHall)
{
    struct Case { QStringList serverArgs; std::string key; const char* text; };
    const Case cases[] = {
        {{}, "wrong", "验证错误，请重新在大厅就座后进入游戏！"},
        {{"--refuse-start"}, "key01", "启动游戏失败，请重新在大厅就座后进入游戏！"},
    };
    for (const auto& c : cases) {
        ClientRig r;
        ServerProcess s;
        ASSERT_TRUE(s.start(QStringList{"--account", "user01:key01"} + c.serverArgs));
        ASSERT_TRUE(r.start(LaunchLine(s.port(), 0, 0, "", "", "user01", c.key)));
        ASSERT_TRUE(r.tickUntil([&] { return r.client->ended(); }));
        EXPECT_EQ(r.sh().Sysmsg[0], QStringList{u(c.text)});
        EXPECT_TRUE(r.hallGets(shell::HallMsgConnect, 2));
        ASSERT_FALSE(r.hall->shows.empty());
        EXPECT_EQ(r.hall->shows.back(), platform::SW_RESTORE);
        for (const auto* t : {&r.sh().TimerBong, &r.sh().TimerKeepAlive, &r.sh().TimerReconnect, &r.sh().TimerCount})
            EXPECT_FALSE(t->Enabled());   // nothing runs on
    }
}

TEST(DirectPanes, FirstPaneShowsTheLoginsPageOnItsAnchor)
{
    // A one-page web server on loopback for the first pane.
    QTcpServer web;
    ASSERT_TRUE(web.listen(QHostAddress::LocalHost));
    QObject::connect(&web, &QTcpServer::newConnection, [&web] {
        QTcpSocket* s = web.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [s] {
            s->readAll();
            s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>ad</body></html>");
            s->disconnectFromHost();
        });
    });
    const QString page = QString("http://127.0.0.1:%1/p").arg(web.serverPort());
    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--ad-url", page}));
    ClientRig rig;
    auto& t = rig.client->table();
    ASSERT_TRUE(rig.start(LaunchLine(server.port())));
    const double left = t.view().Bird.Left(), top = t.view().Bird.Top();   // where the layout put it
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }));
    EXPECT_EQ(t.WebBrowser1.LocationURL(), page);
    EXPECT_EQ(t.WebBrowser1.Top(), 1024 * 15.0);   // out of sight while it loads
    ASSERT_TRUE(pumpUntil([&] { return t.WebBrowser1.Left() == left; }));
    EXPECT_EQ(t.WebBrowser1.Top(), top);
    EXPECT_EQ(left, 938);
    EXPECT_TRUE(t.WebBrowser1.Visible());
    EXPECT_TRUE(t.WebBrowser1.DocumentBound);
    EXPECT_TRUE(rig.client->table().WebBrowser1.pane.Visible());
    // The second pane's site does not answer: it hides for good.
    ASSERT_TRUE(pumpUntil([&] { return t.WebBrowser2.Failed; }));
    EXPECT_FALSE(t.WebBrowser2.Visible());
    EXPECT_FALSE(rig.client->table().WebBrowser2.pane.Visible());
}

TEST_F(Direct, ServerNotListeningIsALostLinkNotAnEndlessWait)
{
    // A port nobody listens on: the login step's wait ends at the refusal.
    startServer();
    const int port = server.port();
    server.stop();
    ASSERT_TRUE(rig.start(LaunchLine(port)));
    const size_t showsBefore = rig.hall->shows.size();
    ASSERT_TRUE(rig.tickUntil([&] { return rig.hall->shows.size() > showsBefore; }));
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
    EXPECT_FALSE(rig.client->ended());
    EXPECT_FALSE(rig.sh().ConnectPending());
    EXPECT_FALSE(rig.sh().TimerBong.Enabled() && rig.sh().LinkWatchOn());
    EXPECT_EQ(rig.fl().TableReset, 0);
}

TEST_F(Direct, FramesWholeInPiecesAndThreeAtOnce)
{
    startServer();
    login();
    const uint8_t code = 50;   // no handler: only its session bytes are kept
    QByteArray f(272, '\0');
    f[3] = static_cast<char>(code);
    f[260] = '\x5a';
    f[261] = '\x6b';
    // The stored session bytes show which frame was dispatched last.
    auto numbered = [&f](char k) {
        QByteArray g = f;
        g[260] = k;
        return g;
    };
    auto settle = [&] { pumpUntil([] { return false; }, 30); };

    // In pieces of 100, 100 and 72 bytes: dispatched only after the third.
    rig.ticks(2);
    server.command("send * " + QString::fromLatin1(f.left(100).toHex()));
    settle();
    rig.ticks(4);
    server.command("send * " + QString::fromLatin1(f.mid(100, 100).toHex()));
    settle();
    rig.ticks(4);
    EXPECT_NE(rig.sh().SessionBytes[0], 0x5a);
    server.command("send * " + QString::fromLatin1(f.mid(200).toHex()));
    ASSERT_TRUE(pumpUntil([&] { return rig.sh().RecvRing.hasFrame(); }));
    rig.ticks(1);
    EXPECT_NE(rig.sh().SessionBytes[0], 0x5a);   // the second tick after arrival
    rig.ticks(1);
    EXPECT_EQ(rig.sh().SessionBytes[0], 0x5a);
    EXPECT_EQ(rig.sh().SessionBytes[1], 0x6b);

    // Three frames in one arrival: three consecutive ticks.
    rig.ticks(3);
    server.command("send * " + QString::fromLatin1((numbered(1) + numbered(2) + numbered(3)).toHex()));
    ASSERT_TRUE(pumpUntil([&] { return rig.sh().RecvRing.framesWaiting() == 3; }));
    rig.ticks(1);
    EXPECT_EQ(rig.sh().SessionBytes[0], 0x5a);
    for (int k = 1; k <= 3; ++k) {
        rig.ticks(1);
        EXPECT_EQ(rig.sh().SessionBytes[0], k);
    }
}

TEST_F(Direct, QueuedFramesGoOneATickInOrder)
{
    startServer();
    login();
    rig.ticks(2);
    for (int i = 0; i < 2; ++i) {
        protocol::Frame f = protocol::MakeFrame(60, 0);
        f[16] = static_cast<uint8_t>(i + 1);
        ASSERT_TRUE(rig.sh().SendCommand(f));
    }
    EXPECT_EQ(rig.sh().SendRing.framesWaiting(), 2);
    rig.ticks(1);
    EXPECT_EQ(rig.sh().SendRing.framesWaiting(), 1);
    rig.ticks(1);
    EXPECT_EQ(rig.sh().SendRing.framesWaiting(), 0);
    ASSERT_TRUE(server.waitLine("recv 1 60"));
    ASSERT_TRUE(pumpUntil([&] { return server.count("recv 1 60") == 2; }));
    EXPECT_EQ(server.frame(60, 0)[16], 1);
    EXPECT_EQ(server.frame(60, 1)[16], 2);
    rig.ticks(1);
    EXPECT_FALSE(rig.sh().SendPending());
}

TEST_F(Direct, ExitDialogSendsTheLeaveFrameAndReturnsToTheHall)
{
    startServer();
    login();
    rig.form().setMinimized(false);
    rig.form().ToggleExit();
    EXPECT_TRUE(rig.form().dialogs.exitShown());
    EXPECT_FALSE(rig.form().dialogs.exitWindow()->inHand());
    rig.sh().frmExit_OK();
    ASSERT_TRUE(server.waitLine("leave 1 user01"));
    const QByteArray leave = server.frame(16);
    EXPECT_EQ(leave[15], 0);
    EXPECT_EQ(leave.mid(260, 2), QByteArray(2, '\0'));
    EXPECT_TRUE(rig.form().minimized());
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
    EXPECT_FALSE(rig.form().dialogs.exitLoaded());
    EXPECT_FALSE(rig.sh().TimerBong.Enabled());
    EXPECT_EQ(rig.sh().Winsock1.State(), 0);
    EXPECT_EQ(rig.sh().LoggedIn, -1);   // leaving keeps it
    EXPECT_EQ(rig.client->table().ToolbarLatched[2], -1);
    EXPECT_TRUE(rig.tableReset());
    // The player is who he was: his account id stays for the next login.
    EXPECT_EQ(rig.fl().Seats[0].AccountId, "user01");
}

TEST_F(Direct, ABurstLargerThanTheRingWaitsInTheSocketAndNothingIsLost)
{
    startServer();
    login();
    rig.sh().TimerBong.setEnabled(false);   // nothing is taken out meanwhile
    // 200 frames (the ring holds 127), numbered by their session bytes.
    const int n = 200;
    QByteArray burst;
    for (int i = 0; i < n; ++i) {
        QByteArray f(272, '\0');
        f[3] = 50;   // no handler: only the session bytes are kept
        f[260] = static_cast<char>(i & 0xff);
        f[261] = static_cast<char>(0x80 | (i >> 8));
        burst += f;
    }
    server.command("send * " + QString::fromLatin1(burst.toHex()));
    ASSERT_TRUE(pumpUntil([&] { return rig.sh().RecvRing.framesWaiting() == 127; }));
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(rig.sh().RecvRing.framesWaiting(), 127);   // full, and not past it
    EXPECT_FALSE(rig.client->ended());
    rig.sh().TimerBong.setEnabled(true);
    std::vector<int> seen;
    for (int tick = 0; tick < 3 * n && (seen.empty() || seen.back() != n - 1); ++tick) {
        rig.ticks(1);
        const int got = rig.sh().SessionBytes[0] | ((rig.sh().SessionBytes[1] & 0x7f) << 8);
        if ((rig.sh().SessionBytes[1] & 0x80) && (seen.empty() || seen.back() != got))
            seen.push_back(got);
    }
    std::vector<int> expected(n);
    for (int i = 0; i < n; ++i)
        expected[static_cast<size_t>(i)] = i;
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(rig.client->ended());
}

// A server that writes 64 MB in one go: the client reads no more than the
// socket's limit ahead of its ring, the rest stays with TCP (the kernel's
// buffers, tens of MB where they autotune, and the server's side that cannot
// send it), and the frames still come in one a tick, in order.
TEST(DirectFlood, TheFloodWaitsWithTcpAndTheFramesComeInOrder)
{
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, static_cast<quint16>(FreeLowPort())));
    ClientRig rig;
    ASSERT_TRUE(rig.start(LaunchLine(peer.serverPort())));
    ASSERT_TRUE(pumpUntil([&] { return peer.hasPendingConnections(); }));
    QTcpSocket* link = peer.nextPendingConnection();
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().Winsock1.State() == platform::Socket::StateConnected; }));

    // Frames without a handler, numbered by their session bytes.
    constexpr int n = 64 * 1024 * 1024 / 272;
    QByteArray flood(n * 272, '\0');
    for (int i = 0; i < n; ++i) {
        char* f = flood.data() + qsizetype(i) * 272;
        f[3] = 50;
        f[260] = static_cast<char>(i & 0xff);
        f[261] = static_cast<char>(0x80 | ((i >> 8) & 0x7f));
    }
    link->write(flood);
    flood.clear();
    shell::Shell& sh = rig.sh();
    int next = 0, outOfOrder = 0;
    int64_t mostAhead = 0;
    for (int tick = 0; tick < 200; ++tick) {
        rig.tickUntil([] { return false; }, 1, 5);
        mostAhead = std::max(mostAhead, sh.Winsock1.BytesReceived());
        if (sh.SessionBytes[1] & 0x80) {
            const int got = sh.SessionBytes[0] | ((sh.SessionBytes[1] & 0x7f) << 8);
            outOfOrder += got != next && got != next - 1;
            next = got + 1;
        }
    }
    EXPECT_LE(mostAhead, platform::Socket::ReadAheadLimit);
    EXPECT_GT(link->bytesToWrite(), 0);
    EXPECT_GE(rig.fl().dispatched[50], 150);   // backlogged: a frame a tick
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_FALSE(rig.client->ended());
}
