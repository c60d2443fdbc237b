// Faces, the two hand orders, raising and lowering with the mouse, the right
// click, and taking played cards out of the hand.

#include "TableRig.h"

#include <gtest/gtest.h>

using rules::MakeCard;
using tabletest::TableRig;

namespace {
constexpr int D = 1, C = 2, H = 4, S = 8;

struct HandRig : TableRig {
    explicit HandRig(float s = 1.0f) : TableRig(s) { view->ResetTable(); }
};

std::vector<rules::CardCode> sixteenCards()
{
    std::vector<rules::CardCode> cards;
    for (int i = 0; i < 16; ++i)
        cards.push_back(MakeCard(3 + i % 13, 1 << (i / 13)));
    return cards;
}

std::vector<int> ranks(const std::vector<rules::CardCode>& v)
{
    std::vector<int> r;
    for (auto c : v)
        r.push_back(rules::CardRank(c));
    return r;
}
} // namespace

TEST(Hand, DealtHandShowsHighestLeftAllLowered)
{
    HandRig rig;
    rig.dealOwn({MakeCard(5, D), MakeCard(15, C), MakeCard(9, H), MakeCard(17, 0), MakeCard(9, S), MakeCard(3, S)});
    EXPECT_EQ(ranks(rig.ownCodes()), (std::vector<int>{17, 15, 9, 9, 5, 3}));
    // Equal ranks: the higher suit first.
    EXPECT_EQ(rules::CardSuit(rig.ownCodes()[2]), S);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rig.own(i).Top(), rig.view->HandTop);
        EXPECT_TRUE(rig.own(i).Visible());
        EXPECT_FALSE(rig.own(i).Picture().isNull());
    }
    // Images keep their places: slot 0's image is still the leftmost.
    EXPECT_LT(rig.own(0).Left(), rig.own(5).Left());
}

TEST(Hand, GroupOrderWithoutWildApart)
{
    HandRig rig;
    // Two pairs (9s, 4s), a triple of 6s, singles K, 3.
    rig.dealOwn({MakeCard(9, D), MakeCard(4, C), MakeCard(6, D), MakeCard(13, S), MakeCard(6, H), MakeCard(9, S),
                 MakeCard(3, H), MakeCard(4, H), MakeCard(6, C)});
    rig.view->SortHandByGroups(0, 9, false);
    EXPECT_EQ(ranks(rig.ownCodes()), (std::vector<int>{6, 6, 6, 9, 9, 4, 4, 13, 3}));
}

TEST(Hand, GroupOrderWithWildApartPutsWildCardsFirst)
{
    HandRig rig;
    const auto wild3 = MakeCard(3, H, true);
    rig.dealOwn({MakeCard(9, D), MakeCard(9, S), MakeCard(9, C), wild3, MakeCard(13, S), MakeCard(5, D)});
    rig.view->SortHandByGroups(0, 6, true);
    const auto codes = rig.ownCodes();
    EXPECT_EQ(codes[0], wild3);
    EXPECT_EQ(ranks(codes), (std::vector<int>{3, 9, 9, 9, 13, 5}));
    // Value order with wild apart: the wild card leads whatever its rank.
    rig.view->SortAndShowCards(0, 6, true, 0);
    EXPECT_EQ(rig.ownCodes()[0], wild3);
}

