// The deal's flights and fans and the slide of a play, on the virtual clock.

#include "TableRig.h"

#include <gtest/gtest.h>

using rules::MakeCard;
using tabletest::TableRig;

namespace {
struct DealRig : TableRig {
    explicit DealRig(float s = 1.0f) : TableRig(s) { view->ResetTable(); }

    // Seat s shows a play of n cards from slot p, laid out as the flow lays
    // them (24 below and 24 outside their place in the row).
    std::vector<platform::Image*> layPlay(int s, int p, int n)
    {
        auto& arr = s == 1 ? view->cardImage1 : view->cardImage2;
        std::vector<platform::Image*> out;
        for (int k = 0; k < n && p + k < 20; ++k) {
            const int j = p + k;
            seats[size_t(s)].Slot[size_t(j)].Image = int16_t(j);
            platform::Image& img = arr[j];
            img.setLeft(table::OtherPlayedCardLeft(s, seats[size_t(s)].PlayAnchorX, n, k, img.Width(), scale));
            img.setTop(table::PlayedCardStartTop(seats[size_t(s)].PlayAnchorY, scale));
            out.push_back(&img);
        }
        return out;
    }
};
} // namespace

TEST(Animations, DealStepsFlyAndShowTheFans)
{
    for (float s : {1.0f, 0.78125f}) {
        DealRig rig(s);
        auto& v = *rig.view;
        const int64_t start = rig.clock.nowMs();
        v.AnimateDeal(0);
        // Three flights of a few 20 ms ticks each.
        EXPECT_GE(rig.clock.nowMs() - start, 9 * 20);
        EXPECT_LE(rig.clock.nowMs() - start, 16 * 20);
        EXPECT_TRUE(v.imgFaPai.Visible());
        EXPECT_FALSE(v.imgCardMove.Visible());
        EXPECT_FALSE(v.trmMovePai.Enabled());
        EXPECT_EQ(v.CardMoveDown + v.CardMoveLeft + v.CardMoveRight, 0);
        EXPECT_TRUE(v.shanImage[0].Visible() && v.shanImage[1].Visible());
        EXPECT_FALSE(v.shanImage[0].Picture().isNull());
        // Unstretched fans take their picture's size: the small set is smaller.
        EXPECT_NEAR(v.shanImage[1].Height(), s == 1.0f ? 190 : 149, 2) << s;
        for (int i = 0; i < 4; ++i)
            v.AnimateDeal(2);
        v.AnimateDeal(1);
        EXPECT_FALSE(v.imgFaPai.Visible());
        EXPECT_EQ(rig.sounds.size(), 6);
    }
}

TEST(Animations, QuietDealAndTwoSeatDeck)
{
    DealRig rig(0.78125f);
    rig.effectsOn = false;
    rig.playerCount = 2;
    auto& v = *rig.view;
    v.AnimateDeal(0);
    v.AnimateDeal(1);
    EXPECT_TRUE(rig.sounds.isEmpty());
    EXPECT_TRUE(v.shanImage[1].Stretch());
    EXPECT_NEAR(v.shanImage[1].Width(), 85 * 0.78125, 1e-9);
    EXPECT_NEAR(v.shanImage[1].Height(), 135 * 0.78125, 1e-9);
}

TEST(Animations, AResetDuringAFlightEndsTheDealStep)
{
    DealRig rig;
    auto& v = *rig.view;
    platform::Timer resetter(rig.clock);
    resetter.setInterval(30);
    resetter.TimerEvent = [&] {
        resetter.setEnabled(false);
        v.ResetTable();
    };
    resetter.setEnabled(true);
    const int64_t start = rig.clock.nowMs();
    v.AnimateDeal(0);
    EXPECT_LE(rig.clock.nowMs() - start, 60);
    EXPECT_FALSE(v.imgCardMove.Visible());
    EXPECT_FALSE(v.trmMovePai.Enabled());
    EXPECT_EQ(v.CardMoveDown + v.CardMoveLeft + v.CardMoveRight, 0);
    EXPECT_FALSE(v.shanImage[0].Visible() || v.shanImage[1].Visible() || v.imgFaPai.Visible());
    // The next deal step runs normally.
    v.AnimateDeal(2);
    EXPECT_TRUE(v.shanImage[1].Visible());
}

