// Card faces: both sets carry a picture for every valid CardPictureIndex,
// at the id the picture tables give it, and the faces read right.

#include "ArtSupport.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <set>

using namespace arttest;

namespace {

// Checks the card pictures by walking the valid card indices, turning each into a large and a
// small picture id, and comparing the manifest row and the decoded pixels with what that card
// needs. An index is suit * 16 + rank with ranks 3 to 15; 16 and 17 are the jokers and 18 is the
// back, in the gap below suit 1. The gaps 32 to 34 and 48 to 50 stay unused, which leaves 61 - 6 =
// 55 indices. The large id is the index itself, while the small id is computed.
std::vector<int> validIndices()
{
    std::vector<int> v;
    for (int i = 3; i < 64; ++i)
        if (!(i >= 32 && i <= 34) && !(i >= 48 && i <= 50))
            v.push_back(i);
    return v;
}

// Small faces lie in blocks of 13 per suit from 301 on, with ranks 14 and 15 ahead of 3 to 13.
// Index 30 is suit 1, rank 14: 301 + 13 = 314. Index 63 is suit 3, rank 15: 302 + 39 = 341.
int smallCardId(int index)
{
    if (index == 16 || index == 17)
        return 353 + index - 16;
    if (index == 18)
        return 18;
    // Jokers and back must be gone by here: index 16 would split into suit 1, rank 0 and give 313,
    // the id of index 13.
    const int rank = index % 16, suit = index / 16;
    if (rank == 14)
        return 301 + 13 * suit;
    if (rank == 15)
        return 302 + 13 * suit;
    return 300 + 13 * suit + rank;
}

// Gives a null image when the file can't be read. The fixed format carries alpha and puts all
// pictures on the same footing for pixel comparison.
QImage picture(int id)
{
    QImageReader reader(gifPath(id), "gif");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// A red pixel is counted in both fields, since its channels differ by more than 60 and the limit
// for coloured is 40.
struct Inks {
    int red = 0;       // clearly red pixels
    int coloured = 0;  // any saturated pixel
};

Inks inks(const QImage& img)
{
    Inks k;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // A fully transparent pixel still has colour values, which nobody sees and which must
            // not count as ink.
            if (qAlpha(p) == 0)
                continue;
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (r > 150 && g < 90 && b < 90)
                ++k.red;
            // Greys have nearly equal channels; a spread up to 40 still passes as black, white or
            // grey.
            if (std::max({r, g, b}) - std::min({r, g, b}) > 40)
                ++k.coloured;
        }
    return k;
}

TEST(ArtCards, SmallIdsFollowTheTableExamples)
{
    // Written out by hand rather than computed, so the formula is held against fixed pairs: both
    // ends of the rank order, a suit change, the last card, the jokers and the back.
    const std::vector<std::pair<int, int>> cases = {{14, 301}, {15, 302}, {3, 303}, {13, 313}, {30, 314},
                                                    {19, 316}, {63, 341}, {16, 353}, {17, 354}, {18, 18}};
    for (auto [index, id] : cases)
        EXPECT_EQ(smallCardId(index), id) << index;
}

TEST(ArtCards, BothSetsMapEveryValidIndex)
{
    const auto manifest = readGifManifest();
    std::set<int> large, small;
    for (int index : validIndices()) {
        for (bool isSmall : {false, true}) {
            const int id = isSmall ? smallCardId(index) : index;
            SCOPED_TRACE(testing::Message() << "index " << index << " id " << id);
            auto it = manifest.find(id);
            // Fatal, because the row behind the iterator is read next.
            ASSERT_NE(it, manifest.end());
            const GifRow& row = it->second;
            // The space after the number keeps index 3 from matching a role that starts with
            // "card:30".
            EXPECT_TRUE(row.role.startsWith(QStringLiteral("card:%1 ").arg(index))) << row.role.toStdString();
            if (index == 18) {
                EXPECT_EQ(row.scale, "both");
                EXPECT_EQ(QSize(row.width, row.height), QSize(78, 103));
            } else {
                EXPECT_EQ(row.scale, isSmall ? "small" : "large");
                EXPECT_EQ(QSize(row.width, row.height), isSmall ? QSize(72, 95) : QSize(92, 122));
            }
            EXPECT_EQ(row.frames, 1);
            (isSmall ? small : large).insert(id);
        }
    }
    // The sets drop duplicates, so a size of 55 also proves that no two indices share a picture
    // within one scale.
    EXPECT_EQ(large.size(), 55u); // 52 faces, two jokers, the back
    EXPECT_EQ(small.size(), 55u);
    std::set<int> shared;
    for (int id : large)
        if (small.count(id))
            shared.insert(id);
    EXPECT_EQ(shared, std::set<int>{18}) << "only the back serves both scales";
}

TEST(ArtCards, FacesReadRightAndStandOnTheTable)
{
    for (int index : validIndices()) {
        for (bool isSmall : {false, true}) {
            const int id = isSmall ? smallCardId(index) : index;
            SCOPED_TRACE(testing::Message() << "index " << index << " id " << id);
            const QImage img = picture(id);
            ASSERT_FALSE(img.isNull());
            EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "rounded corner is transparent";
            EXPECT_EQ(qAlpha(img.pixel(img.width() - 1, img.height() - 1)), 0);
            EXPECT_EQ(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 255);
            const Inks k = inks(img);
            // The jokers and the back are sorted out before the suit test: 16 / 16, 17 / 16 and 18
            // / 16 all give suit 1, which would demand no red at all.
            if (index == 16) {
                EXPECT_EQ(k.coloured, 0) << "the lower joker is black and white";
            } else if (index == 17) {
                EXPECT_GT(k.coloured, 100) << "the higher joker is in colour";
            } else if (index == 18) {
                EXPECT_GT(k.red, 500) << "our red back";
            } else {
                const int suit = index / 16;
                if (suit == 0 || suit == 2)
                    EXPECT_GT(k.red, 30) << "hearts and diamonds are red";
                else
                    EXPECT_EQ(k.red, 0) << "clubs and spades are black";
            }
        }
    }
}

TEST(ArtCards, EveryRankHasItsOwnFace)
{
    for (bool isSmall : {false, true}) {
        std::vector<QImage> suitFaces;
        for (int index : validIndices()) {
            // Keeps 51 to 63, the indices of suit 3. Within one suit the colour can't make two
            // faces differ, so a difference has to come from the rank.
            if (index < 3 + 16 * 3 || index > 15 + 16 * 3)
                continue; // spades: thirteen ranks in one colour
            suitFaces.push_back(picture(isSmall ? smallCardId(index) : index));
        }
        ASSERT_EQ(suitFaces.size(), 13u);
        // Compares each pair once, 13 * 12 / 2 = 78 per scale.
        for (size_t i = 0; i < suitFaces.size(); ++i)
            for (size_t j = i + 1; j < suitFaces.size(); ++j)
                EXPECT_NE(suitFaces[i], suitFaces[j]) << i << " " << j;
    }
}

} // namespace
