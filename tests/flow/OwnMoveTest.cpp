// The own move and the turn countdown: the frames they queue and what the
// table is asked to show.
#include "FlowRig.h"

#include "flow/Flow.h"
#include "flow/Windows.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Plays the own seat's turns and checks the frames queued for the server along with the table,
// sounds and countdown. A test puts cards in the hand, gives itself the turn, raises cards, then
// right-clicks or lets time run out. hand must come before raise, and the link must be up for a
// move to be sent. Cards count as selected by their height on the recording table, so a test
// selects by moving them.
struct OwnTurn : ::testing::Test {
    FlowRig f;
    void SetUp() override
    {
        // A failure here skips the test's body, so no test runs on a missing link by accident.
        ASSERT_TRUE(f.connect());
        f.seatThree();
        f.fl().ResetTable();
    }
    // Puts codes into the own hand, slot k shown by image k.
    void hand(const std::vector<int32_t>& cards)
    {
        auto& own = f.fl().Seats[0];
        own.CardCount = static_cast<int16_t>(cards.size());
        for (size_t k = 0; k < cards.size(); ++k) {
            own.Slot[k].Card = static_cast<uint32_t>(cards[k]);
            own.Slot[k].Image = static_cast<int16_t>(k);
            // Creates the image at the hand's top, unselected. An image that already exists keeps
            // its height.
            f.table.card(0, static_cast<int>(k));
        }
    }
    // The own turn: following a play of `type` ranked `rank`, or leading.
    void turn(int type = 0, int count = 0, int rank = 0)
    {
        f.fl().Beat.LastPlayType = static_cast<int16_t>(type);
        f.fl().Beat.LastPlayCount = static_cast<int16_t>(count);
        for (int i = 0; i < count; ++i)
            f.fl().Beat.LastPlayRanks[static_cast<size_t>(i)] = static_cast<int16_t>(rank);
        // The right seat hands over the turn, as a new trick when there is nothing to beat.
        f.dispatch(Report(4, 1, type == 0));
        // The report itself carries type 0, so the type to beat is set again after it.
        if (type != 0)
            f.fl().Beat.LastPlayType = static_cast<int16_t>(type);
    }
    void rightClick()
    {
        f.rig.client->entry([&] { f.fl().PlaySelectedCards(true); });
    }
    protocol::Frame last()
    {
        auto q = f.queued();
        return q.empty() ? protocol::Frame{} : q.back();
    }
};

} // namespace

TEST_F(OwnTurn, ARightClickWithNothingRaisedPassesWhenFollowing)
{
    hand({Card(3, 1, 1), Card(4, 1, 2)});
    turn(1, 1, 10);
    f.table.card(0, 1).r.Top = f.table.handTop - 3;   // the hover lift is no selection
    rightClick();
    const protocol::Frame q = last();
    protocol::Frame expect = protocol::MakeFrame(7, 1, 1);
    // These two bytes are taken from the sent frame, which leaves them out of the comparison.
    expect[260] = q[260];
    expect[261] = q[261];
    EXPECT_EQ(q, expect);
    EXPECT_EQ(f.fl().CanPlay, 0);
    EXPECT_FALSE(f.sh().TurnCountdownOn());
    EXPECT_EQ(f.sound.heard.back(), "main|sys080.wav");
    EXPECT_EQ(f.fl().PlayViaRightClick, 0);
}

TEST_F(OwnTurn, NothingRaisedWhileLeadingOnlySounds)
{
    hand({Card(3, 1, 1)});
    turn();
    rightClick();
    EXPECT_TRUE(f.queued().empty());
    EXPECT_TRUE(f.sh().TurnCountdownOn());
    // The Play button with nothing raised does nothing at all.
    f.sound.heard.clear();
    f.rig.client->entry([&] { f.fl().PlaySelectedCards(); });
    EXPECT_TRUE(f.sound.heard.empty());
}

TEST_F(OwnTurn, AWildPairCarriesBothIdsAndTwoEntries)
{
    hand({Card(9, 1, 5), rules::MakeCard(4, 2, true, 6), rules::MakeCard(6, 8, true, 7)});
    turn();
    f.table.raise(1);
    f.table.raise(2);
    rightClick();
    const protocol::Frame q = last();
    ASSERT_EQ(q.command(), 7);
    EXPECT_EQ(q[15], 2);
    EXPECT_EQ(q[16], 2);
    // In these tests byte 15 is 2 for a play and 1 for a pass, and byte 18 is the type of the
    // play.
    EXPECT_EQ(q[17], 2);
    EXPECT_EQ(q[18], 2);
    EXPECT_EQ(std::set<int>({q[20], q[21]}), (std::set<int>{6, 7}));
    // Each four-byte entry starts with rank in the high nibble and suit in the low one. The wild 4
    // and 6 take one common rank but keep their suits 2 and 8, in either order.
    EXPECT_EQ(q[40] >> 4, q[44] >> 4);        // both stand for the pair's rank
    EXPECT_EQ(std::set<int>({q[40] & 15, q[44] & 15}), (std::set<int>{2, 8}));
    EXPECT_EQ(f.fl().Seats[0].CardCount, 1);
    EXPECT_EQ(f.fl().Beat.LastPlayType, 2);
    EXPECT_EQ(f.fl().ShownPlay.count(0), 2);
}

