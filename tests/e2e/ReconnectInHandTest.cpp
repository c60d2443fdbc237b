// The link lost in the middle of a real hand: the client reconnects with its
// session bytes, the server answers and sends what waited, and the hand is
// played to its settlement.
#include "OneHand.h"

#include "flow/Flow.h"
#include "table/Table.h"
#include "table/TableView.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(ReconnectInHand, TheHandCarriesOnToItsSettlement)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0", "--seed", "5"}));
    ClientRig rig;
    ASSERT_TRUE(rig.start(LaunchLine(server.port())));
    flow::Flow& fl = rig.fl();
    ASSERT_TRUE(rig.tickUntil([&] { return fl.PlayersPresent == 3; }, 400, 5));
    fl.TurnSeconds = 1;
    rig.client->entry([&] { rig.client->table().view().AnNiu_Click(2); });   // Ready
    ASSERT_TRUE(rig.tickUntil([&] { return fl.GameInProgress == -1; }, 2000, 5));

    // A few moves in, the link goes as a network failure would, at an own
    // turn: an own move already written to the old link would be lost with
    // it, and the server would wait for it until the seat is taken for gone.
    ASSERT_TRUE(rig.tickUntil([&] { return server.count("game move ") >= 4; }, 2000, 2));
    ASSERT_TRUE(AwaitTheOwnTurn(rig));
    ASSERT_EQ(fl.RoundsPlayed, 0);
    const int handBefore = fl.Seats[0].CardCount + fl.Seats[1].CardCount + fl.Seats[2].CardCount;
    ASSERT_TRUE(DropTheLink(server, rig));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }, 400, 5));
    EXPECT_EQ(fl.GameInProgress, -1);

    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }, 400, 5));
    EXPECT_TRUE(server.waitLine("reconnect 2 user01 granted"));
    EXPECT_EQ(rig.sh().ReconnectAccepted, -1);
    const QByteArray rc = server.frame(28);
    ASSERT_EQ(rc.size(), 272);
    EXPECT_EQ(static_cast<uint8_t>(rc[260]), rig.sh().SessionBytes[0]);
    EXPECT_EQ(static_cast<uint8_t>(rc[261]), rig.sh().SessionBytes[1]);

    // The hand goes on over the new link: moves of this client reach the
    // server from session 2, and the settlement arrives.
    ASSERT_TRUE(rig.tickUntil([&] { return fl.RoundsPlayed == 1; }, 30000, 1));
    EXPECT_TRUE(server.waitLine("game settle 1 winner "));
    EXPECT_GE(server.count("recv 2 7 "), 1);
    EXPECT_EQ(server.count("game move 0 ignored"), 0);
    EXPECT_EQ(server.count("game turn limit 0"), 0);
    EXPECT_EQ(fl.droppedFrames, 0);
    EXPECT_EQ(fl.GameInProgress, 0);
    const int handAfter = fl.Seats[0].CardCount + fl.Seats[1].CardCount + fl.Seats[2].CardCount;
    EXPECT_LT(handAfter, handBefore);
    EXPECT_EQ(fl.Sheet.State[4].size(), 1);
    EXPECT_FALSE(rig.sh().frmReconnectLoaded);
    EXPECT_TRUE(rig.sh().LinkWatchOn());

    // Its own turns all timed out twice in a row: the boss key went down by
    // itself, so the restart countdown starts at 1, not 15.
    EXPECT_EQ(fl.BossRestorePending, -1);
    EXPECT_EQ(rig.client->table().view().Number.Caption(), "1");
    ASSERT_TRUE(rig.tickUntil([&] { return fl.GameInProgress == -1; }, 3000, 5));
    EXPECT_FALSE(rig.client->ended());
}
