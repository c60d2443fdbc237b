// The own turn on the assembled client: the hint button's raise with wild
// cards, and the slide of own cards at the small scale.
#include "Click.h"
#include "TableFrames.h"

#include "rules/CardCode.h"
#include "table/TableView.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

void click(QWidget* w, Qt::MouseButton b = Qt::LeftButton)
{
    Click(w, b, {5, 5});
}

// Wild 5 of spades (id 1), plain 5 of diamonds (id 2), and pairs from 6 to
// the king without the jack: no 4 and no 11 in the hand.
std::vector<uint32_t> HandWithAWildFive()
{
    std::vector<uint32_t> cards{CardCodeOf(5, 8, 1, true), CardCodeOf(5, 1, 2)};
    int id = 3;
    for (int rank : {6, 7, 8, 9, 10, 12, 13})
        for (int suit : {1, 2})
            cards.push_back(CardCodeOf(rank, suit, id++));
    return cards;
}

struct OwnTurn : ::testing::Test {
    explicit OwnTurn(int w = 1280, int h = 1024) : rig(w, h), table(rig) {}
    ClientRig rig;
    SeatedTable table;
    table::TableView& view() { return rig.client->table().view(); }
    flow::SeatRecord& own() { return rig.fl().Seats[0]; }
    int slotOfId(int id)
    {
        for (int j = 0; j < own().CardCount; ++j)
            if ((static_cast<uint32_t>(own().Slot[size_t(j)].Card) >> 24) == uint32_t(id))
                return j;
        return -1;
    }
    std::vector<int> raisedSlots()
    {
        std::vector<int> out;
        for (int j = 0; j < own().CardCount; ++j)
            if (view().IsRaised(own().Slot[size_t(j)].Image))
                out.push_back(j);
        return out;
    }
    // The left seat leads a single 4 and the turn comes to the own seat.
    void leftPlaysASingleFour()
    {
        table.dispatch(PlayReportFrame(2, 1, false, 1, {CardCodeOf(4, 4, 40)}));
    }
};

} // namespace

TEST_F(OwnTurn, HintRaisesTheWildCardOfTheRankWhenItIsInTheLowerSlot)
{
    ASSERT_TRUE(table.seat());
    ASSERT_TRUE(table.deal(HandWithAWildFive(), 2));
    leftPlaysASingleFour();
    ASSERT_EQ(rig.fl().MyTurn, -1);
    const int wild = slotOfId(1), plain = slotOfId(2);
    ASSERT_LT(wild, plain);   // spades sort ahead of diamonds
    click(view().Operation[1].widget());
    // The first candidate is the single 5: the card in the lower slot.
    EXPECT_EQ(raisedSlots(), std::vector<int>{wild});
    EXPECT_EQ(view().SelectedCount, 1);
}

TEST_F(OwnTurn, HintTakesSlotKForARankTheHandLacks)
{
    ASSERT_TRUE(table.seat());
    ASSERT_TRUE(table.deal(HandWithAWildFive(), 2));
    leftPlaysASingleFour();
    ASSERT_EQ(rig.fl().MyTurn, -1);
    // Three aces named 5, jack, jack: the wild 5 moves k to 1; the jacks
    // the hand lacks take slots 1 and 2.
    view().hints = {};
    view().hints.HintCount = 1;
    view().hints.Hints[0][0] = rules::ThreeAces;
    view().hints.Hints[0][5] = 5;
    view().hints.Hints[0][6] = 11;
    view().hints.Hints[0][7] = 11;
    view().HintComputed = -1;
    const int wild = slotOfId(1);
    ASSERT_GT(wild, 2);
    click(view().Operation[1].widget());
    EXPECT_EQ(raisedSlots(), (std::vector<int>{1, 2, wild}));
}

struct OwnTurnSmall : OwnTurn {
    OwnTurnSmall() : OwnTurn(800, 600) {}
};

