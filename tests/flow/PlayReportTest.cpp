// Play reports: passes, the turn hand-over, other seats' plays and the
// card-count warnings.
#include "FlowRig.h"

#include "flow/Flow.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Feeds play reports into a three-seat rig and compares the flow state, the logged table calls and
// the sounds heard with what is expected. A report names by bit the seat that moved and the seat
// whose turn follows, then says whether that turn is a lead, and may add a play type with its
// cards. With the own bit at 1, bits 2 and 4 are seats 1 and 2. The fixture gives those two seats
// full hands, because a play is checked against the mover's count and against the cards already
// played.
struct Reports : ::testing::Test {
    FlowRig f;
    void SetUp() override
    {
        f.seatThree();
        // After the deal: both others hold 16 cards shown by images 0..15.
        for (size_t s = 1; s < 3; ++s) {
            f.fl().Seats[s].CardCount = 16;
            for (int k = 0; k < 16; ++k)
                f.fl().Seats[s].Slot[static_cast<size_t>(k)].Image = static_cast<int16_t>(k);
        }
    }
    // n plain cards of one rank (ids from 100).
    static std::vector<int32_t> Cards(int n, int rank = 5)
    {
        std::vector<int32_t> v;
        // The second argument runs 1, 2, 4, 8 and then repeats, so a fifth card differs from the
        // first only by its id, 104 against 100.
        for (int i = 0; i < n; ++i)
            v.push_back(Card(rank, 1 << (i % 4), 100 + i));
        return v;
    }
};

} // namespace

TEST_F(Reports, TheOpeningReportShowsNoBubbleAndALaterPassDoes)
{
    f.dispatch(Report(2, 4, true));
    EXPECT_EQ(f.table.count("Bubble"), 0);
    EXPECT_TRUE(f.sound.heard.empty());
    EXPECT_EQ(f.fl().HandStartPending, 0);
    // The same mover again without cards, now with the lead flag off: this is a real pass, so it
    // gets a bubble and a sound.
    f.dispatch(Report(2, 4, false));
    EXPECT_TRUE(f.table.logged("Bubble 1 863"));
    EXPECT_EQ(f.sound.heard.back(), "main|sys080.wav");
    f.sound.blue = true;
    f.dispatch(Report(4, 1, false));
    EXPECT_TRUE(f.table.logged("Bubble 2 875"));
    // One bubble replaces another: the pass of seat 2 takes down the bubble of seat 1, and
    // LastBubbleSeat moves on to 2.
    EXPECT_TRUE(f.table.logged("HideBubble 1"));
    EXPECT_EQ(f.fl().LastBubbleSeat, 2);
}

TEST_F(Reports, AnOwnLeadLeavesPassHiddenAndShiftsTheButtons)
{
    // A play to beat is put in first so that the reset to 0 by the lead can be seen.
    f.fl().Beat.LastPlayType = 3;
    f.dispatch(Report(4, 1, true));
    // Flags in this state use -1 for true and 0 for false, so comparing them with 1 would fail.
    EXPECT_EQ(f.fl().MyTurn, -1);
    EXPECT_EQ(f.fl().CanPlay, -1);
    EXPECT_EQ(f.fl().Beat.LastPlayType, 0);
    EXPECT_TRUE(f.table.buttonShown[0]);
    EXPECT_TRUE(f.table.buttonShown[1]);
    EXPECT_FALSE(f.table.buttonShown[2]);
    // With button 2 hidden the row moves 30 to the right: button 0 stands at 430 here and at 400
    // when Pass is offered.
    EXPECT_DOUBLE_EQ(f.table.buttonLeft[0], 430);
    EXPECT_DOUBLE_EQ(f.table.buttonLeft[1], 538);
    EXPECT_TRUE(f.table.logged("Clock 800 550 826 576"));
    EXPECT_EQ(f.table.countdown, f.fl().TurnSeconds);
    EXPECT_TRUE(f.sh().TurnCountdownOn());
    EXPECT_EQ(f.fl().CountdownIsOwnTurn, -1);
}

