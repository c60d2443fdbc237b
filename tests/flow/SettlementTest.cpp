// The settlement: reveals, the sheet, the own result, the restart
// countdown with its automatic ready, and the record it writes.
#include "FlowRig.h"

#include "flow/Flow.h"
#include "flow/RoundRecords.h"
#include "platform/core/IniFile.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Three seated players in the middle of a hand, with the own seat holding 14 cards, the left seat
// 2 and the right seat none. PlayedCount has no entry for the own seat, so its index is one below
// the seat's: entry 0 belongs to Seats[1].
struct Settle : ::testing::Test {
    FlowRig f;
    void SetUp() override
    {
        f.seatThree();
        f.fl().GameInProgress = -1;
        // Cards held and played add up to a hand of sixteen, 2 + 14 here and 0 + 16 for the right
        // seat, because the reveal starts at the slot after the played cards.
        f.fl().Seats[1].CardCount = 2;
        f.fl().PlayedCount[0] = 14;
        f.fl().Seats[2].CardCount = 0;
        f.fl().PlayedCount[1] = 16;
        f.fl().Seats[0].CardCount = 14;
    }
    static protocol::Settlement Sheet(bool ownWins) { return SettlementSheet(ownWins); }
};

} // namespace

TEST_F(Settle, TheSheetByLinesAndTheReveal)
{
    f.dispatch(protocol::EncodeSettlement(Sheet(true)));
    const auto& st = f.fl().Sheet.State;
    EXPECT_EQ(st[0], (QStringList{u("   初始：1000金币"), "", u("房间番数：5金币"), "", u("关14张：×14"), " ",
                                  u("飞鸽任务：×2"), " ", u("大通关： ×48"), "", u("总分:30金币"), "", u("   扣税：5%"),
                                  u("最终分：25金币")}));
    // Each column takes its card line from that seat's count: 14 cards give ×14 for the own seat,
    // 2 give ×2 here, and the right seat's 0 leaves a blank line.
    EXPECT_EQ(st[1][4], u("关2张：×2"));
    EXPECT_EQ(st[1][7], u("小关： ×30"));
    EXPECT_EQ(st[2][4], " ");
    EXPECT_EQ(st[6], QStringList{u("最终分：-15金币")});
    EXPECT_EQ(f.boards.lists[4], QStringList{u("最终分：25金币")});
    // The first revealed seat's two cards from slot 14, wild cards ahead.
    EXPECT_EQ(f.fl().Seats[1].Slot[14].Card, static_cast<uint32_t>(rules::MakeCard(7, 2, true, 61)));
    EXPECT_EQ(f.fl().Seats[1].Slot[15].Card, static_cast<uint32_t>(Card(3, 1, 60)));
    // Coins, points, wins and losses; a level byte of 41 keeps the level.
    EXPECT_EQ(f.fl().PlayerInfo[0].Coins, 1025);
    EXPECT_EQ(f.fl().PlayerInfo[0].Wins, 1);
    EXPECT_EQ(f.fl().PlayerInfo[2].Losses, 1);
    EXPECT_EQ(f.table.level[0], "第十二级");
    EXPECT_EQ(f.table.level[2], "");
    EXPECT_EQ(f.table.cash[2], "985金币");
    EXPECT_EQ(f.boards.heroNum, QStringList{"        1"});
    EXPECT_EQ(f.boards.totals[0], "25");
    EXPECT_EQ(f.fl().RoundsPlayed, 1);
    EXPECT_EQ(f.fl().GameInProgress, 0);
    EXPECT_EQ(f.rig.client->table().ToolbarLatched[2], 0);
    EXPECT_EQ(f.sh().Sysmsg[1].first(), u("游戏将在15秒内开始"));
}

TEST_F(Settle, TheOwnResultFollowsTheSignByteAndSex)
{
    f.dispatch(protocol::EncodeSettlement(Sheet(false)));
    EXPECT_TRUE(f.table.logged("Bomb 530 0 -175 0"));
    EXPECT_EQ(f.sound.heard.back(), "voice0|dizhufail1.wav");
    // Coins never go below 0, points never below 1.
    protocol::Settlement s = Sheet(false);
    // More than the 1000 coins the player began with, so a plain subtraction would go below zero.
    s.Rows[0].CoinChange = 5000;
    f.dispatch(protocol::EncodeSettlement(s));
    EXPECT_EQ(f.fl().PlayerInfo[0].Coins, 0);
    EXPECT_EQ(f.fl().PlayerInfo[0].PlayerScore, 1);
}

TEST_F(Settle, HugeValuesAreShownNotFatal)
{
    protocol::Settlement s = Sheet(true);
    // All 64 bits set; the sheet shows the total held at 2^63 - 1, the largest signed 64-bit
    // value, even with a multiplier of 4 in force.
    s.Rows[0].Score = ~0ULL;
    // 2^40 does not fit in 32 bits, so the final line is right only if the change stays 64 bits
    // wide throughout.
    s.Rows[0].CoinChange = 1ULL << 40;
    f.fl().WealthMultiplier = 4;
    f.fl().WealthCaption = "4";
    f.dispatch(protocol::EncodeSettlement(s));
    EXPECT_FALSE(f.rig.client->ended());
    EXPECT_TRUE(f.fl().Sheet.State[0].contains(u("总分:9223372036854775807金币")));
    EXPECT_TRUE(f.fl().Sheet.State[0].contains(u("最终分：1099511627776金币")));
}

