// The rules of a player record and of the sheet's texts, as plain functions.
#include "flow/PlayerRecord.h"
#include "Utf8.h"
#include "flow/SettlementSheet.h"

#include <gtest/gtest.h>

#include <limits>

using namespace flow;

namespace {
}

// Checks the small rules behind player records and the settlement sheet by calling plain functions
// with fixed inputs, without a rig or a window. The first half turns raw record values into seats,
// picture numbers and voice sets; the second half turns amounts into labels and sheet lines. Most
// cases sit at the edge of a range, where a changed comparison or a lost fallback would show. The
// voice set test alone carries state from one call to the next, in its records and its table of
// used sets.
TEST(SeatBits, EveryByteMapsByItsBitIndexAndANegativeRemainderIsNoSeat)
{
    // The expected seats fit (index - own index + count) % count, where index is that of the
    // highest set bit. For {15, 2, 3} this is (3 - 1 + 3) % 3 = 2. For {1, 8, 2} it is (0 - 3 + 2)
    // % 2 = -1, no seat, and a count of 0 gives -1 as well.
    struct Case { unsigned bit, own; int count, seat; } cases[] = {
        {1, 1, 3, 0}, {2, 1, 3, 1}, {4, 1, 3, 2}, {1, 2, 3, 2}, {1, 4, 3, 1}, {2, 4, 3, 2},
        {1, 2, 2, 1}, {2, 1, 2, 1},
        {4, 1, 2, 0},            // bit 4 has bit 1's parity at two seats
        {8, 1, 3, 0},            // index 3: the seat of bit 1
        {0, 1, 3, 0}, {3, 1, 3, 1}, {7, 1, 3, 2}, {15, 2, 3, 2},
        {0x12, 1, 3, 1},         // a whole byte (a chat target): index 4
        {1, 8, 3, 0}, {2, 8, 3, 1},
        {1, 8, 2, -1}, {0, 8, 2, -1}, {2, 8, 2, 0},   // own index 3 at two seats
        {1, 4, 2, 0}, {1, 1, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelativeSeatOf(c.bit, c.own, c.count), c.seat) << c.bit << " own " << c.own << " at " << c.count;
}

TEST(Portraits, CodesMapToTwentyPicturesAndMalformedOnesFallBack)
{
    // The number less one is the index, and w adds 10, so w10 gives 10 + 9 = 19. A number outside
    // 1 to 10 or with stray characters takes the fallback within the same half: w1234 with
    // fallback 2 gives 12. Another first letter counts like m, so x5 gives 4.
    struct Case { const char* code; int fallback, index; } cases[] = {
        {"m1", 0, 0}, {"m10", 0, 9}, {"w1", 0, 10}, {"w10", 0, 19}, {"m12", 0, 0}, {"w12", 0, 10},
        {"m0", 2, 2}, {"m00", 1, 1}, {"w0", 1, 11}, {"mx", 1, 1}, {"m1x", 2, 2}, {"m", 1, 1},
        {"w1234", 2, 12}, {"x5", 0, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortraitIndex(QString::fromLatin1(c.code), c.fallback), c.index) << c.code;
    EXPECT_EQ(PortraitGif(PortraitIndex("w10", 0)), 259);
}

TEST(ReadySigns, CoinLevelsChangeAtTwentyAndSixtyThousand)
{
    EXPECT_EQ(ReadySignGif(ReadySignLevel(19999)), 280);
    // The limits belong to the upper level: exactly 20000 already changes the sign, as does 60000.
    EXPECT_EQ(ReadySignGif(ReadySignLevel(20000)), 281);
    EXPECT_EQ(ReadySignGif(ReadySignLevel(59999)), 281);
    EXPECT_EQ(ReadySignGif(ReadySignLevel(60000)), 282);
}

TEST(VoiceCodes, DialectNumbersBecomeFourDigitsAndOnlyDigitsPass)
{
    // Dialect 0 gives the same code as dialect 10.
    EXPECT_EQ(VoiceCodeFromDialect(0, "x"), "0010");
    EXPECT_EQ(VoiceCodeFromDialect(10, "x"), "0010");
    EXPECT_EQ(VoiceCodeFromDialect(5, "x"), "0005");
    EXPECT_EQ(VoiceCodeFromDialect(999, "x"), "0999");
    // Above three digits the second argument comes back as it is, without padding.
    EXPECT_EQ(VoiceCodeFromDialect(1000, "../a"), "../a");
    EXPECT_EQ(VoiceSetNumber("2"), 2);
    // Set numbers run from 1 to 3; 0 means no set, so a caller must test for it before using the
    // number less one as an index.
    EXPECT_EQ(VoiceSetNumber("4"), 0);
    EXPECT_EQ(VoiceSetNumber(""), 0);
}

TEST(VoiceSets, ThreeRecordsGetThreeSetsAndReleasedOnesComeBackLowestFirst)
{
    std::array<PlayerInfoRecord, 3> recs{};
    std::array<int16_t, 3> used{};
    int next = 2;
    // Stands in for the random draw: it asks for a fixed position, held to the last of n choices.
    // With next at 2 the first seat gets the third free set, "3".
    auto draw = [&](int n) { return std::min(next, n - 1); };
    for (int s = 0; s < 3; ++s)
        ChooseVoiceSet(recs, s, used, draw);
    EXPECT_EQ(recs[0].VoiceSet, "3");
    QStringList sets{recs[0].VoiceSet, recs[1].VoiceSet, recs[2].VoiceSet};
    // Sorted because the order in which the second and third seats draw is not what is tested,
    // just that no set is given twice.
    sets.sort();
    EXPECT_EQ(sets, (QStringList{"1", "2", "3"}));

    // Two leave: their sets are freed and the newcomers take them, lower first.
    for (int s : {1, 2}) {
        // The slot must be freed before the text is cleared, since its index comes from that text:
        // an empty one gives 0, and 0 - 1 is no valid index.
        used[static_cast<size_t>(VoiceSetNumber(recs[static_cast<size_t>(s)].VoiceSet) - 1)] = 0;
        recs[static_cast<size_t>(s)].VoiceSet.clear();
    }
    // Position 0 now picks the lowest free set. Seat 0 still holds "3", so "1" and then "2" are
    // left.
    next = 0;
    ChooseVoiceSet(recs, 1, used, draw);
    ChooseVoiceSet(recs, 2, used, draw);
    EXPECT_EQ(recs[1].VoiceSet, "1");
    EXPECT_EQ(recs[2].VoiceSet, "2");
}

TEST(Wealth, SmallestPositiveValueAndItsLabel)
{
    EXPECT_EQ(TableWealthMultiplier({0, 5, 3, 0}), 3);
    EXPECT_EQ(TableWealthMultiplier({4, 5, 3, 0}), 3);
    EXPECT_EQ(TableWealthMultiplier({0, 0, 0, 0}), 0);
    // Zero and negative values do not take part, so 7 wins over -1.
    EXPECT_EQ(TableWealthMultiplier({-1, 0, 7, 0}), 7);
    EXPECT_EQ(PlaceWealthLabel(99, 1.0, 1.0).fontSize, 18);
    EXPECT_EQ(PlaceWealthLabel(100, 1.0, 1.0).fontSize, 13);
    EXPECT_DOUBLE_EQ(PlaceWealthLabel(100, 1.0, 1.0).left, 708);
    // Only the 712 is scaled: 556.25 + 8 = 564.25. The 8 is a fixed offset.
    EXPECT_DOUBLE_EQ(PlaceWealthLabel(5, 0.78125, 0.78125).left, 712 * 0.78125 + 8);
}

TEST(Levels, FortyCaptions)
{
    EXPECT_EQ(LevelCaption(1), u("第一级"));
    EXPECT_EQ(LevelCaption(10), u("第十级"));
    // Ten is written without a leading one, while from twenty on the tens digit stands before it.
    // Outside 1 to 40 the caption is empty.
    EXPECT_EQ(LevelCaption(11), u("第十一级"));
    EXPECT_EQ(LevelCaption(20), u("第二十级"));
    EXPECT_EQ(LevelCaption(39), u("第三十九级"));
    EXPECT_EQ(LevelCaption(40), u("第四十级"));
    EXPECT_TRUE(LevelCaption(0).isEmpty());
    EXPECT_TRUE(LevelCaption(41).isEmpty());
}

TEST(SheetNumbers, PlainDecimalWithoutMinusZeroOrExponent)
{
    EXPECT_EQ(DecimalText(-0.0), "0");
    EXPECT_EQ(DecimalText(12.0), "12");
    EXPECT_EQ(DecimalText(-7.0), "-7");
    // 1e20 is beyond a 64-bit integer, so the double must be written out digit by digit without
    // passing through int64_t.
    EXPECT_EQ(DecimalText(1e20), "100000000000000000000");
    EXPECT_EQ(DecimalText(static_cast<int64_t>(5000000000LL)), "5000000000");
    EXPECT_EQ(SignedMagnitude(0, false), 0);
    // The second argument is the sign, true for plus. A magnitude too large for int64_t stops at
    // the maximum and does not wrap to a negative number.
    EXPECT_EQ(SignedMagnitude(~0ULL, true), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SignedMagnitude(5, false), -5);
    EXPECT_EQ(SaturatingProduct(std::numeric_limits<int64_t>::max(), 3), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SaturatingProduct(-4, 5), -20);
    EXPECT_EQ(PadLeft("12", 9), "       12");
    // The width is a minimum: longer text is returned whole.
    EXPECT_EQ(PadLeft(u("一二三"), 2), u("一二三"));
    EXPECT_EQ(WholeNumberOf("abc"), 0);
    EXPECT_EQ(WholeNumberOf(" 12 "), 12);
    // 10 - 30 would be -20; coins stop at 0, but points stop at 1.
    EXPECT_EQ(CoinsAfter(10, -30), 0);
    EXPECT_EQ(PointsAfter(10, -30), 1);
}

TEST(SheetLines, RowLinesByRoomWealthAndSign)
{
    struct Case {
        SheetRowInput in;
        QStringList upper;
        QString lower;
    };
    // In the wealth row 50 × 3 gives the 150 shown as the total. With a caption of "0" the total
    // stays at 50 and the cap line is gone. A negative result has a single space where the tax
    // line would be.
    const Case cases[] = {
        // A coin room without wealth.
        {{true, 120, 100, 0, "1", false, 5},
         {u("总分:120金币"), "", u("   扣税：5%"), u("最终分：100金币")}, u("最终分：100金币")},
        // A lost row: both negative, no tax line.
        {{true, -120, -100, 0, "1", false, 5}, {u("总分:-120金币"), "", " ", u("最终分：-100金币")}, u("最终分：-100金币")},
        // A sign byte 0 with zero values stays "0".
        {{true, 0, 0, 0, "1", false, 5}, {u("总分:0金币"), "", " ", u("最终分：0金币")}, u("最终分：0金币")},
        // Wealth: subtotal, factor, the product and the cap.
        {{true, 50, 40, 3, "3", true, 0},
         {u("小计:50金币"), u("财富加倍 ×3"), "", u("总分:150金币"), u("封顶"), "", u("   扣税：0%"), u("最终分：40金币")},
         u("最终分：40金币")},
        // Wealth with a caption of 0: the three lines and the single total.
        {{true, 50, 40, 3, "0", true, 0},
         {u("小计:50金币"), u("财富加倍 ×0"), "", u("总分:50金币"), "", u("   扣税：0%"), u("最终分：40金币")},
         u("最终分：40金币")},
        // A gold-bar room: the full-width colon and the bar unit.
        {{false, 9, 7, 0, "1", false, 2}, {u("总分：9金条"), "", u("   扣税：2%"), u("最终分：7金条")}, u("最终分：7金条")},
    };
    for (const auto& c : cases) {
        const SheetRowLines lines = RowLines(c.in);
        EXPECT_EQ(lines.upper, c.upper) << lines.upper.join('|').toStdString();
        // The lower text repeats the last of the upper lines, the final score.
        EXPECT_EQ(lines.lower, c.lower);
    }
    // The grade uses the final score of 100, not the total of 1, after five spaces.
    EXPECT_EQ(RowLines({true, 1, 100, 0, "1", false, 0}).grade, QString(5, QLatin1Char(' ')) + u("100金币"));
    EXPECT_EQ(CardsLeftLine(14), u("关14张：×14"));
    // A full hand of 15 or 16 gives a blank line just as an empty hand does; the line is a space,
    // not an empty string.
    for (int n : {0, 15, 16})
        EXPECT_EQ(CardsLeftLine(n), " ");
}
