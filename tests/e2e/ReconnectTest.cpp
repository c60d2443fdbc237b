// Link loss: outside a hand back to the hall, during a hand the silent
// reconnect with the session bytes, granted, refused or failing 21 times.
#include "GivingUp.h"
#include "Utf8.h"
#include "LiveTable.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// No hand is dealt in these tests: the fixture only logs in, and the client's own in-hand flag is
// set directly, so the server knows nothing of a hand.
struct Reconnect : LiveTable {
    void loseLinkInHand()
    {
        // Set before the drop, because this flag decides what a loss does: -1 starts the reconnect
        // driver, and without it the client goes back to the hall.
        rig.fl().GameInProgress = -1;
        server.command("drop *");
        ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }));
        EXPECT_EQ(rig.sh().LoggedIn, 0);
        EXPECT_FALSE(rig.sh().LinkWatchOn());
    }
};

} // namespace

TEST_F(Reconnect, LossOutsideAHandReturnsToTheHall)
{
    // Counted before the drop, so that an earlier show of the hall window cannot pass for the one
    // the loss causes.
    const size_t shows = rig.hall->shows.size();
    server.command("drop *");
    ASSERT_TRUE(rig.tickUntil([&] { return rig.hall->shows.size() > shows; }));
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
    EXPECT_FALSE(rig.sh().frmReconnectLoaded);
    EXPECT_TRUE(rig.tableReset());
    EXPECT_FALSE(rig.sh().LinkWatchOn());
}

TEST_F(Reconnect, GrantedCarriesOn)
{
    // Kept from the first connection as the pattern that the reconnect frame is compared with
    // below.
    const QByteArray login = server.frame(18);
    loseLinkInHand();
    // A tick is 50 ms, so 80 ticks allow four seconds for the first attempt. value(0) gives an
    // empty string while the list is empty, so polling early does no harm.
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().Sysmsg[0].value(0) == u("正在重新连接服务器..."); }, 80));
    EXPECT_EQ(rig.sh().ReconnectAttempts, 1);
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }));
    // The 2 is the server's number for the connection: the login was 1, the reconnect is the next.
    EXPECT_TRUE(server.waitLine("reconnect 2 user01 granted"));
    EXPECT_EQ(rig.sh().ReconnectAccepted, -1);
    EXPECT_EQ(rig.sh().Sysmsg[0], QStringList{u("正在重连服务器，请等待...！")});
    EXPECT_TRUE(rig.sh().Sysmsg[1].isEmpty());

    // Byte for byte the login frame but the command and the session bytes.
    const QByteArray rc = server.frame(28);
    ASSERT_EQ(rc.size(), 272);
    for (int i = 0; i < 272; ++i) {
        if (i != 3 && i != 260 && i != 261) {
            ASSERT_EQ(rc[i], login[i]) << i;
        }
    }
    EXPECT_EQ(rc[3], 28);
    EXPECT_EQ(static_cast<uint8_t>(rc[260]), rig.sh().SessionBytes[0]);
    // Rules out a match above that holds only because both sides are still zero.
    EXPECT_NE(rc[260], 0);

    // The driver sees the link up at its next tick and stops.
    ASSERT_TRUE(rig.tickUntil([&] { return !rig.sh().frmReconnectLoaded; }, 80));
    EXPECT_TRUE(rig.sh().LinkWatchOn());
    EXPECT_FALSE(rig.client->ended());
}

TEST_F(Reconnect, RefusedEndsAfterTheDialog)
{
    server.command("refuse-reconnect on");
    rig.form().setMinimized(false);
    loseLinkInHand();
    ASSERT_TRUE(rig.tickUntil([&] { return rig.client->ended(); }, 200));
    EXPECT_EQ(rig.client->endReason(), "reconnect refused");
    EXPECT_EQ(rig.form().dialogs.otherExitText(), u("重连服务器失败，退出后请重新入座！"));
    EXPECT_TRUE(rig.form().dialogs.otherExitShown());
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
}

TEST_F(Reconnect, GivesUpAfter21Attempts)
{
    rig.form().setMinimized(false);
    // The helper's drop command needs a running server. Here the server is stopped instead, so
    // that no attempt can succeed.
    rig.fl().GameInProgress = -1;
    server.stop();
    // A fatal failure inside a helper only leaves the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(AwaitGivingUp(rig, 65000, 67000));
    EXPECT_EQ(rig.form().dialogs.otherExitText(), u("重连失败，请检查您的网络！"));
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
}

TEST_F(Reconnect, LeavingStopsTheDriver)
{
    loseLinkInHand();
    ASSERT_TRUE(rig.hall->post(QString::fromUtf8("牌桌"), shell::HallMsgLeave));
    ASSERT_TRUE(rig.hallGets(shell::HallMsgLeave));
    EXPECT_FALSE(rig.sh().frmReconnectLoaded);
    rig.ticks(200);   // ten seconds: no attempt
    // The one connection is the login's; an attempt that got through would have made it 2.
    EXPECT_EQ(server.count("connected "), 1);
    EXPECT_EQ(rig.sh().ReconnectAttempts, 0);
    EXPECT_EQ(rig.fl().MyTurn, 0);
}

TEST_F(Reconnect, ASecondLossBeforeTheAnswerStartsNoNewReconnect)
{
    server.command("silent-reconnect on");
    loseLinkInHand();
    ASSERT_TRUE(rig.tickUntil([&] { return server.count("reconnect ") == 1; }, 120));
    // The driver stops once the link is up, not once the server answers, so LoggedIn is still 0
    // here. Waiting for this puts the second drop after the driver's end.
    ASSERT_TRUE(rig.tickUntil([&] { return !rig.sh().frmReconnectLoaded; }, 80));
    EXPECT_EQ(rig.sh().LoggedIn, 0);
    server.command("drop *");
    rig.ticks(200);
    EXPECT_FALSE(rig.sh().frmReconnectLoaded);
    EXPECT_EQ(server.count("reconnect "), 1);
    EXPECT_FALSE(rig.client->ended());
}

// Stands outside the fixture, whose SetUp would already have started the client with a direct
// launch line.
TEST(ReconnectProxy, ThroughSocks5WithTheSessionBytes)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01"}));
    QProcess proxy;
    const int proxyPort = FreeLowPort();
    proxy.start("microsocks", {"-i", "127.0.0.1", "-p", QString::number(proxyPort), "-b", "127.0.0.1"});
    ASSERT_TRUE(proxy.waitForStarted(3000));
    // A started process may not be listening yet, so it is probed until a connection succeeds. The
    // probes end at the proxy and do not use up the server's connection numbers.
    ASSERT_TRUE(pumpUntil([&] {
        QTcpSocket probe;
        probe.connectToHost("127.0.0.1", static_cast<quint16>(proxyPort));
        return probe.waitForConnected(50);
    }));
    ClientRig rig;
    ASSERT_TRUE(rig.start(LaunchLine(server.port(), 5, proxyPort)));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }));
    rig.fl().GameInProgress = -1;
    server.command("drop *");
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }, 200));
    EXPECT_TRUE(server.waitLine("reconnect 2 user01 granted"));
    EXPECT_EQ(server.frame(28)[3], 28);
    proxy.kill();
    proxy.waitForFinished(1000);
}