TEST_F(OwnTurn, AStraightFromTheTwoListsTheTwoFirst)
{
    hand({Card(15, 1, 20), Card(6, 1, 21), Card(5, 1, 22), Card(4, 2, 23), Card(3, 4, 24), Card(9, 1, 25)});
    turn();
    for (int i = 0; i < 5; ++i)
        f.table.raise(i);
    rightClick();
    const protocol::Frame q = last();
    ASSERT_EQ(q.command(), 7);
    EXPECT_EQ(q[18], 3);
    // Rank 15 is the Two, the lowest card of this straight. The ids go out ascending from it: Two,
    // 3, 4, 5, 6.
    EXPECT_EQ(std::vector<int>(q.bytes.begin() + 20, q.bytes.begin() + 25), (std::vector<int>{20, 24, 23, 22, 21}));
    EXPECT_EQ(f.sound.heard.back(), "voice3|shunzi.wav");
    EXPECT_EQ(f.fl().Seats[0].CardCount, 1);
}

TEST_F(OwnTurn, ThreeAcesClearThePlayToBeatAndRunTheRocket)
{
    hand({Card(14, 1, 30), Card(14, 2, 31), Card(14, 4, 32), Card(3, 1, 33)});
    turn(1, 1, 13);
    for (int i = 0; i < 3; ++i)
        f.table.raise(i);
    rightClick();
    EXPECT_EQ(last()[18], 10);
    // Nothing beats the rocket, so no play is left to beat, although a single 13 was on the table
    // before.
    EXPECT_EQ(f.fl().Beat.LastPlayType, 0);
    EXPECT_TRUE(f.table.logged("Bomb 841 420 90 1"));
    EXPECT_EQ(f.sound.heard.back(), "voice3|huojian.wav");
}

TEST_F(OwnTurn, ARefusedSelectionShowsTheNoticeAndKeepsTheTurn)
{
    hand({Card(5, 1, 1), Card(9, 1, 2)});
    turn(1, 1, 10);
    // A 5 does not beat the 10, so the play is refused before anything is queued or removed.
    f.table.raise(0);
    rightClick();
    EXPECT_TRUE(f.queued().empty());
    EXPECT_TRUE(f.fl().notice().visible());
    EXPECT_EQ(f.fl().CanPlay, -1);
    EXPECT_TRUE(f.sh().TurnCountdownOn());
    EXPECT_EQ(f.fl().Seats[0].CardCount, 2);
}

TEST_F(OwnTurn, NoFrameWithoutTheLinkOrFromASpectator)
{
    hand({Card(5, 1, 1)});
    turn(1, 1, 3);
    // Closed after the turn was given, so the missing link is the sole reason that nothing
    // happens.
    f.sh().Winsock1.Close();
    rightClick();
    EXPECT_TRUE(f.queued().empty());
    EXPECT_TRUE(f.sound.heard.empty());
}

TEST_F(OwnTurn, LeavingInsideThePlaysAnimationSendsNothing)
{
    hand({Card(5, 1, 1), Card(6, 1, 2)});
    turn();
    f.table.raise(0);
    // The way back to the hall runs while the cards fly.
    struct Leaving : TableShown {
        std::function<void()> during;
        void AnimatePlayedCards(int c, int s, const std::array<flow::PlayedImage, 20>& p, const flow::SeatRecord& r,
                                int pc) override
        {
            // The base class moves and logs the cards first; the session ends after that, before
            // control returns to the play.
            TableShown::AnimatePlayedCards(c, s, p, r, pc);
            if (during)
                during();
        }
    } leaving;
    // This table has its own cards. The raise above changed f.table, so the selection has to be
    // repeated here.
    leaving.card(0, 0).r.Top = leaving.handTop - 24;
    leaving.card(0, 1);
    f.fl().setTablePort(&leaving);
    leaving.during = [&] { f.fl().onSessionEnding(); };
    rightClick();
    EXPECT_TRUE(f.queued().empty());
    // leaving is destroyed at the end of this test, before the fixture, so the flow must not keep
    // pointing at it.
    f.fl().setTablePort(&f.table);
}

