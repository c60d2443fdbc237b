// Seat states, departures and the closing notice.
#include "FlowRig.h"

#include "flow/Flow.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Sends seat, coin and notice frames to a connected three-seat table and checks who is still
// seated, what the closing dialog says and whether the connection and the program go on. Three
// outcomes are told apart: a change at one seat, the end of the table, and the end of the program
// when the own seat or account leaves. Ending the table closes the socket, so a test that needs a
// second ending builds another rig. Such a rig repeats the steps of SetUp, which prepares f alone.
struct Seats : ::testing::Test {
    FlowRig f;
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on
        // an open connection.
        ASSERT_TRUE(f.connect());
        f.seatThree();
        // A minimized form gets no dialog text and no score board, as the notice test shows, so
        // the window must be open for those checks.
        f.rig.form().setMinimized(false);
    }
};

} // namespace

TEST_F(Seats, WealthUpdatesOnlyWhileAMultiplierShows)
{
    // The multiplier is still 0 here, so the 9 is not taken over and the label stays hidden.
    f.dispatch(protocol::EncodeSeatWealthUpdate({9}));
    EXPECT_EQ(f.fl().WealthMultiplier, 0);
    EXPECT_TRUE(f.table.logged("WealthHidden"));
    f.fl().WealthMultiplier = 3;
    f.dispatch(protocol::EncodeSeatWealthUpdate({100}));
    EXPECT_EQ(f.fl().WealthMultiplier, 100);
    EXPECT_TRUE(f.table.logged("Wealth 100 13"));
    // Once a multiplier shows, an update to 0 is drawn as well: the label reads 0 in the larger
    // font and is not hidden.
    f.dispatch(protocol::EncodeSeatWealthUpdate({0}));
    EXPECT_TRUE(f.table.logged("Wealth 0 18"));
    // Sub-code 2 changes nothing.
    f.dispatch(protocol::MakeFrame(16, 2, 2));
    EXPECT_EQ(f.fl().droppedFrames, 0);
}

TEST_F(Seats, AnotherSeatLeavingInPlayEndsTheTable)
{
    f.fl().GameInProgress = -1;
    const int64_t before = f.rig.clock.nowMs();
    // Bit 4 is seat 2, the player whose name the dialog gives.
    f.dispatch(protocol::EncodeSeatLeftInPlay({4}));
    EXPECT_EQ(f.fl().GameInProgress, 0);
    EXPECT_EQ(f.fl().LeaveAfterGame, -1);
    EXPECT_EQ(f.fl().PlayersPresent, 0);
    EXPECT_TRUE(f.fl().Seats[2].AccountId.isEmpty());
    EXPECT_EQ(f.boards.heroShown, 1);
    EXPECT_EQ(f.rig.form().dialogs.otherExitText(), u("玩家nright04退出了游戏！游戏结束！"));
    EXPECT_TRUE(f.rig.form().dialogs.otherExitShown());
    EXPECT_NE(f.sh().Winsock1.State(), platform::Socket::StateConnected);
    // The pauses run on the rig's clock, so the four seconds are measured there and not on the
    // wall clock.
    EXPECT_GE(f.rig.clock.nowMs() - before, 4000);   // two blocking pauses
    // The first seat's name still shows until the way back to the hall.
    EXPECT_FALSE(f.fl().NameCaption[1].isEmpty());
    EXPECT_FALSE(f.rig.client->ended());
}

TEST_F(Seats, TheOwnSeatLeavingEndsTheProgram)
{
    // The same frame with the own bit, 1, ends the program instead of the table.
    f.dispatch(protocol::EncodeSeatLeftInPlay({1}));
    EXPECT_TRUE(f.rig.client->ended());
}

TEST_F(Seats, CoinShortagesByWhoseCoinsRanOut)
{
    // The middle value is a seat bit. At 1, the own seat, the text speaks to the player, and the
    // other two values choose between the two forms of it; at 2 it names the player at seat 1.
    f.dispatch(protocol::EncodeSeatOutOfCoins({3, 1, 1}));
    EXPECT_EQ(f.rig.form().dialogs.otherExitText(), u("您的金币不够，请更换房间或充值后继续游戏！"));
    EXPECT_EQ(f.boards.scoreShown, 1);

    FlowRig g;
    ASSERT_TRUE(g.connect());
    g.seatThree();
    g.rig.form().setMinimized(false);
    g.dispatch(protocol::EncodeSeatOutOfCoins({9, 1, 2}));
    EXPECT_EQ(g.rig.form().dialogs.otherExitText(), u("您的金币不够，请领取低保或充值后继续游戏！"));

    FlowRig h;
    ASSERT_TRUE(h.connect());
    h.seatThree();
    h.rig.form().setMinimized(false);
    h.dispatch(protocol::EncodeSeatOutOfCoins({3, 2, 0}));
    EXPECT_EQ(h.rig.form().dialogs.otherExitText(), u("玩家nleft02金币不够，退出游戏！游戏结束！"));
}