TEST_F(Reports, FollowingShowsPassAndAnotherSeatGetsTheClockBesideIt)
{
    // Any earlier play type other than 0 would mean something to beat; together with the cleared
    // lead flag it brings button 2 back.
    f.fl().Beat.LastPlayType = 1;
    f.dispatch(Report(4, 1, false));
    EXPECT_TRUE(f.table.buttonShown[2]);
    EXPECT_DOUBLE_EQ(f.table.buttonLeft[0], 400);
    // The own seat passes and bit 2 is next, so the clock moves to seat 1 and the countdown no
    // longer counts as the own turn.
    f.dispatch(Report(1, 2, false));
    EXPECT_TRUE(f.table.logged("Clock 5 200 31 226"));
    EXPECT_EQ(f.fl().CountdownIsOwnTurn, 0);
    // Byte 11 naming nobody leaves the clock where it was.
    const int clocks = f.table.count("Clock");
    f.dispatch(Report(2, 8, false));
    EXPECT_EQ(f.table.count("Clock"), clocks);
}

TEST_F(Reports, AnotherSeatsPlayBecomesThePlayToBeatAndIsLaidOut)
{
    std::vector<int32_t> cards = Cards(2, 9);
    cards[1] = rules::MakeCard(4, 2, true, 101, 9);   // a wild 4 played as a 9
    f.dispatch(Report(2, 4, false, 2, cards));
    EXPECT_EQ(f.fl().Beat.LastPlayType, 2);
    EXPECT_EQ(f.fl().Beat.LastPlayCount, 2);
    EXPECT_EQ(f.fl().Beat.LastPlayRanks[0], 9);
    // The rank to beat is the one the wild card was played as, 9, although the card itself is a 4.
    EXPECT_EQ(f.fl().Beat.LastPlayRanks[1], 9);
    EXPECT_EQ(f.fl().Seats[1].CardCount, 14);
    // PlayedCount leaves out the own seat, so index 0 belongs to Seats[1]. Two cards played take
    // that seat from 16 to 14.
    EXPECT_EQ(f.fl().PlayedCount[0], 2);
    // Faces run in steps of 16 by the index of the suit bit: bit 2 has index 1, which gives 4 + 16
    // = 20.
    EXPECT_EQ(f.table.card(1, 1).face, 4 + 16);   // the wild card shows its own face
    EXPECT_EQ(f.sound.heard.back(), "main|sys070.wav");
    EXPECT_EQ(f.fl().ShownPlay.count(1), 2);
    // The next play starts at the next slots.
    f.dispatch(Report(2, 4, false, 1, Cards(1, 10)));
    // The first play took slots 0 and 1, so this card lies in slot 2, and the two cards before it
    // have moved to PrevPlay.
    EXPECT_EQ(f.fl().ShownPlay.at(1, 0), 2);
    EXPECT_EQ(f.fl().PrevPlay.count(1), 2);
}

TEST_F(Reports, AWildCardNamingNoRankCountsAsRankZero)
{
    // The mover's 7 carried the automatic lead's card as held; the report
    // relays it so, and a wild card counts as the rank its high nibble names.
    f.dispatch(Report(2, 4, true, 1, {rules::MakeCard(15, 8, true, 35)}));
    EXPECT_EQ(f.fl().droppedFrames, 0);
    // No played-as rank was given to MakeCard, so the rank is 0 and not the card's own 15. The
    // frame must still be accepted.
    EXPECT_EQ(f.fl().Beat.LastPlayRanks[0], 0);
    EXPECT_EQ(f.fl().Seats[1].CardCount, 15);
    EXPECT_EQ(f.table.card(1, 0).face, 15 + 16 * 3);   // its own face shows
    // In a pair too.
    f.dispatch(Report(2, 4, false, 2, {Card(9, 1, 36), rules::MakeCard(15, 8, true, 37)}));
    EXPECT_EQ(f.fl().droppedFrames, 0);
    EXPECT_EQ(f.fl().Beat.LastPlayRanks[0], 9);
    EXPECT_EQ(f.fl().Beat.LastPlayRanks[1], 0);
}

