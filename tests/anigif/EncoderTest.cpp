// The current-frame encoder: exact bytes for small frames, and a round trip
// through our decoder and giflib.
#include "GifTestUtil.h"

#include "anigif/core/Composite.h"
#include "anigif/core/GifDecoder.h"
#include "anigif/core/GifEncoder.h"

#include <gtest/gtest.h>

using namespace giftest;
using namespace anigif;

namespace {

Bytes encode(int w, int h, const Bytes& px, std::vector<uint32_t> pal, bool transparent = false, int ti = 0)
{
    EncoderFrame e;
    e.width = w;
    e.height = h;
    e.topRow = px.data();
    e.rowStep = w;
    e.palette = pal.data();
    e.paletteCount = int32_t(pal.size());
    e.transparentFlag = transparent ? 1 : 0;
    e.transparentIndex = uint8_t(ti);
    return EncodeFrameGifBytes(e);
}

} // namespace

TEST(GifEncoder, OnePixelFrameIs799Bytes)
{
    std::vector<uint32_t> pal(8, 0x102030);
    Bytes out = encode(1, 1, Bytes{5}, pal);
    ASSERT_EQ(out.size(), 799u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 13), (Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0}));
    EXPECT_EQ(out[13], 0x10);
    EXPECT_EQ(out[15], 0x30);
    EXPECT_EQ(out[13 + 24], 0);   // past the 8 colours: zeros
    EXPECT_EQ(Bytes(out.begin() + 781, out.end()),
              (Bytes{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 8, 4, 0x00, 0x0B, 0x04, 0x04, 0x00, 0x3B}));
    Bytes t = encode(1, 1, Bytes{5}, pal, true, 7);
    ASSERT_EQ(t.size(), 807u);
    EXPECT_EQ(Bytes(t.begin() + 781, t.begin() + 790), (Bytes{0x21, 0xF9, 4, 1, 0, 0, 7, 0, 0x2C}));
}

TEST(GifEncoder, RoundTripThroughOurDecoderAndGiflib)
{
    struct Case { int w, h; int colours; unsigned seed; } cases[] = {
        {1, 1, 2, 1}, {7, 3, 4, 2}, {64, 64, 256, 3}, {300, 200, 256, 4}, {200, 150, 2, 5}, {513, 1, 16, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Bytes px(size_t(c.w * c.h));
        unsigned s = c.seed;
        for (auto& p : px) {
            s = s * 1103515245u + 12345u;
            // Runs and noise, so the table fills and is cleared (4096 codes).
            p = uint8_t(((s >> 16) % 7 == 0 ? (s >> 8) : (s >> 24) / 32) % unsigned(c.colours));
        }
        std::vector<uint32_t> pal(size_t(c.colours));
        for (size_t i = 0; i < pal.size(); ++i)
            pal[i] = uint32_t(i * 0x010203u) & 0xFFFFFFu;
        Bytes gif = encode(c.w, c.h, px, pal);
        auto ours = DecodeGif(gif.data(), gif.size());
        ASSERT_TRUE(ours && ours->images.size() == 1);
        EXPECT_EQ(ours->images[0].indices, px);
        RefGif ref = giflibDecode(gif);
        ASSERT_EQ(ref.images.size(), 1u);
        EXPECT_EQ(ref.images[0].indices, px);
        EXPECT_EQ(std::count(ref.images[0].rowOk.begin(), ref.images[0].rowOk.end(), true), c.h);
        std::vector<uint32_t> full = pal;
        full.resize(256, 0);
        EXPECT_EQ(ref.images[0].palette, full);
    }
}

TEST(GifEncoder, ClearCodeAfter3838AssignedCodes)
{
    // Noise over 256 colours assigns a code per pixel or so: the table fills
    // and a 12-bit clear follows; the data still decodes.
    const int w = 256, h = 64;
    Bytes px(size_t(w * h));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t((i * 2654435761u) >> 13);
    Bytes gif = encode(w, h, px, std::vector<uint32_t>(256, 0));
    auto ours = DecodeGif(gif.data(), gif.size());
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->images[0].indices, px);
    EXPECT_EQ(giflibDecode(gif).images.at(0).indices, px);
}

TEST(GifEncoder, CurrentFrameOfALoadedGifComesBackAsItsOwnGif)
{
    // Frame 2 is smaller than the strip and has a local table and a
    // transparent colour: its rows come from the top of the strip.
    Bytes b = header(6, 4, 2);
    image(b, 0, 0, 6, 4, solid(6, 4, 1));
    gce(b, 1, 5, true, 3);
    Bytes px = {0, 1, 2, 3, 3, 2, 1, 0};
    image(b, 2, 1, 4, 2, px, 2);
    trailer(b);
    HeadlessHost host;
    AniGifEngine e(host);
    e.DelayAnimation = 0;
    e.GifBuffer = b;
    ASSERT_EQ(e.LoadGIFBuffer(), 2);
    auto pic = e.EncodeFrameAsGIF(2);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Width, 4);
    EXPECT_EQ(pic->Height, 2);
    EXPECT_EQ(Bytes(pic->indices.begin(), pic->indices.end()), px);
    EXPECT_EQ(pic->palette[1], (254u << 16) | 1u);   // the local colours as the global table
    GifIndex idx;
    ASSERT_EQ(ParseGIFBlocks(pic->source, idx), 1);
    EXPECT_EQ(idx.Frames[0].TransparentFlag, 1);
    EXPECT_EQ(idx.Frames[0].TransparentIndex, 3);
    EXPECT_EQ(idx.Palettes[0][256], 256u);
    EXPECT_FALSE(e.EncodeFrameAsGIF(0));
    EXPECT_FALSE(e.EncodeFrameAsGIF(3));
}
