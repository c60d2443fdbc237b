// The link lost in the middle of a frame during a hand: the bytes of the
// cut frame must not run into the frames of the new connection, so the
// grant is read, the login comes back and the hand goes on.
#include "OneHand.h"
#include "TableFrames.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(ReconnectAfterACutFrame, TheHandGoesOnAtEveryCutPoint)
{
    for (int cut : {1, 100, 271}) {
        SCOPED_TRACE(cut);
        OneHand table;
        ASSERT_TRUE(table.seat());
        ServerProcess& server = table.server;
        ClientRig& rig = table.rig;
        flow::Flow& fl = rig.fl();
        shell::Shell& sh = rig.sh();
        ASSERT_TRUE(ReadyForAHand(rig));
        // At the own turn the piece below is the last thing on the old link.
        ASSERT_TRUE(AwaitTheOwnTurn(rig));
        const int movesBefore = server.count("recv 1 7 ");
        const protocol::Frame report = PlayReportFrame(2, 4, false);
        const QByteArray piece(reinterpret_cast<const char*>(report.bytes.data()), cut);
        server.command("send * " + QString::fromLatin1(piece.toHex()));
        ASSERT_TRUE(pumpUntil([&] { return sh.RecvRing.waiting() == static_cast<uint32_t>(cut); }, 3000));
        ASSERT_TRUE(DropTheLink(server, rig));
        ASSERT_TRUE(rig.tickUntil([&] { return sh.frmReconnectLoaded; }, 400, 5));

        // The grant read over the new link, the login back.
        ASSERT_TRUE(rig.tickUntil([&] { return sh.LoggedIn == -1; }, 400, 5));
        EXPECT_TRUE(server.waitLine("reconnect 2 user01 granted"));
        EXPECT_EQ(sh.ReconnectAccepted, -1);
        EXPECT_EQ(fl.droppedFrames, 0);

        // The own move that was due goes out on the new link, and the hand
        // is played to its settlement.
        ASSERT_TRUE(rig.tickUntil([&] { return server.count("recv 2 7 ") >= 1; }, 400, 5));
        EXPECT_EQ(server.count("recv 1 7 "), movesBefore);
        ASSERT_TRUE(rig.tickUntil([&] { return fl.RoundsPlayed == 1; }, 30000, 1));
        EXPECT_TRUE(server.waitLine("game settle 1 winner "));
        EXPECT_EQ(server.count("game move 0 ignored"), 0);
        EXPECT_EQ(server.count("game turn limit 0"), 0);
        EXPECT_EQ(fl.droppedFrames, 0);
        EXPECT_FALSE(rig.client->ended());
    }
}

// The hall's connect message while a frame is half received: the new
// connection's frames are read from their first byte, so the next hand is
// dealt.
TEST(ConnectAgainAfterACutFrame, TheNextHandIsDealt)
{
    OneHand table;
    ASSERT_TRUE(table.seat());
    ServerProcess& server = table.server;
    ClientRig& rig = table.rig;
    shell::Shell& sh = rig.sh();
    ASSERT_TRUE(rig.tickUntil([&] { return sh.RecvRing.waiting() == 0; }, 400, 5));
    const protocol::Frame report = PlayReportFrame(2, 4, false);
    server.command("send * " + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(report.bytes.data()), 100).toHex()));
    ASSERT_TRUE(pumpUntil([&] { return sh.RecvRing.waiting() == 100; }, 3000));

    ASSERT_TRUE(rig.hall->post(QString::fromUtf8("牌桌"), shell::HallMsgConnect));
    // The server answers on the real clock: a sanitizer build on a busy
    // machine needs more real time per tick than the login's wait allows at 5 ms.
    ASSERT_TRUE(rig.tickUntil([&] { return server.count("login 2 user01 accepted") > 0; }, 400, 25));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoginInProgress == 0 && sh.RecvRing.waiting() == 0; }, 400, 25));
    ASSERT_TRUE(ReadyForAHand(rig));
    EXPECT_TRUE(server.waitLine("game deal"));
    EXPECT_EQ(rig.fl().droppedFrames, 0);
}