TEST_F(OwnTurnSmall, TheOwnPlaysSlideKeepsTheFirstCardsSizeRoundedToWholePixels)
{
    ASSERT_TRUE(table.seat());
    ASSERT_TRUE(table.deal(PlainHand(), 1));
    // Hand cards slid as they are: 70.3125 x 93.75, whole 70 x 94.
    const flow::SeatRecord& hand = own();
    std::array<table::HandSlot, 20> played{};
    const double s = 0.78125;
    for (int i = 0; i < 2; ++i) {
        const int m = hand.Slot[size_t(i)].Image;
        played[size_t(i)] = {static_cast<uint32_t>(hand.Slot[size_t(i)].Card), int16_t(m)};
        platform::Image& card = view().cardImage0[m];
        ASSERT_DOUBLE_EQ(card.Height(), 120 * s);
        card.setVisible(false);
        card.Move(hand.PlayAnchorX + 24 * s + 40 * i, hand.PlayAnchorY + 24 * s);
    }
    rig.client->entry([&] { view().AnimatePlayedCards(2, 0, played, 0); });
    for (int i = 0; i < 2; ++i) {
        const platform::Image& card = view().cardImage0[played[size_t(i)].Image];
        EXPECT_EQ(card.Height(), 94) << i;
        EXPECT_EQ(card.Width(), 70) << i;
        EXPECT_LE(card.Top(), hand.PlayAnchorY) << i;
        EXPECT_TRUE(card.Visible()) << i;
    }
}