TEST_F(Reports, APlayMustFitTheSeatsHand)
{
    f.fl().Seats[1].CardCount = 3;
    f.dispatch(Report(2, 4, false, 9, Cards(4)));
    EXPECT_EQ(f.fl().droppedFrames, 1);
    EXPECT_EQ(f.fl().Seats[1].CardCount, 3);
    EXPECT_FALSE(f.sh().TurnCountdownOn());   // nothing of the frame applied
    f.fl().Seats[2].CardCount = 16;
    // The count in hand would allow three cards, but 14 already played plus 3 makes 17, more than
    // the 16 slots of a hand. This limit is separate from the one on CardCount above.
    f.fl().PlayedCount[1] = 14;
    f.dispatch(Report(4, 1, false, 5, Cards(3)));
    EXPECT_EQ(f.fl().droppedFrames, 2);
    // An own bit of 8 at two seats leaves bits 0 and 1 with a negative
    // remainder: no seat at all.
    FlowRig two;
    two.dispatch(Record(8, 2, "left02", true));
    EXPECT_EQ(two.fl().Seats[0].SeatBit, 8);
    // Bit 1 has index 0 and the own bit 8 has index 3; 0 - 3 + 2 seats is -1, and its remainder by
    // 2 stays -1 in C++, so the frame is dropped.
    two.dispatch(Report(1, 2, false));
    EXPECT_EQ(two.fl().droppedFrames, 1);
    two.dispatch(Report(4, 2, false));   // bit 4 maps: the own seat's pass
    EXPECT_EQ(two.fl().droppedFrames, 1);
}

TEST_F(Reports, AnnouncementsByTypeAndCount)
{
    // Type alone does not choose the sound: type 5 is heard as sandai with five cards and as feiji
    // with six. Type 12 is silent, and a single card has the plain card sound.
    struct Case { int type, n; const char* heard; } cases[] = {
        {3, 5, "voice3|shunzi.wav"}, {4, 6, "voice3|liandui.wav"}, {5, 5, "voice3|sandai.wav"},
        {5, 6, "voice3|feiji.wav"},  {6, 6, "voice3|feiji.wav"},   {7, 5, "voice3|sandai.wav"},
        {8, 6, "voice3|sidai.wav"},  {12, 2, ""},                  {1, 1, "main|sys070.wav"},
    };
    for (const auto& c : cases) {
        f.sound.heard.clear();
        // The hand is refilled for each case. Without this the fourth case would bring the cards
        // played to 5 + 6 + 5 + 6 = 22, and the report would be dropped.
        f.fl().Seats[1].CardCount = 16;
        f.fl().PlayedCount[0] = 0;
        f.dispatch(Report(2, 4, false, static_cast<uint8_t>(c.type), Cards(c.n, 6)));
        const std::string first = f.sound.heard.empty() ? "" : f.sound.heard.front();
        EXPECT_EQ(first, c.heard) << c.type << "/" << c.n;
    }
    f.sound.effects = false;
    f.sound.heard.clear();
    f.fl().Seats[1].CardCount = 16;
    f.fl().PlayedCount[0] = 0;
    f.dispatch(Report(2, 4, false, 3, Cards(5, 6)));
    EXPECT_TRUE(f.sound.heard.empty());
}

TEST_F(Reports, BombsAndThreeAcesAnimateWithTheSeatsLine)
{
    f.fl().PlayerInfo[1].VoiceSet = "2";
    // The four plays of this test use 4 + 3 + 4 + 4 = 15 cards, which fits one hand of 16, so no
    // count is reset between them.
    f.dispatch(Report(2, 4, false, 9, Cards(4, 7)));
    EXPECT_TRUE(f.table.logged("Bomb 840 260 80 1"));
    EXPECT_EQ(f.sound.heard[0], "voice3|zhadan.wav");
    EXPECT_EQ(f.sound.heard[1], "main|v3pelk2010501.wav");
    EXPECT_EQ(f.table.count("Bubble"), 0);   // no bubble for a bomb
    f.sound.heard.clear();
    f.dispatch(Report(2, 4, false, 10, Cards(3, 14)));
    EXPECT_TRUE(f.table.logged("Bomb 841 420 90 1"));
    EXPECT_EQ(f.sound.heard[0], "voice3|zhadan.wav");
    EXPECT_TRUE(f.table.logged("Bubble 1 860"));
    // A seat without a voice set has no line to speak.
    f.fl().PlayerInfo[1].VoiceSet.clear();
    f.sound.heard.clear();
    f.dispatch(Report(2, 4, false, 9, Cards(4, 9)));
    // The whole list is compared, so a spoken line after the effect would fail the test.
    EXPECT_EQ(f.sound.heard, std::vector<std::string>{"voice3|zhadan.wav"});
    // Voices off: no animation, but the cards and the play to beat.
    f.sound.voice = false;
    const int bombs = f.table.count("Bomb");
    f.dispatch(Report(2, 4, false, 9, Cards(4, 8)));
    EXPECT_EQ(f.table.count("Bomb"), bombs);
    EXPECT_EQ(f.fl().Beat.LastPlayType, 9);
}

