// The six action buttons and the end of the previous-trick view.

#include "TableRig.h"

#include <gtest/gtest.h>

using rules::MakeCard;
using table::Popup;
using tabletest::TableRig;

namespace {
// Puts the own seat on turn with play allowed and the hints started. A test that never calls
// beatSingle leaves no play to beat, so the seat is leading.
struct TurnRig : TableRig {
    explicit TurnRig(float s = 1.0f) : TableRig(s)
    {
        view->ResetTable();
        ownSeatBit = 4;
        myTurn = canPlay = true;
        view->StartTurnHints();
        // The play, hint and pass buttons are shown by hand, so that a test can tell when a pass
        // hides them again.
        for (int i = 0; i < 3; ++i)
            view->Operation[i].setVisible(true);
    }
    // Makes the play to beat one card of the given rank, so the hint has to find something that
    // beats it.
    void beatSingle(int rank)
    {
        last.LastPlayType = rules::Single;
        last.LastPlayCount = 1;
        last.LastPlayRanks[0] = int16_t(rank);
    }
    // Ranks of the raised own cards in slot order, one entry per card, so four raised nines give 9
    // four times. IsRaised takes an image index, not a slot number, hence the step through
    // Slot[i].Image.
    std::vector<int> raisedRanks()
    {
        std::vector<int> r;
        for (int i = 0; i < seats[0].CardCount; ++i)
            if (view->IsRaised(seats[0].Slot[size_t(i)].Image))
                r.push_back(rules::CardRank(rules::CardCode(seats[0].Slot[size_t(i)].Card)));
        return r;
    }
};
} // namespace

TEST(ActionButtons, NotLoggedInOnlyHidesTheNotice)
{
    TurnRig rig;
    rig.loggedIn = false;
    rig.dealOwn({MakeCard(5, 1)});
    rig.view->cardImage0_MouseDown(0, 1, 0, 0, 0);
    // Raising the card leaves a sound of its own, so the logs are emptied to hold only what the
    // six presses cause.
    rig.sounds.clear();
    rig.hidden.clear();
    for (int b = 0; b <= 5; ++b)
        rig.view->Operation_Click(b);
    EXPECT_EQ(rig.hidden, std::vector<Popup>(6, Popup::ChuPai));
    EXPECT_TRUE(rig.sounds.isEmpty());
    EXPECT_EQ(rig.plays, 0);
    // Button 5 would lower the card for a logged-in player; here it stays raised.
    EXPECT_TRUE(rig.view->IsRaised(0));
}

TEST(ActionButtons, OutsideTheTurnPlayHintPassDoNothing)
{
    TurnRig rig;
    rig.myTurn = false;
    // Both the 5 and the 9 beat a 3, so the silence below comes from the missing turn and not from
    // a lack of candidates. canPlay stays true; only myTurn is off.
    rig.beatSingle(3);
    rig.dealOwn({MakeCard(5, 1), MakeCard(9, 2)});
    for (int b : {0, 1, 2})
        rig.view->Operation_Click(b);
    EXPECT_TRUE(rig.sounds.isEmpty());
    EXPECT_EQ(rig.timeoutClears, 0);
    EXPECT_EQ(rig.passes, 0);
    // Lower all still works.
    rig.view->cardImage0_MouseDown(0, 1, 0, 0, 0);
    rig.view->Operation_Click(5);
    EXPECT_FALSE(rig.view->IsRaised(0));
    EXPECT_EQ(rig.view->SelectedCount, 0);
}

TEST(ActionButtons, HintAndPassWhileLeadingOnlySound)
{
    TurnRig rig;
    rig.dealOwn({MakeCard(5, 1)});
    rig.view->Operation_Click(1);
    rig.view->Operation_Click(2);
    EXPECT_EQ(rig.sounds, (QStringList{"/fx/sys110.wav", "/fx/sys080.wav"}));
    // Each press clears the timeout count even though neither changes the turn: canPlay stays true
    // and no pass is sent.
    EXPECT_EQ(rig.timeoutClears, 2);
    EXPECT_EQ(rig.passes, 0);
    EXPECT_TRUE(rig.canPlay);
    EXPECT_TRUE(rig.raisedRanks().empty());
}

TEST(ActionButtons, PlayButtonPlaysAndClearsAutoPlay)
{
    TurnRig rig;
    rig.view->Operation_Click(0);
    EXPECT_EQ(rig.plays, 1);
    // One entry per play: the flag for a play by right click was off when the button's play ran.
    EXPECT_EQ(rig.playViaRightClickSeen, std::vector<bool>{false});
    EXPECT_EQ(rig.autoPlayClears, 1);
    EXPECT_EQ(rig.timeoutClears, 1);
}

