/*
 * Checks that GIF pictures built into the program can be found by number, decoded and written out
 * to a file. The expected bytes come from the asset folder of the source tree, read when the test
 * runs, so the tests follow whatever pictures are there and the two that need one skip when the
 * folder has none. A tiny GIF held in memory covers decoding without any asset.
 */
#include "platform/Pictures.h"
#include "platform/Resources.h"

#include "platform/core/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// A 1x1 GIF89a with one red pixel.
const QByteArray kRedPixel("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                           ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                           35);

// The pictures in the source tree's assets at test time, by id.
std::vector<std::pair<int, QString>> builtInPictures()
{
    std::vector<std::pair<int, QString>> found;
    const QDir gifs(QStringLiteral(TC_SOURCE_DIR "/assets/gif"));
    for (const QFileInfo& f : gifs.entryInfoList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name)) {
        bool ok = false;
        int id = f.completeBaseName().toInt(&ok);
        // A name that is not a plain number leaves ok false, and the file is passed over.
        if (ok)
            found.emplace_back(id, f.filePath());
    }
    return found;
}

// Gives nullopt when there is no numbered picture, which callers turn into a skip. The list is
// sorted by name as text, so 10.gif would come before 2.gif.
std::optional<std::pair<int, QString>> someBuiltInPicture()
{
    auto all = builtInPictures();
    if (all.empty())
        return std::nullopt;
    return all.front();
}

// An id with no picture: 0 is never used.
constexpr int kMissingId = 0;

} // namespace

TEST(Pictures, StillPictureFromBytesTakesTheFirstFrame)
{
    auto pic = StillPictureFromBytes(kRedPixel);
    ASSERT_TRUE(pic.has_value());
    EXPECT_EQ(pic->size(), QSize(1, 1));
    EXPECT_EQ(QColor(pic->toImage().pixel(0, 0)), QColor(255, 0, 0));
    // A right signature is not enough: the bytes after it must decode too.
    EXPECT_FALSE(StillPictureFromBytes(QByteArray("GIF89a garbage")).has_value());
    EXPECT_FALSE(StillPictureFromBytes(QByteArray()).has_value());
}

TEST(Pictures, MissingIdIsNotFound)
{
    EXPECT_FALSE(ResourceData(kMissingId).has_value());
    EXPECT_FALSE(ResourceData(-1).has_value());
    EXPECT_FALSE(ResourceData(100000).has_value());
    EXPECT_FALSE(LoadStillPicture(kMissingId).has_value());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("\\tmp.GIF");
    EXPECT_FALSE(ExtractResource(kMissingId, QStringLiteral("GIF"), path));
    EXPECT_FALSE(FileExists(path));
}

TEST(Pictures, BuiltInPictureByIdMatchesItsFile)
{
    auto known = someBuiltInPicture();
    if (!known)
        GTEST_SKIP() << "no pictures in assets/gif yet";
    const auto [id, file] = *known;
    const QByteArray fileBytes = ReadWholeFile(file).value();

    // Every file of the folder is built in under its number.
    for (const auto& [eachId, eachFile] : builtInPictures()) {
        auto data = ResourceData(eachId);
        ASSERT_TRUE(data.has_value()) << eachId;
        EXPECT_EQ(*data, ReadWholeFile(eachFile).value()) << eachId;
    }
    // value() throws on an empty optional, so a missing resource fails the test here.
    EXPECT_EQ(ResourceData(id).value(), fileBytes);

    auto pic = LoadStillPicture(id);
    ASSERT_TRUE(pic.has_value());
    const QImage expected(file);
    EXPECT_EQ(pic->size(), expected.size());
    // QImage's comparison also looks at the pixel format, so both sides are brought to the same
    // one first.
    EXPECT_EQ(pic->toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(Pictures, ExtractResourceWritesTheWholeFileAfresh)
{
    auto known = someBuiltInPicture();
    if (!known)
        GTEST_SKIP() << "no pictures in assets/gif yet";
    const auto [id, file] = *known;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("\\tmp.GIF");

    // A longer file from before must not survive behind the picture.
    ASSERT_TRUE(WriteWholeFile(NativePath(path), QByteArray(1 << 20, 'x')));
    ASSERT_TRUE(ExtractResource(static_cast<int16_t>(id), QStringLiteral("GIF"), path));
    EXPECT_EQ(ReadWholeFile(path).value(), ReadWholeFile(file).value());

    // The id is known to exist, so this refusal can only come from the type name.
    EXPECT_FALSE(ExtractResource(static_cast<int16_t>(id), QStringLiteral("BMP"), path));
    // The parent folder does not exist, and the call has to report that.
    EXPECT_FALSE(ExtractResource(static_cast<int16_t>(id), QStringLiteral("GIF"),
                                 dir.path() + QStringLiteral("/missing/tmp.GIF")));
}
