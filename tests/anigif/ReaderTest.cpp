// The control's GIF reader at byte level.
#include "GifTestUtil.h"

#include "anigif/core/GifReader.h"

#include <gtest/gtest.h>

using namespace giftest;
using anigif::GifIndex;
using anigif::ParseGIFBlocks;

namespace {

// Builds small GIF byte streams with the helpers from GifTestUtil.h, hands them to ParseGIFBlocks
// and checks both the returned frame count and the GifIndex it fills. Most streams follow one
// path: header, optional extension blocks, images, trailer. The block order matters, as a graphic
// control applies to the image after it. Positions in the index are 1-based, so expected values
// are taken as the buffer size plus one just before a block is appended. A count of 0 stands for a
// refused stream as well as for one without images.
const Bytes kPx1 = {0};

// The signature is the only thing that varies, so a count of 0 from this stream can come only from
// the signature check.
Bytes oneFrame(const char* sig)
{
    Bytes b = header(1, 1, 2, sig);
    image(b, 0, 0, 1, 1, kPx1);
    trailer(b);
    return b;
}

} // namespace

TEST(GifReader, SignatureInAnyLetterCase)
{
    // Letters match in either case, but the version must be 87a or 89a: "GIF88a" and "GIF89b"
    // differ by one character and give 0.
    struct Case { const char* sig; int frames; } cases[] = {
        {"GIF89a", 1}, {"gif87A", 1}, {"GiF89A", 1}, {"GIF88a", 0}, {"GIF89b", 0}, {"PNG89a", 0},
    };
    for (const auto& c : cases) {
        GifIndex idx;
        EXPECT_EQ(ParseGIFBlocks(oneFrame(c.sig), idx), c.frames) << c.sig;
    }
    GifIndex idx;
    // Five bytes end before the six-byte signature is complete, and the empty buffer has nothing
    // to read; both must give 0.
    EXPECT_EQ(ParseGIFBlocks(Bytes{'G', 'I', 'F', '8', '9'}, idx), 0);
    EXPECT_EQ(ParseGIFBlocks(Bytes{}, idx), 0);
}

TEST(GifReader, FramesWithoutGraphicControlKeepTheirSeparatorAsBlockStart)
{
    Bytes b = header(4, 4, 2);
    std::vector<int> seps;
    for (int i = 0; i < 3; ++i) {
        // Taken before the append: the separator lands at offset b.size(), which is position
        // b.size() + 1 when counting from 1.
        seps.push_back(int(b.size()) + 1);
        image(b, i, 0, 1, 1, kPx1);
    }
    trailer(b);
    GifIndex idx;
    ASSERT_EQ(ParseGIFBlocks(b, idx), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(idx.Frames[size_t(i)].Delay, 0);
        EXPECT_EQ(idx.Frames[size_t(i)].PaletteSlot, 0);
        EXPECT_EQ(idx.Frames[size_t(i)].BlockStart, seps[size_t(i)]);
        EXPECT_EQ(idx.FrameBlocks[size_t(i)].BlockPos, seps[size_t(i)]);
    }
    EXPECT_EQ(idx.FrameBlocks[2].BlockLength, int(b.size()) - seps[2]);   // through the terminator
}

