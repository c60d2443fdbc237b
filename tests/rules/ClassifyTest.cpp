/*
 * Checks how a selection of cards is read as a combination. Table rows give a filter and cards as
 * text; the fixture classifies them and compares the returned mask, the number of readings and the
 * rank cells of row 0. Later tests reuse one Readings object to pin down what survives between
 * calls: ClassifyCards starts over, while FindCardGroups appends rows after those already counted.
 * The last two call FindCardGroups directly on a rank histogram, whose slot 0 counts the wild
 * cards.
 */
#include "CardText.h"
#include "rules/Classify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rules;
using rulestest::Cards;

namespace {

struct ClassifyCase {
    std::int16_t filter;
    const char* cards;
    std::int16_t type;                // 0: not playable
    // Order matters, since the whole vector is compared; left empty when type is 0, because the
    // test returns before looking at cells.
    std::vector<std::int16_t> cells;  // rank cells of row 0
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// ClassifyCase; without it a failing row would be printed as raw bytes.
void PrintTo(const ClassifyCase& c, std::ostream* os) { *os << "filter " << c.filter << " [" << c.cards << "]"; }

std::vector<std::int16_t> RowCells(const Readings& r, int row, int n)
{
    // The row is copied as a pointer range, so n must not exceed the 20 rank cells of a row.
    return {r.CombResult[row] + kFirstRankCell, r.CombResult[row] + kFirstRankCell + n};
}

class ClassifyTable : public ::testing::TestWithParam<ClassifyCase> {};

} // namespace

TEST_P(ClassifyTable, ReadsTheSelection)
{
    const ClassifyCase& c = GetParam();
    const auto cards = Cards(c.cards);
    const auto n = static_cast<std::int16_t>(cards.size());
    Readings r;
    const std::int16_t mask = ClassifyCards(r, c.filter, n, cards);
    // A refused selection must leave both signs of failure: an empty mask and no counted reading.
    if (c.type == 0) {
        EXPECT_EQ(mask, 0);
        EXPECT_EQ(r.CombCount, 0);
        return;
    }
    // Type t sets bit t - 1, so type 7 gives 64 and type 12 gives 2048.
    EXPECT_EQ(mask, PowerOfTwo(static_cast<std::int16_t>(c.type - 1)));
    // Stops here on a wrong count, since row 0 means nothing unless a reading was recorded.
    ASSERT_EQ(r.CombCount, 1);
    EXPECT_EQ(r.CombResult[0][0], c.type);
    // Cells need not be sorted: 99555 comes back with its pair first, while 5559 with a wild card
    // gives the triple first and the completed pair after it.
    EXPECT_EQ(RowCells(r, 0, n), c.cells);
    for (int i = kFirstRankCell + n; i < kTableCells; ++i)
        EXPECT_EQ(r.CombResult[0][i], 0) << "cell " << i;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Singles, ClassifyTable, ::testing::Values(
    ClassifyCase{0, "7", 1, {7}},
    ClassifyCase{1, "X", 1, {16}},
    ClassifyCase{1, "*9", 1, {9}},
    ClassifyCase{2, "7", 0, {}}));

// The filter does not hold back the two jokers: filter 1 refuses 99 but still reads XY as type 12.
// A joker pairs with nothing else, not even a wild card.
INSTANTIATE_TEST_SUITE_P(PairsAndJokers, ClassifyTable, ::testing::Values(
    ClassifyCase{0, "99", 2, {9, 9}},
    ClassifyCase{2, "5 *9", 2, {5, 5}},        // the wild card takes the plain rank
    ClassifyCase{0, "*4 *9", 2, {9, 9}},       // two wild cards: the second's rank
    ClassifyCase{0, "*9 *9", 2, {9, 9}},
    ClassifyCase{1, "99", 0, {}},
    ClassifyCase{0, "95", 0, {}},
    ClassifyCase{0, "X *9", 0, {}},
    ClassifyCase{0, "X9", 0, {}},
    ClassifyCase{0, "XY", 12, {16, 17}},
    ClassifyCase{1, "XY", 12, {16, 17}},
    ClassifyCase{9, "XY", 12, {16, 17}}));

// Three aces read as type 10, never as type 5, and may carry one further card, which can be a
// joker or a wild card. Three twos are a plain triple and carry nothing. Three wild nines alone do
// count as a triple, unlike wild cards beside other triples.
INSTANTIATE_TEST_SUITE_P(TriplesAndAces, ClassifyTable, ::testing::Values(
    ClassifyCase{0, "222", 5, {15, 15, 15}},
    ClassifyCase{5, "222", 5, {15, 15, 15}},
    ClassifyCase{2, "222", 0, {}},
    ClassifyCase{0, "*9*9*9", 5, {9, 9, 9}},
    ClassifyCase{0, "AAA", 10, {14, 14, 14}},
    ClassifyCase{2, "AAA", 10, {14, 14, 14}},
    ClassifyCase{1, "AAA5", 10, {14, 14, 14, 5}},
    ClassifyCase{3, "AAAX", 10, {14, 14, 14, 16}},
    ClassifyCase{0, "AAA*7", 10, {14, 14, 14, 7}},
    ClassifyCase{0, "AAA55", 0, {}},
    ClassifyCase{0, "22255", 0, {}},
    ClassifyCase{0, "QQQKKK", 5, {12, 12, 12, 13, 13, 13}},
    ClassifyCase{0, "KKKAAA", 0, {}},          // runs of triples end at the king
    ClassifyCase{7, "333444", 0, {}},
    ClassifyCase{0, "333444", 5, {3, 3, 3, 4, 4, 4}},
    ClassifyCase{5, "333444555", 5, {3, 3, 3, 4, 4, 4, 5, 5, 5}},
    ClassifyCase{0, "333444 *5*5*5", 0, {}}));  // wild cards never fill a triple

// A fifth card is accepted only beside a four up to the king; fours of aces or twos must stand
// alone. The extra card goes in the cell after the four, as in 13 13 13 13 5.
INSTANTIATE_TEST_SUITE_P(Bombs, ClassifyTable, ::testing::Values(
    ClassifyCase{0, "AAAA", 9, {14, 14, 14, 14}},
    ClassifyCase{0, "2222", 9, {15, 15, 15, 15}},
    ClassifyCase{2, "4444", 9, {4, 4, 4, 4}},
    ClassifyCase{0, "AAAA5", 0, {}},
    ClassifyCase{0, "22225", 0, {}},
    ClassifyCase{0, "KKKK5", 9, {13, 13, 13, 13, 5}},
    ClassifyCase{3, "KKKK X", 9, {13, 13, 13, 13, 16}},
    ClassifyCase{0, "*9*9*9*9", 0, {}}));      // four wild cards are not a bomb

// Straights and longer runs of pairs end at the ace, and the two enters only as the low start of a
// straight, written as 15 in the first cell. AA22 is accepted as a four-card case, yet KKAA22 is
// not. Wild cards fill no gap: JQKA with a wild nine stays unreadable.
INSTANTIATE_TEST_SUITE_P(Runs, ClassifyTable, ::testing::Values(
    ClassifyCase{0, "34567", 3, {3, 4, 5, 6, 7}},
    ClassifyCase{0, "23456", 3, {15, 3, 4, 5, 6}},
    ClassifyCase{3, "23456", 0, {}},           // the two starts a straight only when leading
    ClassifyCase{0, "TJQKA", 3, {10, 11, 12, 13, 14}},
    ClassifyCase{0, "TJQKA2", 0, {}},
    ClassifyCase{0, "JQKA *9", 0, {}},
    ClassifyCase{0, "23456789TJQKA", 3, {15, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    ClassifyCase{3, "3456789TJQKA", 3, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    ClassifyCase{0, "3344", 4, {3, 3, 4, 4}},
    ClassifyCase{0, "AA22", 4, {14, 14, 15, 15}},
    ClassifyCase{1, "AA22", 4, {14, 14, 15, 15}}, // every 4-card case ignores the filter
    ClassifyCase{0, "KKAA22", 0, {}},
    ClassifyCase{4, "334455", 4, {3, 3, 4, 4, 5, 5}},
    ClassifyCase{0, "QQKKAA", 4, {12, 12, 13, 13, 14, 14}},
    ClassifyCase{0, "3344 *5*5", 0, {}}));

// There must be as many pairs as triples. With two triples the pairs must be adjacent, so 8899
// passes and 88JJ fails; with three they may lie apart. Each wild card completes one single: 7 9 J
// needs three of them, while 7 9 J Q with two leaves singles over.
INSTANTIATE_TEST_SUITE_P(TriplesWithPairs, ClassifyTable, ::testing::Values(
    ClassifyCase{0, "55599", 7, {5, 5, 5, 9, 9}},
    ClassifyCase{7, "99555", 7, {9, 9, 5, 5, 5}},
    ClassifyCase{0, "5559 *3", 7, {5, 5, 5, 9, 9}},  // the wild card completes the pair
    ClassifyCase{7, "5559 *3", 7, {5, 5, 5, 9, 9}},
    ClassifyCase{5, "5559 *3", 0, {}},
    ClassifyCase{0, "5559T", 0, {}},
    ClassifyCase{0, "555666 8899", 7, {5, 5, 5, 6, 6, 6, 8, 8, 9, 9}},
    ClassifyCase{0, "333444 KKAA", 7, {3, 3, 3, 4, 4, 4, 13, 13, 14, 14}},
    ClassifyCase{0, "333444 AA22", 0, {}},
    ClassifyCase{0, "555666 88JJ", 0, {}},
    ClassifyCase{0, "333444555 77 99 JJ", 7, {3, 3, 3, 4, 4, 4, 5, 5, 5, 7, 7, 9, 9, 11, 11}},
    ClassifyCase{0, "333444555 7 9 J *8*8*8", 7, {3, 3, 3, 4, 4, 4, 5, 5, 5, 7, 7, 9, 9, 11, 11}},
    ClassifyCase{0, "333444555 7 9 J Q *8*8", 0, {}},
    ClassifyCase{0, "333444555 22 22 77", 0, {}},     // a four outside the run
    ClassifyCase{0, "333444 5555 77 99 *8", 0, {}})); // a four inside the run

// Leftover jokers or wild cards once were read as triples with pairs with
// fewer rank cells than cards; every card must now be accounted for.
INSTANTIATE_TEST_SUITE_P(UnaccountedCards, ClassifyTable, ::testing::Values(
    ClassifyCase{0, "555 XY", 0, {}},
    ClassifyCase{7, "555 *8*8", 0, {}},
    ClassifyCase{0, "555 X *8", 0, {}},
    ClassifyCase{0, "333444555 77 99 XY", 0, {}},
    ClassifyCase{0, "333444555 77 J *8*8*8", 0, {}}));
// clang-format on

TEST(Classify, BadCountsAndRanksGiveNoCombination)
{
    const auto cards = Cards("3456789TJQKA2 3456789");
    Readings r;
    // A leftover count shows that even a refused call resets the readings.
    r.CombCount = 7;
    EXPECT_EQ(ClassifyCards(r, 0, 0, cards), 0);
    EXPECT_EQ(r.CombCount, 0);
    EXPECT_EQ(ClassifyCards(r, 0, -1, cards), 0);
    EXPECT_EQ(ClassifyCards(r, 0, 21, cards), 0);     // more than the 20 rank cells
    EXPECT_EQ(ClassifyCards(r, 0, 3, std::span(cards).first(2)), 0); // n beyond the cards given
    // Rank 18 lies one above the higher joker, the last rank there is.
    const std::vector<CardCode> bad{MakeCard(18, 1), MakeCard(18, 2)};
    EXPECT_EQ(ClassifyCards(r, 0, 2, bad), 0);
    EXPECT_EQ(r.CombCount, 0);
}

TEST(Classify, ReadingLeavesNoStaleCellsFromAnEarlierOne)
{
    Readings r;
    const auto longer = Cards("333444555 77 99 JJ");
    ASSERT_NE(ClassifyCards(r, 0, 15, longer), 0);
    const auto shorter = Cards("5559 *3");
    ASSERT_NE(ClassifyCards(r, 0, 5, shorter), 0);
    // Reads all 20 cells: the first reading filled 15, so cells 5 to 14 would still hold its ranks
    // if the row were not cleared.
    EXPECT_EQ(RowCells(r, 0, 20), (std::vector<std::int16_t>{5, 5, 5, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FindCardGroups, RowsPerStartRankAndTheHistogramComesBack)
{
    RankHistogram h{};
    h[5] = 3;
    h[9] = 1;
    h[0] = 1; // 5-5-5, a nine and a wild card
    const RankHistogram before = h;
    Readings r;
    // The single nine and the wild card together make the pair. The search reports success as -1
    // and must hand the histogram back unchanged.
    EXPECT_EQ(FindCardGroups(r, 7, 3, 2, 1, 13, h), -1);
    EXPECT_EQ(h, before);
    ASSERT_EQ(r.CombCount, 1);
    EXPECT_EQ(r.CombResult[0][0], 7);
    EXPECT_EQ(RowCells(r, 0, 5), (std::vector<std::int16_t>{5, 5, 5, 9, 9}));

    // The two moved to rank 2 comes back as 15 in the first cell.
    RankHistogram s{};
    // Five consecutive slots from 2 to 6 form the straight. Since r still holds the first reading,
    // this one lands in row 1.
    s[2] = s[3] = s[4] = s[5] = s[6] = 1;
    EXPECT_EQ(FindCardGroups(r, 3, 1, 0, 5, 14, s), -1);
    ASSERT_EQ(r.CombCount, 2);
    EXPECT_EQ(RowCells(r, 1, 5), (std::vector<std::int16_t>{15, 3, 4, 5, 6}));
}

TEST(FindCardGroups, TenthRowStopsTheSearchAndReportsFailure)
{
    RankHistogram h{};
    h[3] = h[4] = h[5] = h[6] = h[7] = 1;
    Readings r;
    r.CombCount = 9; // nine readings already recorded
    // The result 0 does not mean that nothing was stored: the tenth row is written and counted
    // first, and the return value then tells that the table is full.
    EXPECT_EQ(FindCardGroups(r, 3, 1, 0, 5, 14, h), 0);
    EXPECT_EQ(r.CombCount, 10);
    EXPECT_EQ(r.CombResult[9][0], 3);
    EXPECT_EQ(RowCells(r, 9, 5), (std::vector<std::int16_t>{3, 4, 5, 6, 7}));

    // A full table takes no further row.
    EXPECT_EQ(FindCardGroups(r, 3, 1, 0, 5, 14, h), 0);
    // The count must stay at 10, because a further row would be written past the last one.
    EXPECT_EQ(r.CombCount, 10);
}
