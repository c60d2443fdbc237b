// Player records and ready reports through the dispatcher.
#include "FlowRig.h"

#include "flow/Flow.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {
struct Seating : ::testing::Test {
    FlowRig f;
};
} // namespace

TEST_F(Seating, TheFirstRecordGivesTheOwnBitWhoeverItDescribes)
{
    f.dispatch(Record(2, 4, "right"));
    EXPECT_EQ(f.fl().Seats[0].SeatBit, 2);
    EXPECT_EQ(f.fl().PlayerCount, 3);
    // Bit 4 after the own bit 2 is the next one up: the left seat.
    EXPECT_EQ(f.fl().Seats[1].AccountId, "right");
    EXPECT_EQ(f.fl().Seats[1].SeatBit, 4);
    EXPECT_EQ(f.fl().PlayersPresent, 1);
    // A later record's byte 6 does not move the own bit.
    f.dispatch(Record(1, 1, "other"));
    EXPECT_EQ(f.fl().Seats[0].SeatBit, 2);
    EXPECT_EQ(f.fl().Seats[2].AccountId, "other");
}

TEST_F(Seating, ARepeatedRecordCountsOnceAndTheCompleteTableComesUp)
{
    f.dispatch(Record(1, 1, "user01"));
    f.dispatch(Record(1, 2, "left02"));
    f.dispatch(Record(1, 2, "left02", false, 999999));
    EXPECT_EQ(f.fl().PlayersPresent, 2);
    EXPECT_EQ(f.table.cash[1], "1000金币");   // a seated player's coins are not updated
    EXPECT_TRUE(f.rig.form().minimized());
    f.dispatch(Record(1, 4, "right04"));
    EXPECT_EQ(f.fl().PlayersPresent, 3);
    EXPECT_FALSE(f.rig.form().minimized());
    EXPECT_EQ(f.fl().TableReset, -1);
    EXPECT_EQ(f.sh().Sysmsg[0].first(), u("游戏将在15秒内开始"));
    EXPECT_EQ(f.fl().LeaveAfterGame, 0);
}

TEST_F(Seating, TwoSeatsMapEveryBitByItsParity)
{
    f.dispatch(Record(1, 1, "user01", true));
    f.dispatch(Record(1, 2, "left02", true));
    EXPECT_EQ(f.fl().PlayerCount, 2);
    EXPECT_EQ(f.fl().Seats[1].AccountId, "left02");
    EXPECT_FALSE(f.rig.form().minimized());   // complete at the second player
    // Bit 4 has the own bit's parity: a record of another player on the own
    // seat, seated over it as the record says.
    f.dispatch(Record(1, 4, "other04", true));
    EXPECT_EQ(f.fl().droppedFrames, 0);
    EXPECT_EQ(f.fl().Seats[0].AccountId, "other04");
    EXPECT_EQ(f.fl().Seats[0].SeatBit, 1);   // the own bit never changes here

    // An own bit of 8 at two seats: bit 1 gives a negative remainder.
    FlowRig eight;
    eight.dispatch(Record(8, 1, "user01", true));
    EXPECT_EQ(eight.fl().droppedFrames, 1);
    EXPECT_EQ(eight.fl().PlayersPresent, 0);
    EXPECT_EQ(eight.fl().Seats[0].SeatBit, 8);   // taken before the seat was looked up
    EXPECT_EQ(eight.fl().PlayerCount, 2);
}

TEST_F(Seating, FramesForSeatsWaitForTheFirstRecord)
{
    ASSERT_EQ(f.fl().PlayerCount, 0);
    f.dispatch(Report(1, 1, true));
    f.dispatch(protocol::EncodeSeatLeftInPlay({2}));
    EXPECT_EQ(f.fl().droppedFrames, 2);
    EXPECT_FALSE(f.rig.client->ended());
    EXPECT_EQ(f.fl().MyTurn, 0);
}