// The last card's report hands the turn to the own seat and the settlement
// follows: the hand is over, so no button stays and no click moves.
TEST_F(OwnTurn, TheSettlementEndsATurnTheLastCardsReportOpened)
{
    ASSERT_TRUE(table.seat());
    ASSERT_TRUE(table.deal(PlainHand(7), 2));
    leftPlaysASingleFour();
    ASSERT_EQ(rig.fl().MyTurn, -1);
    ASSERT_TRUE(view().Operation[2].Visible());
    click(view().cardImage0[own().Slot[0].Image].widget());   // a card raised for the play
    ASSERT_EQ(raisedSlots(), std::vector<int>{0});
    table.dispatch(SettlementFrame({{1, false, 40, 40}, {2, true, 80, 80}, {4, false, 40, 40}}));
    ASSERT_EQ(rig.fl().GameInProgress, 0);

    EXPECT_EQ(rig.fl().MyTurn, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(view().Operation[size_t(i)].Visible()) << i;
    for (int i : {0, 1, 2})
        click(view().Operation[size_t(i)].widget());
    click(view().cardImage0[own().Slot[1].Image].widget(), Qt::RightButton);   // a right click plays too
    EXPECT_NE(rig.lastQueued()[3], 7);
    // The restart countdown stands where the turn clock stood.
    EXPECT_TRUE(rig.sh().RestartCountdownOn());
    EXPECT_FALSE(rig.sh().TurnCountdownOn());
}

// Another seat's bomb or three aces covers the table with its animation;
// the own hand then comes back on top, slot after slot, beneath the plates.
TEST(OtherSeatsPlay, ABombOrThreeAcesBringsTheOwnHandToTheFront)
{
    struct Case {
        uint8_t type;
        std::vector<uint32_t> cards;
    };
    const Case cases[] = {
        {9, {CardCodeOf(9, 1, 40), CardCodeOf(9, 2, 41), CardCodeOf(9, 4, 42), CardCodeOf(9, 8, 43)}},   // bomb
        {10, {CardCodeOf(14, 1, 40), CardCodeOf(14, 2, 41), CardCodeOf(14, 4, 42)}},                      // three aces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        ClientRig rig;
        SeatedTable table(rig);
        ASSERT_TRUE(table.seat());
        ASSERT_TRUE(table.deal(PlainHand(7), 2));
        ASSERT_NE(rig.client->sound().VoiceOn, 0);
        table::TableView& v = rig.client->table().view();
        const flow::SeatRecord& own = rig.fl().Seats[0];
        auto card = [&](int slot) { return v.cardImage0[own.Slot[size_t(slot)].Image].widget(); };
        auto stackIndex = [](QWidget* w) { return w->parentWidget()->children().indexOf(w); };
        v.cardImage0[own.Slot[0].Image].ZOrder(0);   // the first card lies over the others now
        ASSERT_GT(stackIndex(card(0)), stackIndex(card(own.CardCount - 1)));

        table.dispatch(PlayReportFrame(2, 4, false, c.type, c.cards));
        ASSERT_EQ(rig.fl().Beat.LastPlayType, c.type);
        for (int j = 1; j < own.CardCount; ++j)
            EXPECT_LT(stackIndex(card(j - 1)), stackIndex(card(j))) << j;
        QWidget* bomb = &*v.bombPlayer;
        if (bomb->parentWidget() == card(0)->parentWidget()) {
            EXPECT_GT(stackIndex(card(0)), stackIndex(bomb));
        }
        if (v.imgLocation.widget()->parentWidget() == card(0)->parentWidget()) {
            EXPECT_LT(stackIndex(card(own.CardCount - 1)), stackIndex(v.imgLocation.widget()));
        }
    }
}

// The server moves for the own seat while its turn is open (its own time
// ran out first): the buttons leave the table with the report, a click on
// their places sends nothing, and at the next own lead the play and hint
// buttons stand where a lead puts them, not shifted twice.
TEST_F(OwnTurn, TheServersMoveForTheOwnSeatEndsTheTurnOnTheScreen)
{
    const struct {
        const char* what;
        bool leads;
    } cases[] = {{"the own seat follows a single 4 and the server passes for it", false},
                 {"the own seat leads and the server plays a card for it", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientRig r;
        SeatedTable t(r);
        table::TableView& v = r.client->table().view();
        ASSERT_TRUE(t.seat());
        ASSERT_TRUE(t.deal(PlainHand(7), c.leads ? 1 : 2));
        if (!c.leads)
            t.dispatch(PlayReportFrame(2, 1, false, 1, {CardCodeOf(4, 4, 40)}));
        ASSERT_EQ(r.fl().MyTurn, -1);
        ASSERT_TRUE(v.Operation[0].Visible());
        ASSERT_EQ(v.Operation[2].Visible(), !c.leads);
        const double playLeft = v.Operation[0].Left(), hintLeft = v.Operation[1].Left();
        const flow::SeatRecord& own = r.fl().Seats[0];
        if (c.leads)
            t.dispatch(PlayReportFrame(1, 2, false, 1, {static_cast<uint32_t>(own.Slot[size_t(own.CardCount - 1)].Card)}));
        else
            t.dispatch(PlayReportFrame(1, 2, false));
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(v.Operation[size_t(i)].Visible()) << i;
        EXPECT_EQ(r.fl().MyTurn, 0);
        EXPECT_EQ(r.fl().CanPlay, 0);
        EXPECT_FALSE(r.fl().CountdownIsOwnTurn);
        for (int i : {0, 1, 2})
            click(v.Operation[size_t(i)].widget());
        click(v.cardImage0[own.Slot[0].Image].widget(), Qt::RightButton);
        EXPECT_NE(r.lastQueued()[3], 7);

        // The two others pass and the own seat leads a new trick.
        t.dispatch(PlayReportFrame(2, 4, false));
        t.dispatch(PlayReportFrame(4, 1, true));
        ASSERT_EQ(r.fl().MyTurn, -1);
        const double w = v.Operation[2].Width();
        EXPECT_DOUBLE_EQ(v.Operation[0].Left(), c.leads ? playLeft : playLeft + 0.5 * w);
        EXPECT_DOUBLE_EQ(v.Operation[1].Left(), c.leads ? hintLeft : hintLeft + 0.8 * w);
    }
}

// The server plays for the own seat while its turn is open: the cards leave
// the hand as another seat's leave that seat, lie in the own played-cards
// row, raised cards go down, and the next automatic lead names a card the
// hand still holds.
TEST(OwnTurnServersMove, TheServersPlayForTheOwnSeatLeavesTheHand)
{
    // PlainHand(7): ids 2 and 15 are the tens, id 6 the queen, id 16 a four.
    const struct {
        const char* what;
        bool leads;
        uint8_t type;
        std::vector<int> ids;      // what the server plays
        std::vector<int> raised;   // what the player had raised
    } cases[] = {
        {"a lead: a single from the middle of the hand, another card raised", true, 1, {6}, {16}},
        {"following a pair of 4s: the tens, one of them raised with another card", false, 2, {2, 15}, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientRig r;
        SeatedTable t(r);
        table::TableView& v = r.client->table().view();
        flow::SeatRecord& hand = r.fl().Seats[0];
        auto slotOf = [&](int id) {
            for (int j = 0; j < hand.CardCount; ++j)
                if ((static_cast<uint32_t>(hand.Slot[size_t(j)].Card) >> 24) == uint32_t(id))
                    return j;
            return -1;
        };
        auto raisedSlots = [&] {
            std::vector<int> out;
            for (int j = 0; j < hand.CardCount; ++j)
                if (v.IsRaised(hand.Slot[size_t(j)].Image))
                    out.push_back(j);
            return out;
        };
        ASSERT_TRUE(t.seat());
        ASSERT_TRUE(t.deal(PlainHand(7), c.leads ? 1 : 2));
        if (!c.leads)
            t.dispatch(PlayReportFrame(2, 1, false, 2, {CardCodeOf(4, 4, 40), CardCodeOf(4, 8, 41)}));
        ASSERT_EQ(r.fl().MyTurn, -1);
        for (int id : c.raised) {
            ASSERT_GE(slotOf(id), 0) << id;
            click(v.cardImage0[hand.Slot[size_t(slotOf(id))].Image].widget());
        }
        ASSERT_EQ(raisedSlots().size(), c.raised.size());
        std::vector<uint32_t> played;
        std::vector<int> images;
        for (int id : c.ids) {
            const int j = slotOf(id);
            ASSERT_GE(j, 0) << id;
            played.push_back(static_cast<uint32_t>(hand.Slot[size_t(j)].Card));
            images.push_back(hand.Slot[size_t(j)].Image);
        }
        t.dispatch(PlayReportFrame(1, 2, false, c.type, played));

        const int left = 16 - static_cast<int>(c.ids.size());
        EXPECT_EQ(hand.CardCount, left);
        for (int id : c.ids)
            EXPECT_EQ(slotOf(id), -1) << id;
        EXPECT_EQ(r.fl().droppedFrames, 0);
        // The played cards in the own row, in the report's order.
        ASSERT_EQ(r.fl().ShownPlay.usable(0), static_cast<int>(images.size()));
        const flow::Rect rowCard{0, 0, v.cardImage1[0].Width(), v.cardImage1[0].Height()};
        for (size_t k = 0; k < images.size(); ++k) {
            const platform::Image& card = v.cardImage0[images[k]];
            EXPECT_EQ(r.fl().ShownPlay.at(0, int(k)), images[k]) << k;
            EXPECT_TRUE(card.Visible()) << k;
            EXPECT_EQ(card.Top(), hand.PlayAnchorY) << k;
            EXPECT_EQ(card.Width(), rowCard.Width) << k;
            EXPECT_EQ(card.Height(), rowCard.Height) << k;
            if (k > 0) {
                EXPECT_GT(card.Left(), v.cardImage0[images[k - 1]].Left()) << k;
            }
        }
        // The hand: every card down, shown, closed up at one pitch.
        EXPECT_TRUE(raisedSlots().empty());
        for (int j = 0; j < left; ++j) {
            const platform::Image& card = v.cardImage0[hand.Slot[size_t(j)].Image];
            EXPECT_TRUE(card.Visible()) << j;
            EXPECT_EQ(card.Top(), v.HandTop) << j;
            if (j > 0) {
                EXPECT_NEAR(card.Left() - v.cardImage0[hand.Slot[size_t(j - 1)].Image].Left(), 19.8, 1) << j;
            }
        }
        EXPECT_EQ(r.fl().MyTurn, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(v.Operation[size_t(i)].Visible()) << i;

        // Both others pass and the own seat leads a new trick, which times out.
        t.dispatch(PlayReportFrame(2, 4, false));
        t.dispatch(PlayReportFrame(4, 1, true));
        ASSERT_EQ(r.fl().MyTurn, -1);
        std::vector<int> held;
        for (int j = 0; j < hand.CardCount; ++j)
            held.push_back(static_cast<int>(static_cast<uint32_t>(hand.Slot[size_t(j)].Card) >> 24));
        ASSERT_TRUE(r.tickUntil([&] { return r.lastQueued()[3] == 7; }, 400, 0));
        const protocol::Frame f = r.lastQueued();
        EXPECT_EQ(f[15], 2);
        EXPECT_EQ(f[17], 1);
        EXPECT_NE(std::find(held.begin(), held.end(), int(f[20])), held.end()) << int(f[20]);
        EXPECT_EQ(hand.CardCount, left - 1);
    }
}
