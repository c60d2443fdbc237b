// A second person at the live table, who takes a bot's seat and leaves
// again: between hands the table stays open for the next player, during a
// hand it ends with the departure dialog.
#include "ServerProcess.h"
#include "Utf8.h"
#include "TestSupport.h"
#include "TwoClients.h"

#include "flow/Flow.h"
#include "shell/MainForm.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Departure : ::testing::Test {
    ServerProcess server;
    ClientRig one;
    ClientRig two{1280, 1024, u("大厅2")};

    void SetUp() override
    {
        ASSERT_TRUE(server.start({"--account", "user01:key01", "--account", "user02:key02", "--bot-delay", "0"}));
        ASSERT_TRUE(one.start(LaunchLine(server.port())));
        ASSERT_TRUE(one.tickUntil([&] { return one.fl().PlayersPresent == 3; }, 400, 5));
        leftBot = one.fl().Seats[1].AccountId;
        ASSERT_TRUE(leftBot.startsWith('*'));
        ASSERT_TRUE(two.start(PlayerLine(server.port(), "user02", "key02", "大厅2", "牌桌2")));
        // user02 takes the lowest seat a bot holds: bit 2, left of user01.
        ASSERT_TRUE(TickBoth(one, two, [&] {
            return one.fl().Seats[1].AccountId == "user02" && two.fl().PlayersPresent == 3;
        }));
        EXPECT_EQ(two.fl().Seats[0].SeatBit, 2);
    }
    bool leave(ClientRig& rig, const QString& tableCaption)
    {
        return rig.hall->post(tableCaption, shell::HallMsgLeave) && rig.hallGets(shell::HallMsgLeave);
    }

    QString leftBot;
};

} // namespace

TEST_F(Departure, BetweenHandsTheSeatIsEmptiedAndTakenAgain)
{
    // The bot that made room left as any player leaves between hands.
    EXPECT_EQ(one.fl().dispatched[21], 1);
    EXPECT_TRUE(server.waitLine("game seat 1 taken by user02"));
    EXPECT_EQ(one.fl().PlayersPresent, 3);

    ASSERT_TRUE(leave(two, u("牌桌2")));
    ASSERT_TRUE(one.tickUntil([&] { return one.fl().dispatched[21] == 2; }, 400, 5));
    EXPECT_TRUE(server.waitLine("game leave 1 user02"));
    // Emptied at once: the line names the leaver, its record is gone.
    EXPECT_TRUE(one.fl().Seats[1].AccountId.isEmpty() || one.fl().Seats[1].AccountId.startsWith('*'));
    EXPECT_NE(one.fl().PlayerInfo[1].Nickname, "user02");
    // A bot's record follows and the table is whole again, still open.
    ASSERT_TRUE(one.tickUntil([&] { return one.fl().PlayersPresent == 3; }, 400, 5));
    EXPECT_TRUE(one.fl().Seats[1].AccountId.startsWith('*'));
    EXPECT_FALSE(one.form().dialogs.otherExitShown());
    EXPECT_EQ(one.sh().Winsock1.State(), platform::Socket::StateConnected);
    EXPECT_EQ(one.sh().LoggedIn, -1);
    EXPECT_FALSE(one.client->ended());
    // The leaver sent its leave frame.
    EXPECT_EQ(server.count("recv 2 16 0 "), 1);
    EXPECT_FALSE(two.client->ended());
}

TEST_F(Departure, DuringAHandTheTableEndsWithTheDialog)
{
    for (ClientRig* rig : {&one, &two}) {
        rig->fl().TurnSeconds = 1;
        rig->fl().TimeoutsBeforeAutoPlay = 0;   // no boss key: the table stays up
        rig->client->entry([rig] { rig->client->table().view().AnNiu_Click(2); });   // Ready
    }
    ASSERT_TRUE(TickBoth(one, two, [&] { return one.fl().GameInProgress == -1 && two.fl().GameInProgress == -1; },
                         2000));
    ASSERT_FALSE(one.form().minimized());

    ASSERT_TRUE(leave(two, u("牌桌2")));
    ASSERT_TRUE(one.tickUntil([&] { return one.form().dialogs.otherExitShown(); }, 400, 5));
    EXPECT_TRUE(server.waitLine("game leave 1 user02 during a hand"));
    EXPECT_EQ(one.fl().dispatched[16], 1);
    EXPECT_EQ(one.form().dialogs.otherExitText(), u("玩家user02退出了游戏！游戏结束！"));
    // The end of the table: link closed, seats and counters cleared; the
    // client waits on the dialog, it does not end.
    ASSERT_TRUE(one.tickUntil([&] { return one.fl().PlayersPresent == 0; }, 200, 5));
    EXPECT_EQ(one.fl().GameInProgress, 0);
    EXPECT_EQ(one.fl().RoundsPlayed, 0);
    EXPECT_EQ(one.fl().LeaveAfterGame, -1);
    EXPECT_TRUE(one.fl().Seats[1].AccountId.isEmpty());
    EXPECT_TRUE(one.fl().Seats[2].AccountId.isEmpty());
    EXPECT_EQ(one.sh().Winsock1.State(), platform::Socket::StateClosed);
    EXPECT_FALSE(one.client->ended());
    one.form().view.form.widget()->grab().save(ArtifactPath("flow_departure_in_hand.png"));

    // Its OK takes the player back to the hall, the program still running.
    const size_t shows = one.hall->shows.size();
    one.client->entry([&] { one.sh().frmOtherExit_OK(); });
    EXPECT_FALSE(one.form().dialogs.otherExitShown());
    ASSERT_GT(one.hall->shows.size(), shows);
    EXPECT_EQ(one.hall->shows.back(), platform::SW_RESTORE);
    EXPECT_TRUE(one.form().minimized());
    EXPECT_TRUE(one.tableReset());
    EXPECT_FALSE(one.client->ended());
}
