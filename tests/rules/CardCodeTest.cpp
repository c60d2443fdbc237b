/*
 * Checks the integer helpers and the packed 32-bit card code. Cards are built with MakeCard and
 * read back through the field readers, then turned into sort keys whose order is compared with and
 * without wild cards kept apart.
 */
#include "rules/CardCode.h"

#include <gtest/gtest.h>

#include <array>

using namespace rules;

TEST(CardCode, BitIndexAndPowerOfTwo)
{
    EXPECT_EQ(BitIndex(0), 0);
    EXPECT_EQ(BitIndex(1), 0);
    EXPECT_EQ(BitIndex(2), 1);
    EXPECT_EQ(BitIndex(3), 1);
    EXPECT_EQ(BitIndex(4), 2);
    EXPECT_EQ(BitIndex(8), 3);
    // A negative value gives index 0, as zero does; PowerOfTwo likewise answers 1 for a negative
    // exponent.
    EXPECT_EQ(BitIndex(-8), 0);
    EXPECT_EQ(PowerOfTwo(0), 1);
    EXPECT_EQ(PowerOfTwo(-3), 1);
    EXPECT_EQ(PowerOfTwo(1), 2);
    EXPECT_EQ(PowerOfTwo(11), 2048);
    EXPECT_EQ(PowerOfTwo(14), 16384);
}

TEST(CardCode, SortValuesDescSortsOnlyTheFirstN)
{
    std::array<std::int16_t, 3> a{3, 15, 7};
    SortValuesDesc(a, 3);
    EXPECT_EQ(a, (std::array<std::int16_t, 3>{15, 7, 3}));

    std::array<std::int16_t, 3> b{3, 15, 7};
    SortValuesDesc(b, 2);
    EXPECT_EQ(b, (std::array<std::int16_t, 3>{15, 3, 7}));

    std::array<std::int16_t, 3> c{3, 15, 7};
    SortValuesDesc(c, 1);
    EXPECT_EQ(c, (std::array<std::int16_t, 3>{3, 15, 7}));
    SortValuesDesc(c, 99); // limited to the array
    EXPECT_EQ(c, (std::array<std::int16_t, 3>{15, 7, 3}));
}

TEST(CardCode, FieldsReadAsUnsignedBytesWhateverTheId)
{
    const CardCode c = MakeCard(14, 8, true, 200, 9);
    EXPECT_LT(c, 0); // id 200 sets the top bit of the 32-bit code
    EXPECT_EQ(CardSuit(c), 8);
    EXPECT_EQ(CardStandsFor(c), 9);
    EXPECT_EQ(CardRank(c), 14);
    EXPECT_TRUE(IsWildCard(c));
    EXPECT_EQ(CardId(c), 200);
    EXPECT_EQ(CardSortKey(c, false), 14 * 256 + 0x98);
    // Keeping wild cards apart adds 65536, which no rank term reaches: 17 * 256 is only 4352.
    EXPECT_EQ(CardSortKey(c, true), 0x10000 + 14 * 256 + 0x98);

    // Wild cards sort above every plain card only when kept apart.
    const CardCode plainTwo = MakeCard(15, 1, false, 255);
    // The rank terms are 3840 for the two and 768 for this three, so only the added 65536 puts the
    // three ahead.
    const CardCode wildThree = MakeCard(3, 1, true, 130);
    EXPECT_GT(CardSortKey(plainTwo, false), CardSortKey(wildThree, false));
    EXPECT_LT(CardSortKey(plainTwo, true), CardSortKey(wildThree, true));
    EXPECT_GE(CardSortKey(plainTwo, true), 0);
}
