// One hand's rules: turns, tricks, and which moves the rules accept.
#include "ModelSupport.h"

#include <gtest/gtest.h>

using namespace tablegame;
using tabletest::Cards;
using tabletest::DealOf;
using tabletest::Held;

namespace {

// Puts a rank into the bits from the fifth up, so rank 9 adds 0x90 to the code. The OR only sets
// bits: the card must come in with no standing rank, or the two ranks would mix.
CardCode Standing(CardCode wild, int rank)
{
    return static_cast<CardCode>(static_cast<std::uint32_t>(wild) | (static_cast<std::uint32_t>(rank) << 4));
}

Move Play(std::int16_t type, std::vector<CardCode> cards) { return Move::Play(type, std::move(cards)); }

} // namespace

// With three seats a trick ends after two passes in a row: seat 0 plays a three, seats 1 and 2
// pass, and the turn is back at seat 0 with newTrick set. The first pass must not set it yet.
TEST(Hand, TricksGoRoundAndTheLastPlayerLeadsAfterTwoPasses)
{
    Hand h(DealOf({"3456789TJQKA2XY3", "3456789TJQKA4567", "88899TTJJQQKKAA5"}), 0);
    const Report open = h.opening();
    EXPECT_EQ(open.next, 0);
    EXPECT_TRUE(open.newTrick);
    EXPECT_TRUE(h.leading());

    Report r = h.apply(0, Play(rules::Single, {Held(h, 0, 3)}));
    EXPECT_EQ(r.next, 1);
    EXPECT_FALSE(r.newTrick);
    EXPECT_EQ(h.toBeat().LastPlayType, rules::Single);
    r = h.apply(1, Move::Pass());
    EXPECT_EQ(r.next, 2);
    EXPECT_FALSE(r.newTrick);
    r = h.apply(2, Move::Pass());
    EXPECT_EQ(r.next, 0);
    EXPECT_TRUE(r.newTrick);
    EXPECT_TRUE(h.leading());
    EXPECT_EQ(h.playedCount(0), 1);
}

// Only one other seat can answer here, so its single pass already gives the lead back. Seat 1
// opens, which also shows that the start need not be seat 0.
TEST(Hand, TwoSeatsHandOverAfterOnePass)
{
    Hand h(DealOf({"3456789TJQKA2XY3", "3456789TJQKA4567"}), 1);
    h.apply(1, Play(rules::Single, {Held(h, 1, 4)}));
    const Report r = h.apply(0, Move::Pass());
    EXPECT_EQ(r.next, 1);
    EXPECT_TRUE(r.newTrick);
}

