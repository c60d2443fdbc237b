// Our decoder against Debian's giflib, and the decoder's own corner cases.
#include "GifTestUtil.h"

#include "anigif/core/GifDecoder.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

// LZW codes packed low bit first, at a width the caller sets as the table grows.
struct CodeWriter {
    Bytes data;
    uint64_t acc = 0;
    int bits = 0, width;
    explicit CodeWriter(int w) : width(w) {}
    void emit(int code)
    {
        acc |= uint64_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            data.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    Bytes& finish()
    {
        if (bits > 0)
            data.push_back(uint8_t(acc));
        bits = 0;
        return data;
    }
};

void expectSameAsGiflib(const std::string& name, const Bytes& data)
{
    SCOPED_TRACE(name);
    RefGif ref = giflibDecode(data);
    auto ours = anigif::DecodeGif(data.data(), data.size());
    if (!ref.opened) {
        EXPECT_FALSE(ours.has_value() && !ours->images.empty()) << "giflib refuses a file we decode";
        return;
    }
    ASSERT_TRUE(ours.has_value());
    // giflib stops at the first image it cannot finish; compare what it has.
    ASSERT_GE(ours->images.size(), ref.images.size());
    for (size_t i = 0; i < ref.images.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const RefImage& r = ref.images[i];
        const anigif::DecodedImage& o = ours->images[i];
        EXPECT_EQ(o.left, r.left);
        EXPECT_EQ(o.top, r.top);
        ASSERT_EQ(o.width, r.width);
        ASSERT_EQ(o.height, r.height);
        EXPECT_EQ(o.palette, r.palette);
        for (int y = 0; y < r.height; ++y) {
            if (!r.rowOk[size_t(y)])
                continue;
            size_t at = size_t(y) * size_t(r.width);
            ASSERT_TRUE(std::equal(r.indices.begin() + long(at), r.indices.begin() + long(at + size_t(r.width)),
                                   o.indices.begin() + long(at)))
                << "row " << y;
        }
    }
}

} // namespace

TEST(GifDecoder, IndexBuffersAndPalettesEqualGiflibForEveryTestFile)
{
    auto files = allGifFiles();
    ASSERT_GE(files.size(), 25u) << "the GIF test data in tests/data is missing";
    for (const auto& f : files)
        expectSameAsGiflib(f, readFile(f));
}

TEST(GifDecoder, EveryCodeSizeAndInterlaceEqualGiflib)
{
    // Our encoder writes code size 8 only: the other sizes come from a plain
    // stream of literals with the code width growing as the table does.
    for (int mcs = 2; mcs <= 8; ++mcs) {
        for (bool interlaced : {false, true}) {
            const int w = 37, h = 23;
            Bytes px(size_t(w * h));
            for (size_t i = 0; i < px.size(); ++i)
                px[i] = uint8_t((i * 7 + i / 5) % (1u << mcs));
            // Plain literal stream: clear, each pixel as a literal with
            // codes growing as the table grows, end.
            CodeWriter codes(mcs + 1);
            int next = (1 << mcs) + 2;
            codes.emit(1 << mcs);
            // Rows in file order when interlaced.
            std::vector<int> order;
            if (interlaced) {
                for (int p = 0, st[4] = {0, 4, 2, 1}, sp[4] = {8, 8, 4, 2}; p < 4; ++p)
                    for (int y = st[p]; y < h; y += sp[p])
                        order.push_back(y);
            } else {
                for (int y = 0; y < h; ++y)
                    order.push_back(y);
            }
            bool firstCode = true;
            for (int y : order)
                for (int x = 0; x < w; ++x) {
                    codes.emit(px[size_t(y * w + x)]);
                    if (!firstCode && next < 4096) {
                        ++next;
                        if (next == (1 << codes.width) && codes.width < 12)
                            ++codes.width;
                    }
                    firstCode = false;
                }
            codes.emit((1 << mcs) + 1);
            const Bytes& data = codes.finish();
            Bytes gif = header(w, h, 8);
            gif.push_back(0x2C);
            put16(gif, 0);
            put16(gif, 0);
            put16(gif, w);
            put16(gif, h);
            gif.push_back(interlaced ? 0x40 : 0);
            gif.push_back(uint8_t(mcs));
            for (size_t i = 0; i < data.size(); i += 255) {
                size_t n = std::min<size_t>(255, data.size() - i);
                gif.push_back(uint8_t(n));
                gif.insert(gif.end(), data.begin() + long(i), data.begin() + long(i + n));
            }
            gif.push_back(0);
            trailer(gif);
            expectSameAsGiflib("mcs " + std::to_string(mcs), gif);
            auto ours = anigif::DecodeGif(gif.data(), gif.size());
            ASSERT_TRUE(ours && ours->images.size() == 1);
            EXPECT_EQ(ours->images[0].indices, px) << "mcs " << mcs << " interlaced " << interlaced;
        }
    }
}