TEST(ActionButtons, HintWithoutCandidatePassesAtOnce)
{
    TurnRig rig;
    rig.beatSingle(17);   // nothing beats the higher joker as a single
    rig.dealOwn({MakeCard(5, 1), MakeCard(9, 2)});
    // A card is raised beforehand to show that the forced pass also lowers the selection.
    rig.view->cardImage0_MouseDown(rig.seats[0].Slot[0].Image, 1, 0, 0, 0);
    rig.view->Operation_Click(1);
    EXPECT_EQ(rig.passes, 1);   // the flow's pass queues the frame
    EXPECT_FALSE(rig.canPlay);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(rig.view->Operation[i].Visible() || rig.view->Operation[i].Enabled());
    EXPECT_EQ(rig.view->SelectedCount, 0);
    // The first sound comes from raising the card, the second from the hint button. The pass
    // button's own sys080 is absent.
    EXPECT_EQ(rig.sounds, (QStringList{"/fx/sys020.wav", "/fx/sys110.wav"}));   // no pass sound
}

TEST(ActionButtons, HintPressesWalkTheCandidates)
{
    TurnRig rig;
    rig.beatSingle(4);
    rig.dealOwn({MakeCard(13, 1), MakeCard(5, 2), MakeCard(8, 4)});
    std::vector<std::vector<int>> seen;
    for (int press = 0; press < 4; ++press) {
        rig.view->Operation_Click(1);
        seen.push_back(rig.raisedRanks());
        EXPECT_EQ(rig.view->SelectedCount, 1);
    }
    // Candidates come lowest first, whatever the order dealt, and the fourth press wraps round to
    // the 5. One rank per press shows that the earlier candidate is lowered first.
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{5}, {8}, {13}, {5}}));
    EXPECT_EQ(rig.passes, 0);
}

TEST(ActionButtons, BombCandidateRaisesFourCards)
{
    TurnRig rig;
    // Neither the 9 nor the 4 beats a 15 as a single, which leaves the four nines as the
    // candidate.
    rig.beatSingle(15);
    rig.dealOwn({MakeCard(9, 1), MakeCard(9, 2), MakeCard(9, 4), MakeCard(9, 8), MakeCard(4, 1)});
    rig.view->Operation_Click(1);
    EXPECT_EQ(rig.raisedRanks(), (std::vector<int>{9, 9, 9, 9}));
    EXPECT_EQ(rig.view->SelectedCount, 4);
}

