/*
 * Checks the picture tables that InitImageResourceIds fills for a scale, and the code that looks
 * cards up in them. PictureId turns a table and an index into a picture number, or into no value
 * when the entry is empty or the index lies outside the table. The scale passed in decides which
 * set of numbers a table holds, so each test that reads tables fills a fresh PictureTables first.
 */
#include "table/PictureTables.h"

#include <gtest/gtest.h>

using namespace table;

TEST(PictureTables, SmallSetCardsAndToolbar)
{
    PictureTables t;
    InitImageResourceIds(t, 0.78125f);
    const std::pair<int, int> cards[] = {{14, 301}, {15, 302}, {3, 303}, {13, 313}, {30, 314}, {19, 316},
                                         {63, 341}, {16, 353}, {17, 354}, {18, 18}};
    for (auto [index, id] : cards)
        EXPECT_EQ(PictureId(t.CardGifIds, index), id) << index;
    EXPECT_EQ(PictureId(t.ToolbarGifIds, 0), 524);
    EXPECT_EQ(PictureId(t.ToolbarGifIds, 1), 525);
    EXPECT_EQ(PictureId(t.ToolbarGifIds, 2), 283);
    EXPECT_EQ(PictureId(t.ToolbarGifIds, 19), 300);
    EXPECT_EQ(PictureId(t.OperationGifIds, 13), 491);
    EXPECT_EQ(PictureId(t.ToolbarPressedGifIds, 9), 429);
}

TEST(PictureTables, LargeSetAndEmptyEntries)
{
    PictureTables t;
    InitImageResourceIds(t, 1.0f);
    for (int i = 0; i < 64; ++i) {
        // The card table is four rows of 16. Columns 0 to 2 are empty except in row 1: index 34 is
        // row 2, column 2 and empty, while 17 is row 1, column 1 and has a picture.
        const bool empty = i % 16 < 3 && i / 16 != 1;
        EXPECT_EQ(PictureId(t.CardGifIds, i).has_value(), !empty) << i;
        if (!empty) {
            // In this set a card's picture number equals its index; in the small set index 14
            // gives 301 instead.
            EXPECT_EQ(PictureId(t.CardGifIds, i), i);
        }
    }
    for (int e : {2, 5, 8})
        EXPECT_FALSE(PictureId(t.OperationGifIds, e)) << e;
    EXPECT_FALSE(PictureId(t.DialogButtonGifIds, 1));
    EXPECT_EQ(PictureId(t.BubbleGifIds, 15), 875);
    EXPECT_EQ(t.BonusTaskCaptions[4], QString::fromUtf8("最后出炸弹获胜  ×2"));
}

TEST(PictureTables, IndicesOutsideATableNameNothing)
{
    PictureTables t;
    InitImageResourceIds(t, 1.0f);
    for (int i : {-1, -16, 64, 80, 127, 128, 1000})
        EXPECT_FALSE(PictureId(t.CardGifIds, i)) << i;
    EXPECT_FALSE(PictureId(t.PortraitGifIds, 20));
    EXPECT_FALSE(PictureId(t.OkSignGifIds, -1));
}

TEST(PictureTables, FaceIndexRefusal)
{
    PictureTables t;
    InitImageResourceIds(t, 1.0f);
    // The first nine are the empty entries of rows 0, 2 and 3; 128 and 200 lie past the table.
    for (int i : {0, 1, 2, 32, 33, 34, 48, 49, 50, 128, 200})
        EXPECT_TRUE(FaceIndexRefused(i, t)) << i;
    // No entry in the 64-entry table: refused too, never read past it.
    for (int i : {-1, -20, 64, 67, 80, 81, 82, 100, 127})
        EXPECT_TRUE(FaceIndexRefused(i, t)) << i;
    for (int i : {3, 15, 16, 17, 18, 19, 31, 35, 51, 63})
        EXPECT_FALSE(FaceIndexRefused(i, t)) << i;
}

TEST(PictureTables, CardPictureIndexOfCodes)
{
    EXPECT_EQ(CardPictureIndex(rules::MakeCard(14, 1)), 14);
    // Suits 1, 2, 4 and 8 select rows 0 to 3 and the rank is the column, so rank 3 of suit 2 gives
    // 16 + 3 = 19.
    EXPECT_EQ(CardPictureIndex(rules::MakeCard(3, 2)), 19);
    EXPECT_EQ(CardPictureIndex(rules::MakeCard(15, 8)), 63);
    EXPECT_EQ(CardPictureIndex(rules::MakeCard(16, 0)), 16);
    EXPECT_EQ(CardPictureIndex(rules::MakeCard(17, 0)), 17);
    // A card id of 128 or more changes nothing.
    EXPECT_EQ(CardPictureIndex(rules::MakeCard(10, 4, false, 200)), 42);
}
