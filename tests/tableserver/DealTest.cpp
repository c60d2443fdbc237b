// The deck and the seeded deal.
#include "ModelSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace tablegame;

TEST(Deal, SameSeedSameDealOtherSeedOther)
{
    Dealer a(42), b(42), c(43);
    // Three deals in a row show that equal seeds stay in step beyond the first deal. Bonus tasks
    // are compared only for equal seeds, since different seeds may well draw the same one of five.
    for (int hand = 0; hand < 3; ++hand) {
        const Deal da = a.deal(3), db = b.deal(3), dc = c.deal(3);
        EXPECT_EQ(da.hands, db.hands);
        EXPECT_EQ(da.bonusTask, db.bonusTask);
        EXPECT_NE(da.hands, dc.hands);
    }
}

TEST(Deal, EveryDealIsValidAtTwoAndThreeSeats)
{
    std::set<std::pair<int, int>> deck;
    for (CardCode c : DeckCards())
        deck.insert({rules::CardRank(c), rules::CardSuit(c)});
    // The set drops repeated faces, so 50 means that many distinct pairs of rank and suit.
    ASSERT_EQ(deck.size(), 50u);

    // Gathers the tasks of all 400 deals; with each checked to lie in 1 to 5, five distinct values
    // mean every task came up.
    std::set<int> tasks;
    for (int seats : {2, 3}) {
        Dealer dealer(7);
        for (int round = 0; round < 200; ++round) {
            const Deal d = dealer.deal(seats);
            tasks.insert(d.bonusTask);
            ASSERT_EQ(d.hands.size(), static_cast<size_t>(seats));
            // Both sets span all hands of one deal, so a card dealt twice, even to different
            // seats, leaves them short of 16 a seat: 48 at three seats, 32 at two.
            std::set<int> ids;
            std::set<std::pair<int, int>> faces;
            for (const auto& hand : d.hands) {
                ASSERT_EQ(hand.size(), 16u);
                for (CardCode c : hand) {
                    const int rank = rules::CardRank(c), suit = rules::CardSuit(c);
                    EXPECT_LT(rules::CardId(c), 128);
                    ids.insert(rules::CardId(c));
                    faces.insert({rank, suit});
                    EXPECT_TRUE(deck.count({rank, suit}));
                    EXPECT_EQ(rules::CardStandsFor(c), 0);   // dealt cards stand for nothing
                    if (rank >= rules::RankLowJoker) {
                        EXPECT_EQ(suit, 1);
                    }
                    // Twos are wild and no other rank is, checked in both directions.
                    EXPECT_EQ(rules::IsWildCard(c), rank == rules::RankTwo);
                }
            }
            EXPECT_EQ(ids.size(), static_cast<size_t>(16 * seats));
            EXPECT_EQ(faces.size(), static_cast<size_t>(16 * seats));
            EXPECT_GE(d.bonusTask, 1);
            EXPECT_LE(d.bonusTask, 5);
        }
    }
    EXPECT_EQ(tasks.size(), 5u);
}
