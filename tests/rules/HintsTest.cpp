/*
 * Checks which plays are proposed against a given play to beat, and in what order. Table rows go
 * through Hinted, which turns the text into ranks and cards, runs FindHints and flattens the list
 * into vectors that are compared whole, so an extra, missing or reordered candidate fails. In the
 * lists, candidates of the same type come first with rising ranks, then a bomb, then three aces.
 * The remaining tests feed bad input and call FindHintsOfType directly.
 */
#include "CardText.h"
#include "rules/Hints.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rules;
using rulestest::Cards;
using rulestest::Ranks;

namespace {

using Candidate = std::vector<std::int16_t>; // type, then the rank cells

// The candidates as type + ranks, reading as many cells as the hint button
// raises (the play's count, 4 for a bomb, 3 for three aces).
std::vector<Candidate> Hinted(std::int16_t type, const char* last, const char* hand)
{
    const auto ranks = Ranks(last);
    const auto cards = Cards(hand);
    HintList h;
    FindHints(h, type, static_cast<std::int16_t>(ranks.size()), ranks, cards);
    std::vector<Candidate> out;
    for (int c = 0; c < h.HintCount; ++c) {
        const int t = h.Hints[c][0];
        const int n = t == Bomb ? 4 : t == ThreeAces ? 3 : static_cast<int>(ranks.size());
        Candidate cand{h.Hints[c][0]};
        for (int i = 0; i < n; ++i)
            cand.push_back(h.Hints[c][kFirstRankCell + i]);
        // The cells between the type and the first rank are unused by hints and must stay zero.
        for (int i = 1; i < kFirstRankCell; ++i)
            EXPECT_EQ(h.Hints[c][i], 0);
        // Cells past the ranks must be zero as well, so a four-card bomb listed after a ten-card
        // play leaves no longer tail. These checks record a failure without ending the helper.
        for (int i = kFirstRankCell + n; i < kTableCells; ++i)
            EXPECT_EQ(h.Hints[c][i], 0) << "candidate " << c << " cell " << i;
        out.push_back(cand);
    }
    return out;
}

struct HintCase {
    const char* name;
    std::int16_t type;
    const char* last;
    const char* hand;
    // An empty list means that no play at all is proposed.
    std::vector<Candidate> expected;
};

// Gives the case its readable name in failure messages; it must share the namespace of HintCase to
// be found.
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class HintTable : public ::testing::TestWithParam<HintCase> {};

} // namespace