TEST_F(Settle, TwoSeatsRevealOneSeatAndFillTwoColumns)
{
    FlowRig two;
    two.dispatch(Record(1, 1, "user01", true));
    two.dispatch(Record(1, 2, "left02", true));
    // No cards were played in this rig, so the single revealed card lands in slot 0, not in slot
    // 14 as with the fixture's 14 played cards.
    two.fl().Seats[1].CardCount = 1;
    protocol::Settlement s;
    s.RevealSeatA = 2;
    s.RevealA = {Card(9, 1, 3)};
    s.Rows = {{1, false, false, true, 3, 3, 0}, {2, false, false, false, 3, 3, 0}};
    s.PigeonTaskMult = 1;
    two.dispatch(protocol::EncodeSettlement(s));
    EXPECT_TRUE(two.fl().Sheet.State[2].isEmpty());
    EXPECT_TRUE(two.fl().Sheet.State[6].isEmpty());
    EXPECT_EQ(two.fl().Sheet.State[1][6], u("飞鸽任务：×1"));
    EXPECT_EQ(two.fl().Seats[1].Slot[0].Card, static_cast<uint32_t>(Card(9, 1, 3)));
}

TEST_F(Settle, ARevealNeverPassesTheSixteenthSlot)
{
    f.fl().Seats[1].CardCount = 5;   // the count says more than the hand has room for
    f.fl().PlayedCount[0] = 14;
    protocol::Settlement s = Sheet(true);
    // Counting on from slot 14, the three cards would take slots 14, 15 and 16, but a hand ends at
    // slot 15, so the third has no place.
    s.RevealA = {Card(3, 1, 60), Card(4, 1, 61), Card(5, 1, 62)};
    f.dispatch(protocol::EncodeSettlement(s));
    EXPECT_FALSE(f.rig.client->ended());
    EXPECT_EQ(f.fl().Seats[1].Slot[16].Card, 0u);
    EXPECT_EQ(f.fl().RoundsPlayed, 1);
}

TEST_F(Settle, TheRecordIsWrittenAndTheReadyGoesSixteenSecondsLater)
{
    f.dispatch(protocol::EncodeSettlement(Sheet(true)));
    platform::classIniFile ini;
    ini.setINIFileName(flow::RoundRecordFile(f.rig.client->programFolder()));
    EXPECT_EQ(ini.GetIniKey("juNum:1", "count( 0 )"), "14");
    EXPECT_EQ(f.table.countdown, 15);
    // The countdown reaches 0 after 15 seconds and nothing is sent yet; the ready goes on the next
    // tick, one second later.
    f.seconds(15);
    EXPECT_EQ(f.table.countdown, 0);
    EXPECT_TRUE(f.table.countdownRed);
    EXPECT_TRUE(f.queued().empty());
    f.sound.heard.clear();
    f.seconds(1);
    ASSERT_EQ(f.queued().size(), 1u);
    protocol::Frame expect = protocol::MakeFrame(16, 1, 1);
    const protocol::Frame q = f.queued().back();
    // Bytes 260 and 261 are copied from the queued frame, which leaves them out of the comparison
    // while all other bytes must match.
    expect[260] = q[260];
    expect[261] = q[261];
    EXPECT_EQ(q, expect);
    EXPECT_EQ(f.fl().TableReset, -1);
    EXPECT_EQ(f.rig.client->table().ToolbarLatched[2], -1);
    EXPECT_TRUE(f.sound.heard.empty());   // the restart countdown is silent

    // Loading the record back: the leading blanks are gone.
    f.fl().Sheet = {};
    f.fl().LoadRoundRecord(1);
    EXPECT_EQ(f.boards.lists[0][0], u("初始：1000金币"));
}

TEST_F(Settle, WithTheBossKeyTheReadyGoesAfterTwoSecondsAndTheButtonStopsIt)
{
    f.fl().BossRestorePending = -1;
    f.dispatch(protocol::EncodeSettlement(Sheet(true)));
    f.seconds(2);
    EXPECT_EQ(f.queued().size(), 1u);

    FlowRig g;
    g.seatThree();
    g.dispatch(protocol::EncodeSettlement(Sheet(true)));
    g.rig.client->entry([&] { g.rig.client->table().view().AnNiu_Click(2); });   // Ready
    EXPECT_FALSE(g.sh().RestartCountdownOn());
    EXPECT_EQ(g.queued().size(), 1u);
    // Longer than the 16 seconds an untouched countdown needs, so a second ready would have shown
    // up by now.
    g.seconds(20);
    EXPECT_EQ(g.queued().size(), 1u);
}