// An empty text from check means the move is accepted; otherwise the text is printed with the
// failure. The table relies on check leaving the hand as it is, because its cases share one hand
// in which seat 0 still has the opening lead.
TEST(Hand, ChecksMovesAsTheRulesReadThem)
{
    // Seat 0 holds a wild two (id 14); seat 1 will follow a pair of sevens.
    Hand h(DealOf({"33445566789TJK*2A", "3456789TJQKA4567", "88899TTJJQQKKAA5"}), 0);
    // The optional last argument of Held picks a further copy of a rank: Held(h, 0, 3) and Held(h,
    // 0, 3, 1) are seat 0's two different threes, as the pair case needs.
    const CardCode wild = Held(h, 0, rules::RankTwo);

    struct Case { const char* what; Move move; int seat; bool ok; };
    const Case cases[] = {
        {"out of turn", Play(rules::Single, {Held(h, 1, 3)}), 1, false},
        {"pass on a lead", Move::Pass(), 0, false},
        {"a card of another seat", Play(rules::Single, {Held(h, 1, 3)}), 0, false},
        {"one card twice", Play(rules::Pair, {Held(h, 0, 3), Held(h, 0, 3)}), 0, false},
        {"wrong type", Play(rules::Pair, {Held(h, 0, 3), Held(h, 0, 4)}), 0, false},
        {"no type", Play(0, {Held(h, 0, 3)}), 0, false},
        {"pair", Play(rules::Pair, {Held(h, 0, 3), Held(h, 0, 3, 1)}), 0, true},
        {"consecutive pairs", Play(rules::ConsecutivePairs, {Held(h, 0, 3), Held(h, 0, 3, 1), Held(h, 0, 4), Held(h, 0, 4, 1)}), 0, true},
        {"straight", Play(rules::Straight, {Held(h, 0, 3), Held(h, 0, 4), Held(h, 0, 5), Held(h, 0, 6), Held(h, 0, 7)}), 0, true},
        {"wild makes a pair", Play(rules::Pair, {Held(h, 0, 9), Standing(wild, 9)}), 0, true},
        {"wild standing for another rank", Play(rules::Pair, {Held(h, 0, 9), Standing(wild, 8)}), 0, false},
        {"wild single stands for itself", Play(rules::Single, {wild}), 0, true},
        {"a standing rank on a plain card", Play(rules::Single, {Standing(Held(h, 0, 9), 5)}), 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.check(c.seat, c.move).empty(), c.ok) << c.what << ": " << h.check(c.seat, c.move);

    // Following a pair of sixes: only higher pairs, or a bomb.
    h.apply(0, Play(rules::Pair, {Held(h, 0, 6), Held(h, 0, 6, 1)}));
    // Fours are the right type but rank below the sixes.
    EXPECT_FALSE(h.check(1, Play(rules::Pair, {Held(h, 1, 4), Held(h, 1, 4, 1)})).empty());
    // The ace has a higher rank than six, yet a single cannot answer a pair.
    EXPECT_FALSE(h.check(1, Play(rules::Single, {Held(h, 1, 14)})).empty());
    EXPECT_TRUE(h.check(1, Play(rules::Pair, {Held(h, 1, 7), Held(h, 1, 7, 1)})).empty());
    // The same pass was refused on the lead above; it is allowed now that there is a play to beat.
    EXPECT_TRUE(h.check(1, Move::Pass()).empty());
}

// Seat 0 holds a single card, so its first play empties the hand. From then on -1 stands for no
// next seat, and even a pass is refused.
TEST(Hand, LastCardWinsAndStopsTheTurns)
{
    Hand h(DealOf({"3", "45", "67"}), 0);
    const Report r = h.apply(0, Play(rules::Single, {Held(h, 0, 3)}));
    EXPECT_TRUE(h.over());
    EXPECT_EQ(h.winner(), 0);
    EXPECT_EQ(r.next, -1);
    EXPECT_EQ(h.toMove(), -1);
    EXPECT_FALSE(h.check(1, Move::Pass()).empty());
}

// The same wild two is led twice, with and without a standing rank. Without one the rank to beat
// is 0 and a three beats it; with 15 it counts as a two and the three is refused.
TEST(Hand, ASinglesRankIsTheOneTheReportCarries)
{
    // Seat 0 holds the wild two (rank 15); seat 1 only low cards.
    struct Case {
        const char* what;
        int stands;      // the standing rank in the wild card's b0, 0 as the automatic lead sends it
        int beatRank;    // the play to beat afterwards
        bool threeBeats; // whether seat 1's three beats it
    };
    const Case cases[] = {
        {"automatic lead, as dealt", 0, 0, true},
        {"standing for itself", 15, 15, false},
    };
    for (const Case& c : cases) {
        // A new hand for each case, since apply changes the turn and the play to beat.
        Hand h(DealOf({"*2456789TJQKAXY3", "3334445556667778", "88899TTJJQQKKAA5"}), 0);
        const CardCode wild = Held(h, 0, rules::RankTwo);
        const Move lead = Play(rules::Single, {c.stands ? Standing(wild, c.stands) : wild});
        // The lead has to be legal before it is applied, so a refusal stops the test here with its
        // reason.
        ASSERT_TRUE(h.check(0, lead).empty()) << c.what << ": " << h.check(0, lead);
        h.apply(0, lead);
        EXPECT_EQ(h.toBeat().LastPlayRanks[0], c.beatRank) << c.what;
        EXPECT_EQ(h.check(1, Play(rules::Single, {Held(h, 1, 3)})).empty(), c.threeBeats) << c.what;
    }
}