TEST_F(Seats, APlayerLeavingBetweenHandsEmptiesHisSeatOnly)
{
    f.fl().PlayerInfo[2].VoiceSet = "3";
    // Set "3" is marked at index 2, the set number less one. The departure must clear this mark so
    // that a newcomer can have the set.
    f.fl().VoiceSetUsed[2] = -1;
    f.fl().WealthMultiplier = 5;
    // Seat 2 holds the one positive value, so with that player gone nothing is left to multiply
    // and the label falls from 5 to 0.
    f.fl().SeatWealthMult = {0, 0, 5, 0};
    // A running restart countdown is needed to see that a departure stops it.
    f.sh().start(7);
    // The line's time of day is the client's clock's, not the wall clock's.
    f.rig.clock.sleepBlocking(3 * 3600000 + 25 * 60000 + 45000);
    f.dispatch(protocol::EncodePlayerLeft({"right04"}));
    // Worked out in the same way as the message's time: start of day plus elapsed time in seconds,
    // wrapped at 86400 so that it stays within one day.
    const int64_t sec = (platform::TestClock::kStartOfDayMs + f.rig.clock.nowMs()) / 1000 % 86400;
    // The parts are not padded, so five past three would read 3:5:0.
    const QString at = QString("%1:%2:%3").arg(sec / 3600).arg(sec / 60 % 60).arg(sec % 60);
    EXPECT_TRUE(f.fl().Seats[2].AccountId.isEmpty());
    EXPECT_EQ(f.fl().VoiceSetUsed[2], 0);
    EXPECT_EQ(f.fl().PlayersPresent, 2);
    EXPECT_FALSE(f.sh().RestartCountdownOn());
    EXPECT_TRUE(f.table.logged("Wealth 0 18"));
    EXPECT_EQ(f.sh().Sysmsg[0].first(), u("nright04退出了游戏 ") + at);
    EXPECT_EQ(f.sh().Winsock1.State(), platform::Socket::StateConnected);
    // An empty id empties no seat; a voice set of another form frees nothing.
    f.fl().PlayerInfo[1].VoiceSet = "7";
    const auto used = f.fl().VoiceSetUsed;
    // Seat 2 is already empty, so an empty id could match its empty account; seat 1 must not be
    // touched by it.
    f.dispatch(protocol::EncodePlayerLeft({""}));
    EXPECT_FALSE(f.fl().Seats[1].AccountId.isEmpty());
    f.dispatch(protocol::EncodePlayerLeft({"left02"}));
    EXPECT_TRUE(f.fl().Seats[1].AccountId.isEmpty());
    EXPECT_EQ(f.fl().VoiceSetUsed, used);
    // The own account ends the program at once.
    f.dispatch(protocol::EncodePlayerLeft({"user01"}));
    EXPECT_TRUE(f.rig.client->ended());
}

TEST_F(Seats, ANoticeEndsTheTableWithItsText)
{
    // The two bytes are the GBK form of 牌. The space after them also ends the hex escape, which
    // would otherwise take in the b of bye.
    f.dispatch(protocol::EncodeServerNotice({"\xC5\xC6 bye"}));
    EXPECT_EQ(f.rig.form().dialogs.otherExitText(), u("牌 bye"));
    EXPECT_EQ(f.boards.heroShown, 1);
    EXPECT_TRUE(f.sh().RecvRing.framesWaiting() == 0);

    FlowRig g;
    g.seatThree();
    g.rig.form().setMinimized(true);
    g.dispatch(protocol::EncodeServerNotice({"x"}));
    // With the form minimized the dialog still opens, but without the text and without the board.
    EXPECT_EQ(g.boards.heroShown, 0);
    EXPECT_TRUE(g.rig.form().dialogs.otherExitText().isEmpty());
    EXPECT_TRUE(g.rig.form().dialogs.otherExitShown());
}

TEST_F(Seats, AfterAnEndedTableTheReadyClickGoesBackToTheHallAndSendsNothing)
{
    f.dispatch(protocol::EncodeServerNotice({"closed"}));
    ASSERT_EQ(f.fl().LeaveAfterGame, -1);
    f.rig.client->entry([&] { f.rig.client->table().view().AnNiu_Click(2); });   // Ready
    // The Ready click on an ended table serves as the way out: no frame may be queued, since the
    // connection is closed. The seats are cleared and the dialog is taken down with it.
    EXPECT_TRUE(f.queued().empty());
    EXPECT_TRUE(f.rig.form().minimized());
    EXPECT_TRUE(f.fl().Seats[1].AccountId.isEmpty());
    EXPECT_FALSE(f.rig.form().dialogs.otherExitShown());
}