TEST(Animations, FivePlayedCardsStreamInWithStepEight)
{
    DealRig rig;
    auto& v = *rig.view;
    auto cards = rig.layPlay(1, 0, 5);
    const double startLeft = cards[0]->Left();
    std::vector<std::vector<double>> tops;
    platform::Timer probe(rig.clock, platform::TimerPace::Exact);   // samples every 1 ms step
    probe.setInterval(1);
    probe.TimerEvent = [&] {
        std::vector<double> t;
        for (auto* c : cards)
            t.push_back(c->Top());
        tops.push_back(t);
    };
    probe.setEnabled(true);
    v.AnimatePlayedCards(5, 1, {}, 0);
    probe.setEnabled(false);
    for (auto* c : cards) {
        EXPECT_EQ(c->Top(), 280);
        EXPECT_TRUE(c->Visible());
        EXPECT_EQ(c->Width(), 80);
    }
    EXPECT_NEAR(cards[0]->Left(), startLeft + 24, 1e-9);   // seat 1 moves right
    // Staggered: at some moment the first card has arrived while the second
    // is still on its way and the third has started.
    bool staggered = false;
    for (const auto& t : tops)
        staggered |= t[0] == 280 && t[1] > 280 && t[2] < 304;
    EXPECT_TRUE(staggered);
}

TEST(Animations, SixPlayedCardsMoveOneAtATimeWithStepTwelve)
{
    DealRig rig;
    auto& v = *rig.view;
    auto cards = rig.layPlay(2, 0, 6);
    const double startLeft = cards[5]->Left();
    std::vector<int> moving;
    platform::Timer probe(rig.clock, platform::TimerPace::Exact);   // samples every 1 ms step
    probe.setInterval(1);
    probe.TimerEvent = [&] {
        int n = 0;
        for (auto* c : cards)
            n += c->Top() != 280 && c->Top() != 304;
        moving.push_back(n);
    };
    probe.setEnabled(true);
    v.AnimatePlayedCards(6, 2, {}, 0);
    probe.setEnabled(false);
    for (auto* c : cards)
        EXPECT_EQ(c->Top(), 280);
    EXPECT_NEAR(cards[5]->Left(), startLeft - 24, 1e-9);   // seat 2 moves left
    for (int n : moving)
        EXPECT_LE(n, 1);
}

TEST(Animations, PlaysStayInsideTheRowWhateverTheCounts)
{
    DealRig rig;
    auto& v = *rig.view;
    auto cards = rig.layPlay(1, 18, 5);   // slots 18 and 19 exist
    ASSERT_EQ(cards.size(), 2u);
    v.AnimatePlayedCards(5, 1, {}, 18);
    EXPECT_EQ(cards[0]->Top(), 280);
    EXPECT_EQ(cards[1]->Top(), 280);
    rig.seats[2].Slot[0].Image = 99;   // no such image
    v.AnimatePlayedCards(4, 2, {}, 25);
    v.AnimatePlayedCards(3, 1, {}, -3);
    const int64_t t = rig.clock.nowMs();
    v.AnimatePlayedCards(0, 1, {}, 0);
    v.AnimatePlayedCards(3, 3, {}, 0);
    v.AnimatePlayedCards(3, -1, {}, 0);
    EXPECT_EQ(rig.clock.nowMs(), t);   // nothing moved, no wait
}

TEST(Animations, OwnPlaySlidesUpAndLeftAndAResetStopsIt)
{
    DealRig rig;
    auto& v = *rig.view;
    rig.dealOwn({MakeCard(9, 1), MakeCard(9, 2)});
    std::array<table::HandSlot, 20> played{};
    for (int i = 0; i < 2; ++i) {
        played[size_t(i)] = rig.seats[0].Slot[size_t(i)];
        platform::Image& img = v.cardImage0[rig.seats[0].Slot[size_t(i)].Image];
        img.setTop(table::PlayedCardStartTop(400, 1.0));
        img.setLeft(table::OwnPlayedCardLeft(500, 2, i, img.Width(), 1.0));
    }
    const double l0 = v.cardImage0[0].Left();
    v.AnimatePlayedCards(2, 0, played, 0);
    EXPECT_EQ(v.cardImage0[0].Top(), 400);
    EXPECT_NEAR(v.cardImage0[0].Left(), l0 - 24, 1e-9);

    // A reset inside the slide: the cards stay hidden and the slide ends.
    for (int i = 0; i < 2; ++i)
        v.cardImage0[i].setTop(424);
    platform::Timer resetter(rig.clock, platform::TimerPace::Exact);   // inside the few 1 ms steps
    resetter.setInterval(1);
    resetter.TimerEvent = [&] {
        resetter.setEnabled(false);
        v.ResetTable();
    };
    resetter.setEnabled(true);
    v.AnimatePlayedCards(2, 0, played, 0);
    EXPECT_FALSE(v.cardImage0[0].Visible() || v.cardImage0[1].Visible());
    EXPECT_GT(v.cardImage0[1].Top(), 400);
}