TEST(GifReader, GraphicControlFields)
{
    Bytes b = header(2, 2, 2);
    // With a graphic control present, BlockStart names the position of that control's introducer
    // instead of the image separator.
    int gcePos = int(b.size()) + 1;
    gce(b, 3, 7, true, 2);        // disposal 3 on the first frame reads as 0
    image(b, 0, 0, 1, 1, kPx1);
    // The largest delay the 16-bit field holds: 65535 hundredths of a second become 655350 ms, so
    // Delay needs more than 16 bits.
    gce(b, 3, 65535);
    image(b, 1, 1, 1, 1, kPx1);
    // Bit 4 set: disposal bits 4..7 read as 0..3.
    b.insert(b.end(), {0x21, 0xF9, 0x04, uint8_t((5 << 2)), 1, 0, 0, 0});
    image(b, 0, 0, 1, 1, kPx1);
    // Two graphic controls in a row: only the second counts.
    gce(b, 2, 1);
    gce(b, 1, 2);
    image(b, 0, 0, 1, 1, kPx1);
    trailer(b);
    GifIndex idx;
    ASSERT_EQ(ParseGIFBlocks(b, idx), 4);
    const auto& f = idx.Frames;
    EXPECT_EQ(f[0].Disposal, 0);
    EXPECT_EQ(f[0].Delay, 70);
    EXPECT_EQ(f[0].TransparentFlag, 1);
    EXPECT_EQ(f[0].TransparentIndex, 2);
    EXPECT_EQ(f[0].BlockStart, gcePos);
    EXPECT_EQ(f[1].Disposal, 3);
    EXPECT_EQ(f[1].Delay, 655350);
    EXPECT_EQ(f[1].TransparentFlag, 0);
    // The packed byte 5 << 2 carries disposal 5, which reads as 5 - 4 = 1.
    EXPECT_EQ(f[2].Disposal, 1);
    EXPECT_EQ(f[2].Delay, 10);
    EXPECT_EQ(f[3].Disposal, 1);
    EXPECT_EQ(f[3].Delay, 20);
}

TEST(GifReader, LoopCounts)
{
    auto parseWith = [](const Bytes& block) {
        Bytes b = header(1, 1, 2);
        b.insert(b.end(), block.begin(), block.end());
        image(b, 0, 0, 1, 1, kPx1);
        trailer(b);
        GifIndex idx;
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. The
        // count of 1 also shows that the extension was skipped to its exact end and the image
        // after it was found.
        EXPECT_EQ(ParseGIFBlocks(b, idx), 1);
        return idx.loops;
    };
    Bytes upper;
    netscape(upper, 1000);
    EXPECT_EQ(parseWith(upper), 1000);
    Bytes lower = upper;
    // Bytes 3 to 13 are the 11-byte application identifier, after introducer, label and size byte.
    // Digits and the dot stay as they are.
    for (int i = 3; i < 14; ++i)
        if (lower[size_t(i)] >= 'A' && lower[size_t(i)] <= 'Z')
            lower[size_t(i)] = uint8_t(lower[size_t(i)] + 32);
    EXPECT_EQ(parseWith(lower), 1000);
    Bytes other = upper;
    std::string ids = "ANIMEXTS1.0";
    std::copy(ids.begin(), ids.end(), other.begin() + 3);
    EXPECT_EQ(parseWith(other), 0);
    // First sub-block of 5 bytes: nothing set, skipped whole.
    Bytes five = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 5, 1, 9, 9, 9, 9, 0};
    // Read without a check of the sub-block size, the two bytes after the 1 would give 9 + 9 * 256
    // = 2313.
    EXPECT_EQ(parseWith(five), 0);
    Bytes two;
    netscape(two, 3);
    netscape(two, 65535);   // the last one read wins
    EXPECT_EQ(parseWith(two), 65535);
}

TEST(GifReader, LocalTablesTakeSlotsInFileOrder)
{
    // Slot 0 belongs to the global table, and local tables take 1, 2 and so on. An image without
    // its own table points back to slot 0, and PaletteCount counts the local ones only.
    Bytes b = header(2, 2, 2);
    image(b, 0, 0, 1, 1, kPx1, 1);
    image(b, 0, 0, 1, 1, kPx1);
    image(b, 0, 0, 1, 1, kPx1, 3);
    trailer(b);
    GifIndex idx;
    ASSERT_EQ(ParseGIFBlocks(b, idx), 3);
    EXPECT_EQ(idx.Frames[0].PaletteSlot, 1);
    EXPECT_EQ(idx.Frames[1].PaletteSlot, 0);
    EXPECT_EQ(idx.Frames[2].PaletteSlot, 2);
    EXPECT_EQ(idx.PaletteCount, 2);
    // Element 256, behind the 256 possible colours, holds the number of entries: size 2 gives 4,
    // size 1 gives 2 and size 3 gives 8.
    EXPECT_EQ(idx.Palettes[0][256], 4u);
    EXPECT_EQ(idx.Palettes[0][3], (3u << 16) | (6u << 8) | 9u);
    EXPECT_EQ(idx.Palettes[1][256], 2u);
    EXPECT_EQ(idx.Palettes[1][1], (254u << 16) | 1u);
    EXPECT_EQ(idx.Palettes[2][256], 8u);
}

