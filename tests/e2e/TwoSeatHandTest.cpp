// A two-seat table against one bot: seated at bits 1 and 2, dealt, played
// out by the automatic moves, settled with the restart countdown at 15.
#include "ClientRig.h"
#include "TestSupport.h"
#include "ServerProcess.h"

#include "flow/Flow.h"
#include "table/Table.h"
#include "table/TableView.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(TwoSeatHand, PlaysToItsSettlement)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--seats", "2", "--bot-delay", "0", "--seed", "11"}));
    ClientRig rig;
    ASSERT_TRUE(rig.start(LaunchLine(server.port())));
    flow::Flow& fl = rig.fl();
    ASSERT_TRUE(rig.tickUntil([&] { return fl.PlayersPresent == 2; }, 400, 5));
    EXPECT_EQ(fl.PlayerCount, 2);
    EXPECT_EQ(fl.Seats[0].SeatBit, 1);
    EXPECT_EQ(fl.Seats[1].SeatBit, 2);
    EXPECT_TRUE(fl.Seats[2].AccountId.isEmpty());
    EXPECT_FALSE(rig.form().minimized());

    // Every own turn times out after two seconds; no boss key after two of them.
    fl.TurnSeconds = 1;
    fl.TimeoutsBeforeAutoPlay = 0;
    rig.client->entry([&] { rig.client->table().view().AnNiu_Click(2); });   // Ready
    ASSERT_TRUE(rig.tickUntil([&] { return fl.GameInProgress == -1; }, 2000, 5));
    EXPECT_EQ(fl.Seats[0].CardCount, 16);
    EXPECT_EQ(fl.Seats[1].CardCount, 16);

    ASSERT_TRUE(rig.tickUntil([&] { return fl.RoundsPlayed == 1; }, 30000, 1));
    EXPECT_EQ(fl.droppedFrames, 0);
    EXPECT_EQ(fl.GameInProgress, 0);
    EXPECT_TRUE(server.waitLine("game settle 1 winner "));
    // One of the two went out; the sheet holds both seats' final scores.
    EXPECT_TRUE(fl.Seats[0].CardCount == 0 || fl.Seats[1].CardCount == 0);
    ASSERT_EQ(fl.Sheet.State[4].size(), 1);
    ASSERT_EQ(fl.Sheet.State[5].size(), 1);
    EXPECT_TRUE(fl.Sheet.State[4].first().startsWith(QString::fromUtf8("最终分：")));
    EXPECT_TRUE(fl.Sheet.State[5].first().startsWith(QString::fromUtf8("最终分：")));
    EXPECT_EQ(fl.SessionTotals[0] + fl.SessionTotals[1], 0);
    const auto& number = rig.client->table().view().Number;
    EXPECT_EQ(number.Caption(), "15");
    EXPECT_TRUE(number.Visible());
    EXPECT_EQ(fl.BossRestorePending, 0);
    rig.form().view.form.widget()->grab().save(ArtifactPath("flow_two_seats_settled.png"));

    // The countdown readies the seat by itself and the next hand is dealt.
    ASSERT_TRUE(rig.tickUntil([&] { return fl.GameInProgress == -1; }, 3000, 5));
    EXPECT_EQ(server.count("recv 1 16 1 "), 2);
    EXPECT_FALSE(rig.client->ended());
}