TEST_P(HintTable, ListsCandidatesInOrder)
{
    const HintCase& c = GetParam();
    EXPECT_EQ(Hinted(c.type, c.last, c.hand), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Singles, HintTable, ::testing::Values(
    HintCase{"rising singles, a pair offered once", 1, "5", "3 66 9 K 2 XY *8",
             {{1, 6}, {1, 9}, {1, 13}, {1, 15}}},
    HintCase{"after a two only bombs and aces", 1, "2", "3 6 9 2 AAA 4444",
             {{9, 4, 4, 4, 4}, {10, 14, 14, 14}}},
    HintCase{"after a joker the same", 1, "X", "Y 6 9 2 AAA 4444",
             {{9, 4, 4, 4, 4}, {10, 14, 14, 14}}}));

// The search for a higher pair ends at the ace, so 22 is not proposed, and wild kings are not
// used. Three aces yield two candidates, the pair and type 10, but type 10 needs exactly three:
// with four aces only the pair remains.
INSTANTIATE_TEST_SUITE_P(Pairs, HintTable, ::testing::Values(
    HintCase{"after kings aces from a pair", 2, "KK", "AA 22 *K*K", {{2, 14, 14}}},
    HintCase{"after kings aces from three", 2, "KK", "AAA 22", {{2, 14, 14}, {10, 14, 14, 14}}},
    HintCase{"four aces are no bomb and no three aces", 2, "KK", "AAAA 22", {{2, 14, 14}}}));

// Starts run from one above the play's lowest rank to the last that still ends at the ace: after
// 34567 that is 4 to 10, seven rows. In 23456 the two counts below the three, so the search begins
// at 3. Pairs of queens do not join the sixes, as the ranks between are absent.
INSTANTIATE_TEST_SUITE_P(Straights, HintTable, ::testing::Values(
    HintCase{"after 3-7", 3, "34567", "3456789TJQKA2",
             {{3, 4, 5, 6, 7, 8}, {3, 5, 6, 7, 8, 9}, {3, 6, 7, 8, 9, 10}, {3, 7, 8, 9, 10, 11},
              {3, 8, 9, 10, 11, 12}, {3, 9, 10, 11, 12, 13}, {3, 10, 11, 12, 13, 14}}},
    HintCase{"after 2-6 the lowest straight first", 3, "23456", "2345678",
             {{3, 3, 4, 5, 6, 7}, {3, 4, 5, 6, 7, 8}}},
    HintCase{"consecutive pairs up to the ace", 4, "3344", "445566 QQKKAA 22",
             {{4, 4, 4, 5, 5}, {4, 5, 5, 6, 6}, {4, 12, 12, 13, 13}, {4, 13, 13, 14, 14}}},
    HintCase{"a wild card fills no gap", 3, "34567", "5678 *9 TJ", {}}));

// Groups may be split: 7777 gives a triple and, later in the list, the bomb. Each triple gets the
// lowest pair of another rank, so 33 serves all three triples in one row, and 666 777 lend each
// other a pair. Two triples need two adjacent pairs; 3344 serves both 666777 and 777888, while QQ
// has no neighbour.
INSTANTIATE_TEST_SUITE_P(Triples, HintTable, ::testing::Values(
    HintCase{"triples above, one taken from a four", 5, "555", "444 666 7777 AAA",
             {{5, 6, 6, 6}, {5, 7, 7, 7}, {9, 7, 7, 7, 7}, {10, 14, 14, 14}}},
    HintCase{"with a pair: the lowest pair not of the triple", 7, "55599", "33 666 8888 KKK",
             {{7, 6, 6, 6, 3, 3}, {7, 8, 8, 8, 3, 3}, {7, 13, 13, 13, 3, 3}, {9, 8, 8, 8, 8}}},
    HintCase{"the pair may come from another triple", 7, "55599", "666 777",
             {{7, 6, 6, 6, 7, 7}, {7, 7, 7, 7, 6, 6}}},
    HintCase{"no pair left: dropped", 7, "55599", "666 7 8", {}},
    HintCase{"a single triple takes no pair of twos", 7, "55599", "666 22", {}},
    HintCase{"two triples with adjacent pairs", 7, "555666 8899", "666777888 3344 QQ",
             {{7, 6, 6, 6, 7, 7, 7, 3, 3, 4, 4}, {7, 7, 7, 7, 8, 8, 8, 3, 3, 4, 4}}},
    HintCase{"adjacent pairs may end with the twos", 7, "555666 8899", "999TTT AA 22 K",
             {{7, 9, 9, 9, 10, 10, 10, 14, 14, 15, 15}}},
    HintCase{"pairs not adjacent: nothing", 7, "555666 8899", "999TTT 33 55 77", {}}));

// At most one bomb is listed: after 7777 the fives are too low, 8888 is taken and 9999 is left
// out. Fours of aces or twos are not proposed. Types without a search of their own still get the
// bomb.
INSTANTIATE_TEST_SUITE_P(BombsAndAces, HintTable, ::testing::Values(
    HintCase{"after a bomb the lowest higher four, then aces", 9, "7777", "5555 8888 9999 AAA",
             {{9, 8, 8, 8, 8}, {10, 14, 14, 14}}},
    HintCase{"after a bomb with a fifth card", 9, "4444K", "3333 5555", {{9, 5, 5, 5, 5}}},
    HintCase{"no bomb from aces or twos", 9, "3333", "AAAA 2222", {}},
    HintCase{"after three aces only three aces", 10, "AAA", "AAA 8888", {{10, 14, 14, 14}}},
    HintCase{"after the two jokers nothing", 12, "XY", "AAA 8888", {}},
    HintCase{"type 6 and 8 have no same-type search", 6, "555", "666 8888", {{9, 8, 8, 8, 8}}}));

// The count of the play limits only same-type candidates. Against a five-card straight, four nines
// or three aces are enough.
INSTANTIATE_TEST_SUITE_P(ShortHands, HintTable, ::testing::Values(
    HintCase{"fewer cards than the play: only a bomb", 3, "34567", "9999", {{9, 9, 9, 9, 9}}},
    HintCase{"three aces need no count", 3, "34567", "AAA", {{10, 14, 14, 14}}},
    HintCase{"a bomb needs four cards", 1, "3", "", {}}));
// clang-format on

TEST(Hints, OutOfRangePlayToBeatGivesNoCandidates)
{
    const auto hand = Cards("4444 AAA 66 789TJ");
    // The list is longer than 21, so the count of 21 is refused for its own size and not for
    // running past the ranks.
    std::vector<std::int16_t> ranks(25, 5);
    HintList h;
    auto run = [&](std::int16_t type, std::int16_t count) {
        // Stale values are planted before each call, so a zero count proves that the list was
        // reset and not merely left alone.
        h.HintCount = 9;
        h.Hints[3][7] = 99;
        FindHints(h, type, count, ranks, hand);
        return h.HintCount;
    };
    EXPECT_EQ(run(0, 0), 0); // leading: nothing to beat
    EXPECT_EQ(h.Hints[3][7], 0);
    EXPECT_EQ(run(0, 1), 0);
    EXPECT_EQ(run(13, 1), 0);
    EXPECT_EQ(run(-1, 1), 0);
    EXPECT_EQ(run(1, 0), 0);
    EXPECT_EQ(run(1, 21), 0);
    EXPECT_EQ(run(1, -4), 0);
    ranks[0] = 18;
    EXPECT_EQ(run(1, 1), 0);
    ranks[0] = -3;
    EXPECT_EQ(run(1, 1), 0);
    ranks[0] = 5;
    EXPECT_EQ(run(1, 1), 9); // the same play with sane values: 6 7 8 9 T J A, the bomb, three aces

    // A hand beyond the 20 slots is refused.
    const auto big = Cards("3456789TJQKA2 3456789 3");
    // The play is valid again by now, a single five, so only the 21 cards in hand can cause the
    // refusal.
    FindHints(h, 1, 1, ranks, big);
    EXPECT_EQ(h.HintCount, 0);
}

// The start rank comes from a group of the size the type calls for. Without one the same-type
// search is skipped, so 66 is not offered, while bombs and three aces are still looked up.
TEST(Hints, UndefinedStartRankGivesNoSameTypeCandidate)
{
    // A "pair" of two different ranks has no group of two: no pair is
    // proposed, the scan never looks at the wild cards' counter.
    EXPECT_EQ(Hinted(2, "59", "*3*3 66 4444"), (std::vector<Candidate>{{9, 4, 4, 4, 4}}));
    // A "bomb" without a four proposes no bomb; three aces still beat it.
    EXPECT_EQ(Hinted(9, "5679", "8888 AAA"), (std::vector<Candidate>{{10, 14, 14, 14}}));
}

TEST(Hints, PlayToBeatOverloadAndTheHistogramComesBack)
{
    PlayToBeat last;
    last.LastPlayType = 1;
    last.LastPlayCount = 1;
    last.LastPlayRanks[0] = 12;
    const auto hand = Cards("K A 2");
    HintList h;
    FindHints(h, last, hand);
    EXPECT_EQ(h.HintCount, 3);

    RankHistogram own{};
    own[6] = 4;
    own[7] = 2;
    const RankHistogram before = own;
    HintList direct;
    // The last argument is the number of cards in hand, here four sixes and two sevens. Only the
    // same type is searched, so the sixes give a pair and no bomb, and the counts must come back
    // as they were.
    FindHintsOfType(direct, 2, 2, 2, 0, 1, 3, 14, own, 6);
    EXPECT_EQ(own, before);
    ASSERT_EQ(direct.HintCount, 2);
    EXPECT_EQ(direct.Hints[0][5], 6);
    EXPECT_EQ(direct.Hints[1][5], 7);
    // Too few cards in hand for the candidates.
    HintList none;
    // One card cannot answer a two-card play, so nothing is listed although the histogram still
    // holds pairs.
    FindHintsOfType(none, 2, 2, 2, 0, 1, 3, 14, own, 1);
    EXPECT_EQ(none.HintCount, 0);
}