TEST_F(Reports, TheOwnSeatsReportOnlyFilesItsPlay)
{
    // A play already on the table for the own seat: the report must move it to PrevPlay, where
    // card 7 is looked for below.
    f.fl().ShownPlay.at(0, 0) = 7;
    f.fl().ShownPlay.setCount(0, 1);
    f.fl().Beat.LastPlayType = 4;
    f.dispatch(Report(1, 2, false, 1, Cards(1)));
    EXPECT_EQ(f.fl().PrevPlay.count(0), 1);
    EXPECT_EQ(f.fl().PrevPlay.at(0, 0), 7);
    // The report carried type 1, yet the 4 stays: a report about the own seat does not replace the
    // play to beat.
    EXPECT_EQ(f.fl().Beat.LastPlayType, 4);
    EXPECT_TRUE(f.sound.heard.empty());
}

TEST_F(Reports, WarningPicturesFromNineCardsToNone)
{
    f.fl().PlayerInfo[1].VoiceSet = "1";
    f.fl().Seats[1].CardCount = 9;
    f.fl().PlayedCount[0] = 7;
    // The steps depend on each other and take the hand from 9 to 7, 5, 2, 1 and 0. The light comes
    // on at 5; the voice line is heard at 5 and 2, and baojing at 2 and 1.
    struct Step { int play; std::vector<std::string> shown; std::vector<std::string> heard; } steps[] = {
        {2, {"Fan 0 360"}, {}},                                                     // 7 left: the full fan
        {2, {"Fan 0 880", "Light 0 852"}, {"voice3|v3pelk1010601.wav"}},           // 5
        {3, {"Fan 0 369", "Light 0 852"}, {"voice3|v3pelk1010601.wav", "main|baojing.wav"}},   // 2
        {1, {"FanTop 0 320", "Fan 0 357"}, {"main|baojing.wav"}},                   // 1, the light already on
        {1, {"HideFan 0"}, {}},                                                     // 0
    };
    for (const auto& st : steps) {
        // Both logs are emptied before the report, so a picture left from an earlier step cannot
        // satisfy this one. It also means the checks after the loop see the last step alone.
        f.table.log.clear();
        f.sound.heard.clear();
        f.dispatch(Report(2, 4, false, 1, Cards(st.play, 5)));
        for (const auto& line : st.shown)
            EXPECT_TRUE(f.table.logged(line)) << line;
        std::vector<std::string> played;
        // The card sound goes with these plays whatever is left in the hand, so it is taken out
        // before the warning sounds are compared.
        for (const auto& h : f.sound.heard)
            if (h != "main|sys070.wav")
                played.push_back(h);
        EXPECT_EQ(played, st.heard) << "after " << f.fl().Seats[1].CardCount;
    }
    EXPECT_EQ(f.fl().Seats[1].CardCount, 0);
    EXPECT_FALSE(f.table.logged("ShowFan 0"));
    EXPECT_EQ(f.table.count("Light"), 0);
}

TEST_F(Reports, SevenToOneLightsTheLightAtOnce)
{
    // 7 in hand and 9 played make 16. Playing six jumps over the counts from 5 to 2, at which the
    // light would otherwise have come on, so the step to 1 must light it itself.
    f.fl().Seats[2].CardCount = 7;
    f.fl().PlayedCount[1] = 9;
    f.dispatch(Report(4, 1, false, 1, Cards(6, 5)));
    EXPECT_TRUE(f.table.logged("Fan 1 356"));
    EXPECT_TRUE(f.table.logged("Light 1 853"));
}