TEST(GifReader, ExtentComesFromTheFrames)
{
    Bytes b = header(100, 100, 2);
    image(b, 5, 5, 10, 10, solid(10, 10, 0));
    trailer(b);
    GifIndex idx;
    ASSERT_EQ(ParseGIFBlocks(b, idx), 1);
    // Offset 5 plus size 10 gives 15; the logical screen of 100 by 100 has no say.
    EXPECT_EQ(idx.GifWidth, 15);
    EXPECT_EQ(idx.GifHeight, 15);
}

TEST(GifReader, StrayBytesAndCuts)
{
    Bytes b = header(2, 2, 2);
    b.push_back(0x00);   // ignored
    image(b, 0, 0, 1, 1, kPx1);
    size_t afterFirst = b.size();
    image(b, 0, 0, 1, 1, kPx1);
    size_t afterSecond = b.size();
    GifIndex idx;
    Bytes stray = b;
    // Unlike the 0x00 above, this byte ends the parse: the two frames before it count and the
    // image after it does not.
    stray.push_back(0x99);
    image(stray, 0, 0, 1, 1, kPx1);
    EXPECT_EQ(ParseGIFBlocks(stray, idx), 2);
    // Four bytes reach only the separator and the first three descriptor bytes, so the second
    // image is not counted. The same idx serves every call here, so counts must not add up from
    // one parse to the next.
    EXPECT_EQ(ParseGIFBlocks(Bytes(b.begin(), b.begin() + long(afterFirst + 4)), idx), 1);   // inside descriptor 2
    EXPECT_EQ(ParseGIFBlocks(Bytes(b.begin(), b.begin() + long(afterSecond)), idx), 2);
    // Cut inside the second image's data: the frame is kept, its block
    // length reaches past the end (the strip builder clips it).
    EXPECT_EQ(ParseGIFBlocks(Bytes(b.begin(), b.begin() + long(afterSecond - 2)), idx), 2);
    // Position plus length minus 1 is the 1-based position of the block's last byte, here beyond
    // the bytes that were passed.
    EXPECT_GT(idx.FrameBlocks[1].BlockPos + idx.FrameBlocks[1].BlockLength - 1, int(afterSecond - 2));
    // Cut inside the global table: no frames.
    EXPECT_EQ(ParseGIFBlocks(Bytes(b.begin(), b.begin() + 16), idx), 0);
    // Only header and trailer.
    Bytes empty = header(2, 2, 2);
    trailer(empty);
    EXPECT_EQ(ParseGIFBlocks(empty, idx), 0);
}

TEST(GifReader, ImageWithNoColourTableFailsTheWholeParse)
{
    Bytes b = header(2, 2, 0);
    // This image brings its own table and would be valid alone; the next has neither a local nor a
    // global one, and the result is 0 rather than 1.
    image(b, 0, 0, 1, 1, kPx1, 1);
    image(b, 0, 0, 1, 1, kPx1);
    trailer(b);
    GifIndex idx;
    EXPECT_EQ(ParseGIFBlocks(b, idx), 0);
}

TEST(GifReader, CountStopsAtWhatSixteenBitsHold)
{
    Bytes b = header(1, 1, 1);
    Bytes img;
    image(img, 0, 0, 1, 1, kPx1);
    // Three images more than the limit: the surplus is left out, and the parse still succeeds with
    // the frames up to kMaxFrames.
    for (int i = 0; i < anigif::kMaxFrames + 3; ++i)
        b.insert(b.end(), img.begin(), img.end());
    trailer(b);
    GifIndex idx;
    EXPECT_EQ(ParseGIFBlocks(b, idx), anigif::kMaxFrames);
    EXPECT_EQ(idx.Frames.size(), size_t(anigif::kMaxFrames));
}