TEST(Hand, ValueOrderLowersGroupOrderKeepsRaisedCards)
{
    HandRig rig;
    rig.dealOwn({MakeCard(5, D), MakeCard(5, S), MakeCard(12, H), MakeCard(8, C)});
    // Q 8 5 5: raise the 8 (slot 1).
    rig.view->cardImage0_MouseDown(rig.seats[0].Slot[1].Image, 1, 0, 0, 0);
    ASSERT_TRUE(rig.view->IsRaised(rig.seats[0].Slot[1].Image));
    rig.view->SortHandByGroups(0, 4, false);   // 5 5 Q 8: the 8 moves to slot 3
    EXPECT_EQ(ranks(rig.ownCodes()), (std::vector<int>{5, 5, 12, 8}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rig.view->IsRaised(rig.seats[0].Slot[size_t(i)].Image), i == 3) << i;
    rig.view->SortAndShowCards(0, 4, false, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rig.own(i).Top(), rig.view->HandTop);
    EXPECT_EQ(rig.view->SelectedCount, 1);   // left as it was
}

TEST(Hand, ASortThatChangesNothingLoadsNoPicture)
{
    HandRig rig;
    rig.dealOwn({MakeCard(14, S), MakeCard(10, H), MakeCard(10, D), MakeCard(4, C)});
    const int loads = rig.view->stillLoads();
    rig.view->SortAndShowCards(0, 4, false, 0);
    rig.view->SortHandByGroups(0, 4, false);   // A 10 10 4 -> 10 10 A 4: three faces change
    EXPECT_EQ(rig.view->stillLoads(), loads + 3);
    const int again = rig.view->stillLoads();
    rig.view->SortHandByGroups(0, 4, false);
    EXPECT_EQ(rig.view->stillLoads(), again);
}

TEST(Hand, RefusedFacesLeaveTheImageAndGiveTheScreenBack)
{
    HandRig rig;
    rig.dealOwn({MakeCard(7, D)});
    platform::Image& img = rig.own(0);
    const QImage before = img.Picture().toImage();
    for (int face : {0, 2, 33, 50, 64, 80, 127, 128, -1, -20}) {
        rig.view->ShowCardFace(0, 0, face);
        EXPECT_EQ(img.Picture().toImage(), before) << face;
    }
    EXPECT_EQ(rig.minimises, 10);
    EXPECT_EQ(rig.hallRestores, 10);
    // Jokers and the back are faces; a seat or image out of range loads nothing.
    const int loads = rig.view->stillLoads();
    for (int face : {16, 17, 18})
        rig.view->ShowCardFace(0, 0, face);
    EXPECT_EQ(rig.view->stillLoads(), loads + 3);
    rig.view->ShowCardFace(3, 0, 18);
    rig.view->ShowCardFace(0, 20, 18);
    rig.view->ShowCardFace(1, -1, 18);
    EXPECT_EQ(rig.view->stillLoads(), loads + 3);
}

TEST(Hand, RevealedHandOfASeatStopsAtSlot20)
{
    HandRig rig;
    auto& seat = rig.seats[2];
    seat.CardCount = 5;
    for (int j = 0; j < 20; ++j) {
        seat.Slot[size_t(j)].Image = int16_t(j);
        seat.Slot[size_t(j)].Card = uint32_t(MakeCard(3 + j % 13, D));
    }
    rig.view->SortAndShowCards(2, 5, true, 17);   // slots 17, 18, 19 only
    for (int j = 0; j < 20; ++j)
        EXPECT_EQ(rig.view->cardImage2[j].Visible(), j >= 17) << j;
    const auto& img = rig.view->cardImage2[17];
    EXPECT_NEAR(img.Top(), 280 - 1.5 * img.Height(), 1e-6);
    EXPECT_NEAR(img.Left(), 800 - (5 * 0.11 + 0.39) * 80, 1e-6);
}

TEST(Hand, LeftClicksRaiseAndLowerWithTheirSounds)
{
    HandRig rig;
    rig.dealOwn({MakeCard(5, D), MakeCard(8, S), MakeCard(12, H)});
    auto& v = *rig.view;
    const int img = rig.seats[0].Slot[1].Image;
    v.cardImage0_MouseDown(img, 1, 0, 0, 0);
    EXPECT_EQ(v.cardImage0[img].Top(), 565 - 24);
    EXPECT_EQ(v.SelectedCount, 1);
    v.cardImage0_MouseDown(img, 1, 0, 0, 0);
    EXPECT_EQ(v.cardImage0[img].Top(), 565);
    EXPECT_EQ(v.SelectedCount, 0);
    EXPECT_EQ(v.LastClickedCard, img);
    EXPECT_EQ(rig.sounds, (QStringList{"/fx/sys020.wav", "/fx/sys030.wav"}));
    EXPECT_EQ(rig.volumes, (std::vector<int16_t>{3000, 3000}));
    // The lowered card is not lifted by the pointer until another one is.
    v.cardImage0_MouseMove(img, 0, 0, 0, 0);
    EXPECT_EQ(v.cardImage0[img].Top(), 565);
    const int other = rig.seats[0].Slot[0].Image;
    v.cardImage0_MouseMove(other, 0, 0, 0, 0);
    EXPECT_EQ(v.cardImage0[other].Top(), 560);
    v.cardImage0_MouseMove(img, 0, 0, 0, 0);
    EXPECT_EQ(v.cardImage0[img].Top(), 560);
    EXPECT_EQ(v.cardImage0[other].Top(), 565);   // the previous one dropped back
    // Silent without effects; a card not in the hand, or a middle click, does nothing.
    rig.effectsOn = false;
    v.cardImage0_MouseDown(img, 1, 0, 0, 0);
    EXPECT_EQ(rig.sounds.size(), 2);
    v.cardImage0_MouseDown(10, 1, 0, 0, 0);
    v.cardImage0_MouseDown(other, 4, 0, 0, 0);
    EXPECT_EQ(v.cardImage0[10].Top(), 0);
    EXPECT_EQ(v.cardImage0[other].Top(), 565);
    EXPECT_EQ(v.SelectedCount, 1);
}

TEST(Hand, HoverLiftsOnlyWithNothingRaised)
{
    HandRig rig(0.78125f);
    rig.dealOwn({MakeCard(5, D), MakeCard(8, S), MakeCard(12, H), MakeCard(3, C)});
    auto& v = *rig.view;
    auto img = [&](int slot) { return int(rig.seats[0].Slot[size_t(slot)].Image); };
    v.cardImage0_MouseDown(img(0), 1, 0, 0, 0);
    EXPECT_NEAR(v.cardImage0[img(0)].Top(), 441 - 18.75, 1e-9);
    v.cardImage0_MouseMove(img(2), 0, 0, 0, 0);
    EXPECT_EQ(v.cardImage0[img(2)].Top(), 441);   // one raised: no lift
    v.cardImage0_MouseDown(img(0), 1, 0, 0, 0);
    v.cardImage0_MouseMove(img(2), 0, 0, 0, 0);
    EXPECT_EQ(v.cardImage0[img(2)].Top(), 436);
    EXPECT_FALSE(v.IsRaised(img(2)));   // lifted is not raised
    // A lifted card clicked is raised in full and stays raised under the pointer.
    v.cardImage0_MouseDown(img(2), 1, 0, 0, 0);
    EXPECT_TRUE(v.IsRaised(img(2)));
    v.cardImage0_MouseDown(img(1), 1, 0, 0, 0);
    v.cardImage0_MouseDown(img(1), 1, 0, 0, 0);
    v.DropHoverCard();
    EXPECT_TRUE(v.IsRaised(img(2)));
    EXPECT_EQ(v.SelectedCount, 1);
}

TEST(Hand, RightClicksPlayFromHandTableAndAnimation)
{
    HandRig rig;
    rig.dealOwn({MakeCard(5, D), MakeCard(8, S)});
    auto& v = *rig.view;
    // Not logged in: nothing counts; the table click still hides the windows.
    rig.loggedIn = false;
    v.cardImage0_MouseDown(0, 2, 0, 0, 0);
    v.Pic1_MouseDown(2, 0, 0, 0);
    EXPECT_EQ(rig.timeoutClears, 0);
    EXPECT_EQ(rig.hidden.size(), 8u + 2u);   // two from the reset
    rig.loggedIn = true;
    // Outside the own turn: the count of time-outs clears, nothing plays.
    v.cardImage0_MouseDown(0, 2, 0, 0, 0);
    v.Pic1_MouseDown(1, 0, 0, 0);
    EXPECT_EQ(rig.timeoutClears, 2);
    EXPECT_EQ(rig.plays, 0);
    rig.canPlay = rig.myTurn = true;
    v.cardImage0_MouseDown(1, 2, 0, 0, 0);
    v.Pic1_MouseDown(2, 0, 0, 0);
    v.bombPlayer_MouseDown(2, 0, 0, 0);
    EXPECT_EQ(rig.plays, 3);
    EXPECT_EQ(rig.playViaRightClickSeen, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(rig.autoPlayClears, 3);
    v.Pic1_MouseDown(1, 0, 0, 0);   // a left click on the table plays nothing
    EXPECT_EQ(rig.plays, 3);
}

TEST(Hand, RemovingSlotsSevenAndEightOfSixteen)
{
    HandRig rig;
    rig.dealOwn(sixteenCards());
    auto& v = *rig.view;
    std::array<double, 16> left{};
    for (int i = 0; i < 16; ++i)
        left[size_t(i)] = rig.own(i).Left();
    std::array<int16_t, 20> flags{};
    flags[7] = flags[8] = 1;
    const int img7 = rig.seats[0].Slot[7].Image, img8 = rig.seats[0].Slot[8].Image;
    // The played images have gone up to the played-cards row.
    v.cardImage0[img7].setTop(400);
    v.cardImage0[img8].setTop(400);
    const auto before = rig.ownCodes();
    v.RemovePlayedCards(flags, rig.handCentreX);
    ASSERT_EQ(rig.seats[0].CardCount, 14);
    for (int i = 0; i < 14; ++i) {
        const int from = i < 7 ? i : i + 2;
        EXPECT_EQ(rig.ownCodes()[size_t(i)], before[size_t(from)]) << i;
        const double want = i < 7 ? left[size_t(i)] : left[size_t(from)] - 2 * 19.8;
        EXPECT_NEAR(rig.own(i).Left(), want, 1e-9) << i;
        EXPECT_TRUE(rig.own(i).Visible());
    }
}

TEST(Hand, PlayingFromAnEndMovesNothing)
{
    HandRig rig;
    std::vector<rules::CardCode> cards;
    for (int i = 0; i < 12; ++i)
        cards.push_back(MakeCard(3 + i, D));
    rig.dealOwn(cards);
    std::array<double, 12> left{};
    for (int i = 0; i < 12; ++i)
        left[size_t(i)] = rig.own(i).Left();
    std::array<int16_t, 20> flags{};
    flags[0] = flags[11] = 1;
    rig.own(0).setTop(400);
    rig.own(11).setTop(400);
    rig.view->RemovePlayedCards(flags, rig.handCentreX);
    ASSERT_EQ(rig.seats[0].CardCount, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(rig.own(i).Left(), left[size_t(i + 1)], 1e-9) << i;
}

TEST(Hand, TenCardsFallingToNineAreCentredOnce)
{
    HandRig rig;
    rig.dealOwn(sixteenCards());
    auto& v = *rig.view;
    const double centre = rig.handCentreX;
    auto playSlots = [&](std::initializer_list<int> which) {
        std::array<int16_t, 20> flags{};
        for (int s : which) {
            flags[size_t(s)] = 1;
            rig.own(s).setTop(400);
        }
        v.RemovePlayedCards(flags, rig.handCentreX);
    };
    // The six rightmost cards leave: ten remain where they were, not centred.
    const double left0 = rig.own(0).Left();
    playSlots({10, 11, 12, 13, 14, 15});
    ASSERT_EQ(rig.seats[0].CardCount, 10);
    EXPECT_EQ(v.HandRecentred, 0);
    EXPECT_NEAR(rig.own(0).Left(), left0, 1e-9);
    // Nine: the middle card stands 79.2 left of the centre, so the hand is
    // laid out again around it at the same pitch.
    playSlots({9});
    ASSERT_EQ(rig.seats[0].CardCount, 9);
    EXPECT_EQ(v.HandRecentred, -1);
    EXPECT_EQ(v.HandRecentredCount, 9);
    EXPECT_NEAR(rig.own(4).Left(), centre, 1e-9);
    for (int i = 1; i < 9; ++i)
        EXPECT_NEAR(rig.own(i).Left() - rig.own(i - 1).Left(), 19.8, 1e-9) << i;
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(rig.own(i).Visible()) << i;
    // Four more leave: not centred again before five have gone.
    playSlots({5, 6, 7, 8});
    EXPECT_EQ(v.HandRecentredCount, 9);
    EXPECT_EQ(v.HandRecentred, -1);
    playSlots({4});
    EXPECT_EQ(v.HandRecentred, 0);   // five gone: free to centre again
}
