#include "CardText.h"
#include "rules/Beat.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rules;
using rulestest::Ranks;

namespace {

struct BeatCase {
    const char* next;
    std::int16_t nextType;
    const char* last;
    std::int16_t lastType;
    bool beats;
};

void PrintTo(const BeatCase& c, std::ostream* os)
{
    *os << "[" << c.next << "] type " << c.nextType << " over [" << c.last << "] type " << c.lastType;
}

class BeatTable : public ::testing::TestWithParam<BeatCase> {};

std::int16_t Beat(const std::vector<std::int16_t>& a, std::int16_t ta, const std::vector<std::int16_t>& b,
                  std::int16_t tb)
{
    return CanBeat(a, static_cast<std::int16_t>(a.size()), ta, b, static_cast<std::int16_t>(b.size()), tb);
}

} // namespace

TEST_P(BeatTable, ComparesWithThePlayToBeat)
{
    const BeatCase& c = GetParam();
    EXPECT_EQ(Beat(Ranks(c.next), c.nextType, Ranks(c.last), c.lastType), c.beats ? -1 : 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SameType, BeatTable, ::testing::Values(
    BeatCase{"22", 2, "AA", 2, true},
    BeatCase{"AA", 2, "AA", 2, false},
    BeatCase{"Y", 1, "X", 1, true},
    BeatCase{"X", 1, "Y", 1, false},
    BeatCase{"X", 1, "2", 1, true},
    BeatCase{"34567", 3, "23456", 3, true},       // a straight from the two is worth 2
    BeatCase{"23456", 3, "34567", 3, false},
    BeatCase{"345678", 3, "34567", 3, false},     // different lengths never
    BeatCase{"KKAA", 4, "QQKK", 4, true},
    BeatCase{"AA22", 4, "KKAA", 4, true},
    BeatCase{"66633", 7, "555AA", 7, true},       // by the triple, not the pair
    BeatCase{"555AA", 7, "66633", 7, false},
    BeatCase{"666777 3344", 7, "555666 8899", 7, true},
    BeatCase{"666777 3344", 7, "66633", 7, false},
    BeatCase{"AAA5", 10, "AAA6", 10, false},
    BeatCase{"AAA", 10, "AAA", 10, false},
    BeatCase{"XY", 12, "XY", 12, false}));

INSTANTIATE_TEST_SUITE_P(Bombs, BeatTable, ::testing::Values(
    BeatCase{"4444K", 9, "3333", 9, true},        // the four decides, whatever the counts
    BeatCase{"5555", 9, "4444K", 9, true},
    BeatCase{"3333", 9, "4444K", 9, false},
    BeatCase{"3333", 9, "22", 2, true},
    BeatCase{"3333", 9, "666777 3344", 7, true},
    BeatCase{"AAA", 10, "2222", 9, true},
    BeatCase{"AAA5", 10, "34567", 3, true},
    BeatCase{"2222", 9, "AAA", 10, false},
    BeatCase{"22", 2, "3333", 9, false}));

// The two jokers beat only bombs and three aces; nothing beats them.
INSTANTIATE_TEST_SUITE_P(TwoJokers, BeatTable, ::testing::Values(
    BeatCase{"XY", 12, "2222", 9, true},
    BeatCase{"XY", 12, "AAA", 10, true},
    BeatCase{"XY", 12, "33", 2, false},
    BeatCase{"XY", 12, "3", 1, false},
    BeatCase{"2222", 9, "XY", 12, false},
    BeatCase{"AAA", 10, "XY", 12, false},
    BeatCase{"Y", 1, "XY", 12, false},
    BeatCase{"4", 1, "3", 2, false}));             // ordinary types never cross
// clang-format on

TEST(Beat, LeavesTheCallersRanksAsTheyWere)
{
    const std::vector<std::int16_t> a{5, 9, 5, 5, 9}, b{3, 3, 4, 4, 4};
    EXPECT_EQ(Beat(a, 7, b, 7), -1);
    EXPECT_EQ(a, (std::vector<std::int16_t>{5, 9, 5, 5, 9}));
    EXPECT_EQ(b, (std::vector<std::int16_t>{3, 3, 4, 4, 4}));
}

TEST(Beat, OutOfRangePlayToBeatNeverBeaten)
{
    const std::vector<std::int16_t> bomb{9, 9, 9, 9};
    std::vector<std::int16_t> last(25, 3);
    EXPECT_EQ(CanBeat(bomb, 4, 9, last, 21, 1), 0);   // count beyond the 20 ranks
    EXPECT_EQ(CanBeat(bomb, 4, 9, last, -1, 1), 0);
    EXPECT_EQ(CanBeat(bomb, 4, 9, last, 0, 1), 0);    // a play with no cards
    EXPECT_EQ(CanBeat(bomb, 4, 9, last, 1, 13), 0);   // no such type
    EXPECT_EQ(CanBeat(bomb, 4, 9, last, 1, -2), 0);
    EXPECT_EQ(CanBeat(bomb, 4, 9, std::span(last).first(2), 3, 1), 0); // count beyond the list
    last[0] = 40;
    EXPECT_EQ(CanBeat(bomb, 4, 9, last, 1, 1), 0);    // no such rank
    last[0] = -1;
    EXPECT_EQ(CanBeat(bomb, 4, 9, last, 1, 1), 0);
    last[0] = 3;
    EXPECT_EQ(CanBeat(bomb, 4, 9, last, 1, 1), -1);   // the same call with sane values
    EXPECT_EQ(CanBeat(bomb, 0, 9, last, 1, 1), 0);
    EXPECT_EQ(CanBeat(bomb, 4, 0, last, 1, 1), 0);
}

TEST(Beat, LeadingIsLeftToTheCaller)
{
    // With nothing to beat (type 0) the comparison only lets bombs and three
    // aces through; the play action plays any reading when leading.
    const std::vector<std::int16_t> none;
    const std::vector<std::int16_t> single{7}, bomb{9, 9, 9, 9};
    EXPECT_EQ(CanBeat(single, 1, 1, none, 0, 0), 0);
    EXPECT_EQ(CanBeat(bomb, 4, 9, none, 0, 0), -1);
}

TEST(Beat, PlayToBeatOverloadReadsTheStruct)
{
    PlayToBeat last;
    last.LastPlayType = 2;
    last.LastPlayCount = 2;
    last.LastPlayRanks[0] = last.LastPlayRanks[1] = 13;
    const std::vector<std::int16_t> aces{14, 14}, queens{12, 12};
    EXPECT_EQ(CanBeat(aces, 2, 2, last), -1);
    EXPECT_EQ(CanBeat(queens, 2, 2, last), 0);
}