TEST(GifDecoder, DataCutShortLeavesTheRestAtIndexZero)
{
    Bytes gif = header(16, 16, 8);
    Bytes px(256);
    for (int i = 0; i < 256; ++i)
        px[size_t(i)] = uint8_t(255 - i);
    image(gif, 0, 0, 16, 16, px);
    trailer(gif);
    Bytes cut(gif.begin(), gif.begin() + long(gif.size() / 2 + 400));
    auto ours = anigif::DecodeGif(cut.data(), cut.size());
    ASSERT_TRUE(ours && ours->images.size() == 1);
    const auto& im = ours->images[0];
    ASSERT_GT(im.pixelsDecoded, 0u);
    ASSERT_LT(im.pixelsDecoded, 256u);
    for (size_t i = 0; i < im.pixelsDecoded; ++i)
        ASSERT_EQ(im.indices[i], px[i]);
    for (size_t i = im.pixelsDecoded; i < 256; ++i)
        ASSERT_EQ(im.indices[i], 0);
}

TEST(GifDecoder, PictureFromBytesTakesOnlyTheLengthGiven)
{
    Bytes gif = header(3, 2, 2);
    image(gif, 0, 0, 3, 2, Bytes{1, 2, 3, 0, 1, 2});
    trailer(gif);
    Bytes longer = gif;
    longer.insert(longer.end(), 50, 0xEE);
    auto p = anigif::PictureFromBytes(longer.data(), gif.size());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width, 3);
    EXPECT_EQ(p->Height, 2);
    EXPECT_EQ(p->indices, (Bytes{1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(p->source, gif);
    Bytes bad = gif;
    bad[3] = '9';   // "GIF99a"
    EXPECT_FALSE(anigif::PictureFromBytes(bad.data(), bad.size()));
    EXPECT_FALSE(anigif::PictureFromBytes(gif.data(), 12));
}

namespace {

// An image of w x h pixels at the given minimum code size: a clear code,
// the pixel values as literals, the end code (codes one bit wider).
void imageAtCodeSize(Bytes& gif, int w, int h, int mcs, int value)
{
    gif.push_back(0x2C);
    for (int v : {0, 0, w, h})
        put16(gif, v);
    gif.push_back(0);
    gif.push_back(uint8_t(mcs));
    CodeWriter codes(mcs + 1);
    codes.emit(1 << mcs);
    for (int i = 0; i < w * h && i < 2; ++i)   // two literals fit before the code grows
        codes.emit(value);
    codes.emit((1 << mcs) + 1);
    const Bytes& data = codes.finish();
    gif.push_back(uint8_t(data.size()));
    gif.insert(gif.end(), data.begin(), data.end());
    gif.push_back(0);
}

} // namespace

TEST(GifDecoder, ACodeSizeOutsideOneToEightIsRefusedNotDecodedAsZeros)
{
    for (int mcs : {0, 9, 10, 11, 12}) {
        SCOPED_TRACE("mcs " + std::to_string(mcs));
        Bytes one = header(2, 1, 2);
        imageAtCodeSize(one, 2, 1, mcs, 3);
        trailer(one);
        EXPECT_FALSE(anigif::PictureFromBytes(one.data(), one.size()));

        // After a good image the bad one ends the file's images there.
        Bytes two = header(2, 1, 2);
        imageAtCodeSize(two, 2, 1, 2, 3);
        imageAtCodeSize(two, 2, 1, mcs, 3);
        trailer(two);
        auto g = anigif::DecodeGif(two.data(), two.size());
        ASSERT_TRUE(g);
        ASSERT_EQ(g->images.size(), 1u);
        EXPECT_EQ(g->images[0].indices, (Bytes{3, 3}));
        if (mcs > 8)
            expectSameAsGiflib("two images", two);
    }
    // The same stream at code size 2 is a picture.
    Bytes good = header(2, 1, 2);
    imageAtCodeSize(good, 2, 1, 2, 3);
    trailer(good);
    auto p = anigif::PictureFromBytes(good.data(), good.size());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->indices, (Bytes{3, 3}));
}
