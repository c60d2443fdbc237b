// The built-in pictures and the design pictures: every file is listed,
// every listed file is there, is what the manifest says, and the ids the
// table asks for exist at the sizes it places them at.

#include "ArtSupport.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <array>
#include <set>

using namespace arttest;

namespace {

// Compares the picture files with their manifests in both directions, and the manifest with a
// hand-kept list of ids, sizes, frame counts and loop values. Need is one entry of that list;
// neededPictures builds it and a later test looks each entry up in the manifest. The GIF files
// themselves are examined twice, by the block walk of walkGif and by Qt's decoder, so that the two
// check each other. The remaining tests compare decoded pixels, to catch files that are present
// but show the same picture.
struct Need {
    int id;
    int width;  // 0: the table does not fix the size
    // Looked at only when width is set; a width of 0 skips both sizes.
    int height;
    int frames; // 0: an animation of any length, else the exact count
    int loops;  // -1: a still without loop block
};

// Every id the table, the game flow, the settings and the animations ask for.
std::vector<Need> neededPictures()
{
    std::vector<Need> n;
    // One frame and no loop block. The -1 differs from 0, which asks for a loop block holding the
    // value 0.
    auto still = [&](int id, int w, int h) { n.push_back({id, w, h, 1, -1}); };
    for (int e = 0; e < 20; ++e) {
        still(150 + e, 62, 30);
        // The first two ids lie apart because 281 and 282 are taken by the 70 by 29 stills further
        // down. So e = 0 and 1 give 524 and 525, and e = 2 to 19 give 283 to 300.
        still(e < 2 ? 524 + e : 281 + e, 49, 24);
    }
    // One picture for each of the ten buttons, the pressed face, while the loop above lists two
    // for each, normal and hover.
    for (int p = 0; p < 10; ++p) {
        still(400 + p, 62, 30);
        still(420 + p, 49, 24);
    }
    // The numbering has gaps: nothing is asked for at e = 2, 5 and 8, that is at 180, 183 and 186
    // or at 480, 483 and 486.
    for (int e : {0, 1, 3, 4, 6, 7}) {
        still(178 + e, 69, 29);
        still(478 + e, 55, 24);
    }
    for (int e : {9, 10, 11, 12, 13, 14}) {
        still(178 + e, 53, 23);
        still(478 + e, 43, 19);
    }
    // Offsets 1 and 3 are not asked for, so 171 and 173 may be absent.
    for (int e : {0, 2, 4, 5, 6, 7})
        still(170 + e, 62, 27);
    for (int e = 0; e < 16; ++e)
        still(860 + e, 152, 111);
    for (int e = 0; e < 20; ++e)
        still(240 + e, 85, 90);
    for (int e = 0; e < 3; ++e)
        still(280 + e, 70, 29);
    still(201, 25, 9);
    still(202, 25, 9);
    still(203, 20, 8);
    still(204, 20, 8);
    for (int id : {516, 517, 518, 519, 410, 411})
        still(id, 52, 21);
    for (int id : {520, 521, 522, 523, 412, 413})
        still(id, 44, 17);
    still(876, 312, 40);
    still(877, 0, 0);
    still(999, 82, 113);
    // opponents' hands: fans, counts 5..1, large then small
    still(359, 124, 189);
    still(360, 108, 190);
    // Sizes belong to groups of ids that don't follow one another, so an id has to stand in the
    // list of its own size.
    for (int id : {362, 365, 879, 880, 881, 882, 883, 884, 368})
        still(id, 124, 190);
    for (int id : {363, 366, 369})
        still(id, 108, 190);
    still(356, 124, 51);
    still(357, 126, 51);
    for (int id : {379, 382, 385, 885, 886, 887, 888, 889, 890, 388})
        still(id, 97, 149);
    for (int id : {380, 383, 386, 389})
        still(id, 86, 148);
    still(376, 97, 39);
    still(377, 98, 39);
    // the deal intro
    n.push_back({800, 300, 75, 15, 1});
    still(801, 300, 75);
    still(803, 300, 75);
    // animations
    n.push_back({198, 62, 58, 8, 0});
    // Size and length are left open here, but a frame count of 0 still demands more than one
    // frame, and the loop value must be 1.
    n.push_back({840, 0, 0, 0, 1});
    n.push_back({841, 0, 0, 0, 1});
    for (int id = 527; id <= 530; ++id)
        n.push_back({id, 0, 0, 0, 0});
    for (int id : {852, 854})
        n.push_back({id, 66, 67, 12, 0});
    for (int id : {853, 855})
        n.push_back({id, 78, 67, 12, 0});
    for (int id = 856; id <= 859; ++id)
        n.push_back({id, 62, 53, 12, 0});
    return n;
}

TEST(ArtManifest, ListsExactlyTheFilesInTheFolder)
{
    const auto manifest = readGifManifest();
    // readTsv gives no rows when the file can't be opened; stopping here reports that instead of a
    // long list of differences.
    ASSERT_GT(manifest.size(), 250u) << "manifest missing or unreadable";
    std::set<int> onDisk;
    for (const QString& name : QDir(gifDir()).entryList({QStringLiteral("*.gif")}, QDir::Files)) {
        bool ok = false;
        const int id = name.left(name.size() - 4).toInt(&ok);
        // Three digits plus ".gif" make 7 characters, so "7.gif" fails although its number parses.
        // A name that is no number enters the set as 0, which the manifest range starting at 3
        // never matches.
        EXPECT_TRUE(ok && name.size() == 7) << name.toStdString() << " is not named NNN.gif";
        onDisk.insert(id);
    }
    std::set<int> listed;
    for (const auto& [id, row] : manifest) {
        listed.insert(id);
        EXPECT_GE(id, 3);
        EXPECT_LE(id, 999);
        EXPECT_TRUE(row.scale == "large" || row.scale == "small" || row.scale == "both") << id;
    }
    // Equal sets cover both directions: a file without a row and a row without a file.
    EXPECT_EQ(onDisk, listed);
}

TEST(ArtManifest, EveryFileIsTheListedGif89a)
{
    for (const auto& [id, row] : readGifManifest()) {
        SCOPED_TRACE(id);
        const QByteArray bytes = readAll(gifPath(id));
        ASSERT_FALSE(bytes.isEmpty());
        // Reads the raw bytes without a decoder, so version, loop block and frame rectangles are
        // seen as stored.
        const GifShape shape = walkGif(bytes);
        EXPECT_TRUE(shape.ok) << "block walk did not reach the trailer";
        EXPECT_EQ(shape.version, QByteArray("GIF89a"));
        EXPECT_EQ(shape.width, row.width);
        EXPECT_EQ(shape.height, row.height);
        EXPECT_EQ(shape.images, row.frames);
        EXPECT_TRUE(shape.fullFrames);
        // Both sides are optional, so a still listed with "-" must have no loop block, and a
        // listed number needs a block with that value.
        EXPECT_EQ(shape.loops, row.loops);
        if (row.frames > 1) {
            EXPECT_TRUE(shape.loops.has_value()) << "an animation needs its loop block";
        }

        QImageReader reader(gifPath(id), "gif");
        ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
        EXPECT_EQ(reader.size(), QSize(row.width, row.height));
        EXPECT_EQ(reader.imageCount(), row.frames);
        int decoded = 0;
        // Allows one read more than listed. For 12 frames the 13th read should give a null image
        // and leave decoded at 12; a surplus frame would make it 13.
        while (decoded < row.frames + 1) {
            const QImage img = reader.read();
            if (img.isNull())
                break;
            EXPECT_EQ(img.size(), QSize(row.width, row.height));
            ++decoded;
        }
        EXPECT_EQ(decoded, row.frames);
    }
}

TEST(ArtManifest, HoldsEveryPictureTheTableAsksFor)
{
    const auto manifest = readGifManifest();
    for (const Need& need : neededPictures()) {
        SCOPED_TRACE(need.id);
        auto it = manifest.find(need.id);
        // Fatal, since the row is read through the iterator; the first missing picture ends the
        // test.
        ASSERT_NE(it, manifest.end()) << "missing picture";
        const GifRow& row = it->second;
        if (need.width) {
            EXPECT_EQ(row.width, need.width);
            EXPECT_EQ(row.height, need.height);
        }
        if (need.frames) {
            EXPECT_EQ(row.frames, need.frames);
        } else {
            EXPECT_GT(row.frames, 1);
        }
        if (need.loops < 0) {
            EXPECT_FALSE(row.loops.has_value());
        } else {
            // A row without a loop value is unequal to every number, so a missing loop block fails
            // here as well.
            EXPECT_EQ(row.loops, need.loops);
        }
    }
}

// Decodes only the first image, in a fixed format, so that faces can be compared and corner alpha
// read.
QImage firstFrame(int id)
{
    QImageReader reader(gifPath(id), "gif");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

TEST(ArtManifest, ButtonFacesDifferByState)
{
    // normal, hover and pressed of every toolbar button at both scales
    for (int p = 0; p < 10; ++p) {
        // Finds the normal picture of button p; its hover picture is the next id. The order is not
        // straight: p = 0 and 1 give 0 and 2, p = 2 to 8 give 6 to 18, and p = 9 gives 4. Button 9
        // thus uses 154, 155 and 409 at the large scale and 285, 286 and 429 at the small one.
        const int e = p == 9 ? 4 : p == 2 ? 6 : p < 2 ? 2 * p : 2 * p + 2;
        for (const auto& ids : {std::array<int, 3>{150 + e, 151 + e, 400 + p},
                                std::array<int, 3>{e < 2 ? 524 + e : 281 + e, e < 2 ? 525 + e : 282 + e, 420 + p}}) {
            SCOPED_TRACE(ids[0]);
            const QImage n = firstFrame(ids[0]), h = firstFrame(ids[1]), d = firstFrame(ids[2]);
            // Checked first, because two null images compare equal and pixel() needs a real image.
            ASSERT_FALSE(n.isNull() || h.isNull() || d.isNull());
            EXPECT_NE(n, h);
            EXPECT_NE(n, d);
            EXPECT_NE(h, d);
            EXPECT_EQ(qAlpha(n.pixel(0, 0)), 0) << "rounded corners stand on the table";
        }
    }
}

TEST(ArtManifest, PortraitsAreTwentyDifferentPeople)
{
    std::vector<QImage> faces;
    for (int id = 240; id < 260; ++id)
        faces.push_back(firstFrame(id));
    // Each of the 20 * 19 / 2 = 190 pairs once. The comparison is by pixel: it finds copies, not
    // likenesses.
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j)
            EXPECT_NE(faces[i], faces[j]) << 240 + i << " and " << 240 + j;
}

TEST(ArtManifest, DesignPicturesAreListedAndDecode)
{
    const auto rows = readDesignManifest();
    ASSERT_GT(rows.size(), 20u);
    std::set<QString> listed;
    for (const DesignRow& r : rows) {
        SCOPED_TRACE(r.file.toStdString());
        listed.insert(r.file);
        // No format is named, so Qt works it out itself.
        QImageReader reader(designDir() + QLatin1Char('/') + r.file);
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(img.size(), QSize(r.width, r.height));
    }
    // Finds files without a row; rows without a file have already failed to decode in the loop
    // above.
    for (const QString& name : QDir(designDir()).entryList({QStringLiteral("*.png")}, QDir::Files))
        EXPECT_TRUE(listed.count(name)) << name.toStdString() << " is not in the manifest";
    for (const char* needed : {"table_large_green.png", "table_large_blue.png", "table_small_green.png",
                               "table_small_blue.png", "frame_skin.png", "speakbox_own.png", "speakbox_seat.png"})
        EXPECT_TRUE(listed.count(QString::fromLatin1(needed))) << needed;
}

} // namespace