TEST(ActionButtons, HintTakesTheLowerSlotOfARankAndSlotKForAMissingOne)
{
    TurnRig rig;
    rig.beatSingle(4);
    // The wild 5 (spades) sorts before the plain 5 (diamonds).
    const auto wild5 = MakeCard(5, 8, true);
    rig.dealOwn({MakeCard(12, 2), wild5, MakeCard(5, 1), MakeCard(3, 4)});
    ASSERT_EQ(rules::CardCode(rig.seats[0].Slot[1].Card), wild5);
    auto raisedSlots = [&] {
        std::vector<int> out;
        for (int j = 0; j < rig.seats[0].CardCount; ++j)
            if (rig.view->IsRaised(rig.seats[0].Slot[j].Image))
                out.push_back(j);
        return out;
    };
    // Plants one ready-made hint: its type in entry 0, its ranks from entry 5 on. HintComputed at
    // -1 marks the list as worked out already, so the click raises this one. All cases share one
    // hand, so each press must also lower what the case before raised.
    auto press = [&](std::vector<int16_t> ranks, int16_t type) {
        rig.view->hints = {};
        rig.view->hints.HintCount = 1;
        rig.view->hints.Hints[0][0] = type;
        for (size_t i = 0; i < ranks.size(); ++i)
            rig.view->hints.Hints[0][5 + i] = ranks[i];
        rig.view->HintComputed = -1;
        rig.view->HintIndex = 0;
        rig.view->Operation_Click(1);
        return raisedSlots();
    };
    // In {12, 11, 11} the 12 takes slot 0 and k stays 0; the first missing 11 raises slot 0 again
    // and moves k to 1, and the second raises slot 1.
    struct Case {
        const char* what;
        std::vector<int16_t> ranks;
        int16_t type;
        std::vector<int> raised;
    } cases[] = {
        {"the wild 5 in the lower slot", {5}, rules::Single, {1}},
        {"a missing rank: slot k, 0", {11}, rules::Single, {0}},
        {"after the wild 5 k is 1, taken: raised again", {5, 5, 11}, rules::ThreeAces, {1, 2}},
        {"after a plain card k stays", {12, 11, 11}, rules::ThreeAces, {0, 1}},
        {"each miss moves k on", {11, 11, 11}, rules::ThreeAces, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(press(c.ranks, c.type), c.raised) << c.what;

    EXPECT_EQ(press({11, 11, 11, 11}, rules::Bomb), (std::vector<int>{0, 1, 2, 3}));
    // No slot past the hand: the images beyond CardCount stay where they are.
    TurnRig one;
    // Three missing ranks against a single card: k runs on to slots 1 and 2, which this hand does
    // not have.
    one.beatSingle(4);
    one.dealOwn({MakeCard(3, 4)});
    one.view->hints = {};
    one.view->hints.HintCount = 1;
    one.view->hints.Hints[0][0] = rules::ThreeAces;
    for (int i = 0; i < 3; ++i)
        one.view->hints.Hints[0][5 + i] = 11;
    one.view->HintComputed = -1;
    one.view->Operation_Click(1);
    EXPECT_TRUE(one.view->IsRaised(one.seats[0].Slot[0].Image));
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(one.view->cardImage0[i].Top(), 0) << i;
}

TEST(ActionButtons, PassGoesToTheFlowAndResetsTheRow)
{
    TurnRig rig;
    rig.beatSingle(4);
    rig.dealOwn({MakeCard(13, 1), MakeCard(5, 2)});
    // Raised first, so that the count of 0 at the end shows the pass lowering it.
    rig.view->cardImage0_MouseDown(0, 1, 0, 0, 0);
    rig.view->Operation_Click(2);
    EXPECT_EQ(rig.passes, 1);
    EXPECT_FALSE(rig.view->Operation[0].Visible());
    EXPECT_EQ(rig.view->SelectedCount, 0);
}

TEST(ActionButtons, SortOrderTogglesDuringAHandOnly)
{
    TurnRig rig;
    rig.dealOwn({MakeCard(13, 1), MakeCard(5, 2), MakeCard(5, 4)});
    rig.view->OnHandDealt();
    rig.view->Operation_Click(3);
    EXPECT_EQ(rig.view->SortMode, 0);
    EXPECT_EQ(rules::CardRank(rig.ownCodes()[0]), 5);
    rig.view->Operation_Click(3);
    EXPECT_EQ(rig.view->SortMode, -1);
    EXPECT_EQ(rules::CardRank(rig.ownCodes()[0]), 13);
    // With the hand over, a third press must leave the order at -1, where during a hand it would
    // go back to 0.
    rig.gameInProgress = false;
    rig.view->Operation_Click(3);
    EXPECT_EQ(rig.view->SortMode, -1);
}

TEST(ActionButtons, PreviousTrickShowsForThreeSeconds)
{
    TurnRig rig;
    auto& v = *rig.view;
    v.OnHandDealt();
    // Seat 1 shows images 2 and 3 now; before that it played image 0.
    rig.tricks.ShownPlay[1] = {};
    // A row holds image indices from entry 0 and their count in entry 20: two images for the
    // current play, one for the play before it.
    rig.tricks.ShownPlay[1][0] = 2;
    rig.tricks.ShownPlay[1][1] = 3;
    rig.tricks.ShownPlay[1][20] = 2;
    rig.tricks.PrevPlay[1][0] = 0;
    rig.tricks.PrevPlay[1][20] = 1;
    for (int i : {2, 3})
        v.cardImage1[i].setVisible(true);
    v.Operation_Click(4);
    EXPECT_TRUE(v.cardImage1[0].Visible());
    EXPECT_FALSE(v.cardImage1[2].Visible() || v.cardImage1[3].Visible());
    EXPECT_EQ(v.ShownPrevTrick[1][20], 1);
    // PrevTrickAvailable is 0 while the view is up and returns to -1 when it ends, which is what
    // lets the button work again.
    EXPECT_EQ(v.PrevTrickAvailable, 0);
    rig.clock.advance(1500);
    v.Operation_Click(4);   // a second press within the view does nothing
    EXPECT_EQ(v.PrevTrickAvailable, 0);
    // 1500 + 1500 ms reaches the three seconds counted from the first press. Had the second press
    // restarted the timer, the old trick would still be showing.
    rig.clock.advance(1500);
    EXPECT_FALSE(v.cardImage1[0].Visible());
    EXPECT_TRUE(v.cardImage1[2].Visible() && v.cardImage1[3].Visible());
    EXPECT_EQ(v.ShownPrevTrick[1][20], 0);
    EXPECT_EQ(v.PrevTrickAvailable, -1);
    EXPECT_FALSE(v.Timerformer.Enabled());
    EXPECT_TRUE(rig.sounds.isEmpty());
    // Counts from outside the table are kept inside the rows.
    rig.tricks.ShownPlay[2][20] = 300;
    rig.tricks.PrevPlay[2][20] = -5;
    rig.tricks.ShownPlay[2][0] = 25;
    v.Operation_Click(4);
    rig.clock.advance(3000);
    EXPECT_EQ(v.PrevTrickAvailable, -1);
}
