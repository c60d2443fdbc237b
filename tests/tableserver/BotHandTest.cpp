// Bot-only hands on the model: every bot move is legal, every hand ends,
// and the settlement follows the rule written in the server's README.
#include "ModelSupport.h"

#include "game/Bot.h"
#include "game/Scoring.h"

#include <gtest/gtest.h>

using namespace tablegame;
using tabletest::DealOf;
using tabletest::Held;

namespace {

// Plays a hand to its end with bots in every seat; returns the moves made.
int PlayOut(Hand& hand)
{
    int moves = 0;
    while (!hand.over()) {
        const int seat = hand.toMove();
        const Move m = ChooseBotMove(hand, seat);
        const std::string why = hand.check(seat, m);
        EXPECT_TRUE(why.empty()) << "seat " << seat << ": " << why;
        if (!why.empty())
            return moves;
        hand.apply(seat, m);
        if (++moves > 500) {
            ADD_FAILURE() << "the hand does not end";
            return moves;
        }
    }
    return moves;
}

// The README rule, computed independently of Settle.
std::vector<std::int64_t> RuleScores(const Hand& hand)
{
    const Move& last = hand.lastPlay();
    int factor = 1;
    if (last.type == BonusTaskType(hand.bonusTask()))
        factor = hand.bonusTask() <= 3 ? 3 : 2;
    std::vector<std::int64_t> scores(static_cast<size_t>(hand.seatCount()), 0);
    for (int s = 0; s < hand.seatCount(); ++s)
        if (s != hand.winner()) {
            const std::int64_t left = static_cast<std::int64_t>(hand.held(s).size());
            scores[static_cast<size_t>(s)] = -left * (left == 16 ? 2 : 1) * factor;
            scores[static_cast<size_t>(hand.winner())] -= scores[static_cast<size_t>(s)];
        }
    return scores;
}

} // namespace

TEST(BotHand, BotsOnlyMakeLegalMovesAndEveryHandSettlesByTheRule)
{
    int tasksMet = 0;
    for (int seats : {3, 2}) {
        Dealer dealer(2024);
        for (int round = 0; round < 300; ++round) {
            Hand hand(dealer.deal(seats), round % seats);
            PlayOut(hand);
            ASSERT_TRUE(hand.over());
            const Settlement st = Settle(hand, 10);
            const auto expected = RuleScores(hand);
            ASSERT_EQ(st.rows.size(), static_cast<size_t>(seats));
            std::int64_t sum = 0;
            for (int s = 0; s < seats; ++s) {
                EXPECT_EQ(st.rows[static_cast<size_t>(s)].score, expected[static_cast<size_t>(s)]);
                EXPECT_EQ(st.rows[static_cast<size_t>(s)].coins, expected[static_cast<size_t>(s)] * 10);
                EXPECT_EQ(st.left[static_cast<size_t>(s)], hand.held(s));
                sum += st.rows[static_cast<size_t>(s)].score;
            }
            EXPECT_EQ(sum, 0);
            EXPECT_GT(st.rows[static_cast<size_t>(st.winner)].score, 0);
            EXPECT_EQ(st.revealed.size(), static_cast<size_t>(seats - 1));
            tasksMet += st.taskFactor > 1;
        }
    }
    EXPECT_GT(tasksMet, 0);   // the bonus factor does come up
}

TEST(BotHand, FollowsWithTheFirstHintAndLeadsItsLowestGroup)
{
    Hand hand(DealOf({"3399TTJQKA2XY456", "4477889TJQKAA566", "3KKK456789TJQA2X"}), 0);
    Move lead = ChooseBotMove(hand, 0);
    ASSERT_FALSE(lead.pass);
    EXPECT_EQ(lead.type, rules::Pair);
    EXPECT_EQ(rules::CardRank(lead.cards[0]), 3);
    hand.apply(0, lead);
    // The lowest pair that beats the threes.
    const Move follow = ChooseBotMove(hand, 1);
    ASSERT_FALSE(follow.pass);
    EXPECT_EQ(follow.type, rules::Pair);
    EXPECT_EQ(rules::CardRank(follow.cards[0]), 4);
    hand.apply(1, follow);
    // Seat 2's only pair comes out of its king triple.
    const Move kings = ChooseBotMove(hand, 2);
    ASSERT_FALSE(kings.pass);
    EXPECT_EQ(kings.type, rules::Pair);
    EXPECT_EQ(rules::CardRank(kings.cards[0]), rules::RankKing);
    hand.apply(2, kings);
    EXPECT_TRUE(ChooseBotMove(hand, 0).pass);   // nothing above the kings but a bomb, and no bomb
}

TEST(BotHand, TimeoutMovePassesWhenFollowingAndLeadsTheLowestCard)
{
    Hand hand(DealOf({"K5QJ", "A9T8", "7Q6K"}), 0);
    const Move lead = TimeoutMove(hand, 0);
    ASSERT_FALSE(lead.pass);
    ASSERT_EQ(lead.cards.size(), 1u);
    EXPECT_EQ(rules::CardRank(lead.cards[0]), 5);
    EXPECT_TRUE(hand.check(0, lead).empty());
    hand.apply(0, lead);
    EXPECT_TRUE(TimeoutMove(hand, 1).pass);
}