TEST_F(OwnTurn, TheFirstTimeOutPassesAndTheSecondPressesTheBossKey)
{
    f.fl().TimeoutsBeforeAutoPlay = 2;
    f.fl().TurnSeconds = 15;
    hand({Card(5, 1, 1), Card(6, 1, 2)});
    turn(1, 1, 3);
    f.table.raise(0);
    f.seconds(5);
    EXPECT_EQ(f.table.countdown, 10);
    EXPECT_FALSE(f.table.countdownRed);
    f.seconds(5);
    EXPECT_EQ(f.table.countdown, 5);
    EXPECT_TRUE(f.table.countdownRed);
    EXPECT_EQ(f.sound.heard.back(), "main|tishi.wav");
    f.seconds(5);
    EXPECT_TRUE(f.queued().empty());   // 0 shows a second before the move
    f.seconds(1);
    ASSERT_EQ(f.queued().size(), 1u);
    // A pass, although a card was raised: the time-out ignores the selection and lowers it.
    EXPECT_EQ(f.queued().back()[15], 1);
    EXPECT_EQ(f.table.card(0, 0).r.Top, f.table.handTop);   // lowered again
    EXPECT_EQ(f.fl().MyTurn, 0);
    EXPECT_EQ(f.fl().ConsecutiveTimeouts, 1);
    EXPECT_EQ(f.fl().AutoPlayMode, 0);
    EXPECT_FALSE(f.table.clockShown);

    turn(1, 1, 3);
    // Fifteen seconds of countdown and the one in which 0 shows.
    f.seconds(16);
    // queued keeps earlier frames, so this is the first pass plus the second.
    EXPECT_EQ(f.queued().size(), 2u);
    EXPECT_EQ(f.fl().AutoPlayMode, -1);
    EXPECT_EQ(f.fl().TurnSeconds, 1);
    EXPECT_TRUE(f.rig.form().minimized());
    // From now on a turn lasts two seconds and time-outs are not counted.
    turn(1, 1, 3);
    f.seconds(2);
    EXPECT_EQ(f.queued().size(), 3u);
    // Still 2 after a third time-out, as the client is already playing by itself.
    EXPECT_EQ(f.fl().ConsecutiveTimeouts, 2);
}

TEST_F(OwnTurn, ALeadThatTimesOutPlaysTheLastCardAlone)
{
    f.fl().TurnSeconds = 15;
    hand({Card(9, 1, 40), rules::MakeCard(4, 2, true, 41)});
    turn();
    f.seconds(16);
    const protocol::Frame q = f.queued().back();
    EXPECT_EQ(q[15], 2);
    EXPECT_EQ(q[16], 1);
    EXPECT_EQ(q[17], 1);
    EXPECT_EQ(q[18], 1);
    // The last slot holds the wild card with id 41; the 9 stays in the hand.
    EXPECT_EQ(q[20], 41);
    EXPECT_EQ(q.le32(40), static_cast<uint32_t>(rules::MakeCard(4, 2, true, 41)));   // unchanged
    // Alone on the table the card is centred on 500: 455 + 90 / 2.
    EXPECT_EQ(f.table.card(0, 1).r.Left, 455);
    EXPECT_EQ(f.table.card(0, 1).r.Top, 400);
    EXPECT_EQ(f.table.card(0, 1).r.Width, 90);
    EXPECT_EQ(f.fl().Seats[0].CardCount, 1);
    EXPECT_DOUBLE_EQ(f.table.buttonLeft[0], 400);   // moved back from the lead place

    // A plain card leaves the wild bytes at 0.
    turn();
    f.seconds(16);
    const protocol::Frame p = f.queued().back();
    EXPECT_EQ(p[20], 40);
    EXPECT_EQ(p[16], 0);
    EXPECT_EQ(p.le32(40), 0u);

    // An empty hand: nothing is sent and the clock stops.
    turn();
    const size_t before = f.queued().size();
    f.seconds(16);
    EXPECT_EQ(f.queued().size(), before);
    EXPECT_FALSE(f.sh().TurnCountdownOn());
    EXPECT_FALSE(f.table.clockShown);
}

TEST_F(OwnTurn, AnotherSeatsTimeOutSendsNothingAndCountsNothing)
{
    f.fl().TurnSeconds = 15;
    // The own seat hands the turn to the left one, so the countdown that runs out is not the
    // client's.
    f.dispatch(Report(1, 2, false));
    f.seconds(16);
    EXPECT_TRUE(f.queued().empty());
    EXPECT_EQ(f.fl().ConsecutiveTimeouts, 0);
    EXPECT_FALSE(f.table.clockShown);
}

TEST_F(OwnTurn, WithoutTheLinkTheTimeOutWaits)
{
    f.fl().TurnSeconds = 1;
    hand({Card(5, 1, 1)});
    turn(1, 1, 3);
    f.sh().Winsock1.Close();
    f.seconds(4);
    EXPECT_TRUE(f.queued().empty());
    // The countdown stays on at 0 instead of dropping the move, and the turn is not given up.
    EXPECT_TRUE(f.sh().TurnCountdownOn());
    EXPECT_EQ(f.table.countdown, 0);
}

TEST_F(OwnTurn, ASpectatorsClientNeverMoves)
{
    f.sh().SpectatorMode = -1;
    f.fl().TurnSeconds = 1;
    hand({Card(5, 1, 1), Card(6, 1, 2)});
    turn();
    f.table.raise(0);
    rightClick();
    f.seconds(2);
    EXPECT_TRUE(f.queued().empty());
    EXPECT_EQ(f.fl().Seats[0].CardCount, 2);
    // The countdown stops although no move was made and both cards remain.
    EXPECT_FALSE(f.sh().TurnCountdownOn());
    // Following a play, the Pass button sends nothing either.
    turn(1, 1, 3);
    f.rig.client->entry([&] { f.fl().PassTurn(); });
    EXPECT_TRUE(f.queued().empty());
    EXPECT_FALSE(f.sh().TurnCountdownOn());
}