TEST_F(Seating, ReadySignsPortraitsAndLabels)
{
    struct Case { uint64_t coins; int picture; } cases[] = {{19999, 280}, {20000, 281}, {59999, 281}, {60000, 282}};
    for (const auto& c : cases) {
        FlowRig g;
        g.dispatch(Record(1, 1, "user01", false, c.coins, "w10"));
        EXPECT_EQ(g.table.readyPicture[0], c.picture) << c.coins;
        EXPECT_EQ(g.table.portrait[0], 259);
    }
    f.dispatch(Record(1, 2, "left02", false, 5, ""));
    EXPECT_EQ(f.fl().PlayerInfo[1].PortraitCode, "m1");
    EXPECT_EQ(f.table.portrait[1], 240);
    // A malformed code falls back to the ready-sign level's portrait.
    f.dispatch(Record(1, 4, "right04", false, 70000, "m0"));
    EXPECT_EQ(f.table.portrait[2], 242);
    EXPECT_FALSE(f.rig.client->ended());
}

TEST_F(Seating, ReadyReportsShowSignsAndBothOthersClearTheTable)
{
    f.seatThree();
    const int resets = f.table.count("ResetTable");
    f.fl().TableReset = 0;
    f.dispatch(protocol::EncodePlayerReady({true, "nobody"}));
    EXPECT_FALSE(f.table.logged("ShowReady 1"));
    f.dispatch(protocol::EncodePlayerReady({false, "left02"}));
    EXPECT_FALSE(f.table.logged("ShowReady 1"));
    f.dispatch(protocol::EncodePlayerReady({true, "left02"}));
    EXPECT_TRUE(f.table.logged("ShowReady 1"));
    EXPECT_EQ(f.table.count("ResetTable"), resets);
    f.dispatch(protocol::EncodePlayerReady({true, "right04"}));
    EXPECT_EQ(f.table.count("ResetTable"), resets + 1);
    EXPECT_EQ(f.fl().TableReset, -1);
}

TEST_F(Seating, VoiceCodesAndWealth)
{
    protocol::PlayerRecord r;
    r.ReceiverSeatByte = 1;
    r.Value226 = 1;
    r.AccountId = "user01";
    r.DialectCode = 5;
    r.Wealth = 7;
    f.dispatch(protocol::EncodePlayerRecord(r));
    EXPECT_EQ(f.fl().PlayerInfo[0].VoiceCode, "0005");
    EXPECT_EQ(f.fl().WealthMultiplier, 7);
    EXPECT_TRUE(f.table.logged("Wealth 7 18"));
    r.AccountId = "left02";
    r.Value226 = 2;
    r.Wealth = 3;
    r.ReceiverSeatByte = 0x11;   // above 16: the wealth value does not count
    f.dispatch(protocol::EncodePlayerRecord(r));
    EXPECT_EQ(f.fl().WealthMultiplier, 7);
    EXPECT_EQ(f.fl().SeatWealthMult[1], 0);
}

TEST_F(Seating, ACounterPast2To31ReadsZeroAndAWealthPastItLeavesTheMultiplier)
{
    protocol::Frame first = Record(1, 2, "left02");
    first.setLe32(234, 7);
    f.dispatch(first);
    ASSERT_EQ(f.fl().WealthMultiplier, 7);
    protocol::Frame fr = Record(1, 1, "user01");
    fr.setLe32(160, 0x80000005u);   // wins
    fr.setLe32(234, 0x90000000u);   // wealth
    f.dispatch(fr);
    EXPECT_EQ(f.fl().droppedFrames, 1);   // the wealth step, logged
    EXPECT_FALSE(f.rig.client->ended());
    EXPECT_EQ(f.fl().PlayersPresent, 2);
    EXPECT_EQ(f.fl().Seats[0].AccountId, "user01");
    EXPECT_EQ(f.fl().PlayerInfo[0].Wins, 0);
    EXPECT_EQ(f.fl().WealthMultiplier, 7);
    EXPECT_EQ(f.fl().SeatWealthMult[0], 0);
    EXPECT_FALSE(f.table.logged("WealthHidden"));
}
