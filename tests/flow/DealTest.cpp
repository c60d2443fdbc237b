// The deal: the intro's caption, the sorted hand, and leaving in its middle.
#include "FlowRig.h"

#include "flow/Flow.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Sends encoded deal frames to a seated, cleared table and checks what the flow leaves in its
// seats, the table's log and the sound list. SetUp seats three players and resets the table. A
// test then dispatches a Hand, and the whole deal, with the intro's wait inside it, runs before
// dispatch returns. Tests about that wait therefore read the rig's clock or arm a timer
// beforehand.
struct Dealing : ::testing::Test {
    FlowRig f;
    void SetUp() override
    {
        f.seatThree();
        f.fl().ResetTable();
    }
    static protocol::Deal Hand(uint8_t task = 4)
    {
        protocol::Deal d;
        // Ranks step by 7 modulo 13, so the cards arrive unsorted: 3, 10, 4, 11 and so on. The
        // first thirteen ranks differ and the last three repeat 3, 10 and 4, giving the sort equal
        // ranks too.
        for (int i = 0; i < 16; ++i)
            d.Cards[static_cast<size_t>(i)] = Card(3 + (i * 7) % 13, 1 << (i % 4), i + 1, i == 5);
        d.BonusTask = task;
        return d;
    }
};

} // namespace

TEST_F(Dealing, TheHandIsSortedHighestFirstWithItsCaption)
{
    f.dispatch(protocol::EncodeDeal(Hand(4)));
    EXPECT_TRUE(f.table.logged(u("Intro 最后出单三获胜  ×2").toStdString()));
    const auto& own = f.fl().Seats[0];
    ASSERT_EQ(own.CardCount, 16);
    for (int k = 1; k < 16; ++k)
        EXPECT_GE(own.Slot[static_cast<size_t>(k - 1)].Card & 0xFFFF, own.Slot[static_cast<size_t>(k)].Card & 0xFFFF);
    EXPECT_EQ(f.fl().Seats[1].CardCount, 16);
    EXPECT_EQ(f.fl().Seats[2].Slot[15].Image, 15);
    EXPECT_EQ(f.fl().GameInProgress, -1);
    EXPECT_TRUE(f.table.logged("HandDealt"));   // value order, the previous trick viewable
    EXPECT_EQ(f.rig.client->table().ToolbarLatched[2], -1);
    EXPECT_EQ(f.table.count("AnimateDeal"), 6);
    EXPECT_TRUE(f.table.logged("AnimateDeal 1"));
    EXPECT_EQ(f.sound.heard.front(), "main|sys010.wav");
    // Slot k shows image k at the dealt place.
    EXPECT_TRUE(f.table.card(0, 15).visible);
    EXPECT_EQ(f.fl().HandCentreX, static_cast<int16_t>(std::lround(f.table.card(0, 8).r.Left)));
}

TEST_F(Dealing, ASecondDealReplacesTheHand)
{
    f.dispatch(protocol::EncodeDeal(Hand()));
    f.dispatch(protocol::EncodeDeal(Hand(5)));
    EXPECT_FALSE(f.rig.client->ended());
    EXPECT_EQ(f.fl().Seats[0].CardCount, 16);
}

TEST_F(Dealing, ABonusTaskOutsideTheFiveIsARunTimeFailure)
{
    protocol::Frame fr = protocol::EncodeDeal(Hand());
    // Overwrites the bonus task in the encoded frame; 6 is the first value past the five.
    fr[116] = 6;
    const size_t shows = f.rig.hall->shows.size();
    f.dispatch(fr);
    ASSERT_EQ(f.rig.hall->shows.size(), shows + 1);   // the hall comes back once
    EXPECT_EQ(f.rig.hall->shows.back(), platform::SW_RESTORE);
    EXPECT_TRUE(f.rig.client->ended());
    EXPECT_EQ(f.rig.client->host().endCode(), shell::EndCode::Failure);
    // The steps before the caption ran; no card was dealt.
    EXPECT_EQ(f.rig.client->table().ToolbarLatched[2], -1);
    EXPECT_EQ(f.table.count("Intro"), 0);
    EXPECT_EQ(f.fl().Seats[0].CardCount, 0);
    EXPECT_EQ(f.fl().GameInProgress, 0);
}

TEST_F(Dealing, TheTickerWaitHasABound)
{
    // With following off, the ticker's text never equals the caption, so the deal must give up
    // waiting by itself, after 2 to 8 seconds on the rig's clock.
    f.table.tickerFollows = false;
    f.table.ticker = "never";
    const int64_t t0 = f.rig.clock.nowMs();
    f.dispatch(protocol::EncodeDeal(Hand()));
    EXPECT_EQ(f.fl().Seats[0].CardCount, 16);
    EXPECT_LT(f.rig.clock.nowMs() - t0, 8000);
    EXPECT_GE(f.rig.clock.nowMs() - t0, 2000);
}

TEST_F(Dealing, LeavingDuringTheIntroLeavesTheTableEmpty)
{
    // The exit dialog's way back to the hall runs while the intro waits.
    platform::Timer leave(f.rig.clock);
    leave.setInterval(300);
    leave.TimerEvent = [&] {
        // Switched off first, so the timer fires once even if the reset below waits.
        leave.setEnabled(false);
        f.rig.client->entry([&] {
            f.fl().TableReset = 0;
            f.sh().ResetSession();
            f.fl().ResetPlayers();
            f.fl().ResetTable();
        });
    };
    leave.setEnabled(true);
    f.dispatch(protocol::EncodeDeal(Hand()));
    EXPECT_EQ(f.fl().Seats[0].CardCount, 0);
    EXPECT_EQ(f.fl().Seats[1].CardCount, 0);
    EXPECT_EQ(f.fl().GameInProgress, 0);
    // The deal resumes after the reset and has to notice it: no animation may start on the emptied
    // table.
    EXPECT_EQ(f.table.count("AnimateDeal"), 0);
}
