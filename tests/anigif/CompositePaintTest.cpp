// Painting: straight to pixels against the black and white pair, and
// mirrored frames, also when the mirror changes in play.
#include "LoadedEngine.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace giftest;
using namespace anigif;

// Composes each GIF twice at each size, once with the straight path allowed and once without, and
// wants identical pixels.
TEST(Composite, StraightToPixelsMatchesBlackAndWhitePair)
{
    int direct = 0, files = 0;
    for (const std::string& path : allGifFiles()) {
        const Bytes gif = readFile(path);
        HeadlessHost probe;
        AniGifEngine e(probe);
        e.GifBuffer = gif;
        // This engine only supplies the dimensions; files that load no frame are skipped.
        if (e.LoadGIFBuffer() == 0)
            continue;
        ++files;
        // The sizes below need a positive height, hence abs. For a 100 x 100 GIF they are 103 x
        // 102, 99 x 50, 83 x 96, 150 x 100 and 201 x 200; max keeps a one-pixel side from becoming
        // 0.
        const int32_t gw = e.GifWidth(), gh = std::abs(e.GifHeight());
        const struct {
            int32_t stretch, w, h;
        } cases[] = {
            {4, gw + 3, gh + 2},                                        // a transparent border
            {4, std::max(1, gw - 1), std::max(1, gh / 2)},              // cut short
            {2, std::max(1, gw * 5 / 6), std::max(1, gh * 29 / 30)},   // shrunk: halftone averages
            {2, gw * 3 / 2, gh},                                        // widened only
            {1, gw * 2 + 1, gh * 2},                                    // enlarged, aspect kept
        };
        for (const auto& c : cases) {
            const auto straight = ComposeFrames(gif, {0, c.stretch, c.w, c.h, true});
            const auto paired = ComposeFrames(gif, {0, c.stretch, c.w, c.h, false});
            ASSERT_EQ(straight.size(), paired.size()) << path;
            for (size_t i = 0; i < straight.size(); ++i) {
                ASSERT_EQ(straight[i].argb, paired[i].argb)
                    << path << " frame " << i + 1 << " stretch " << c.stretch << " " << c.w << "x" << c.h;
                // Counts frames that really took the straight path; if none did, the comparison
                // would pass without testing it.
                direct += straight[i].straight;
            }
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_GT(direct, 1000);   // the corpus reaches the straight path
}

TEST(Composite, MirroredFramesFlipPixelsAndPositions)
{
    // Frame 2 is narrower than the extent and off centre, so both its place and its contents must
    // flip. Its marked pixel at column 10 should land at 99 - 10 = 89.
    Bytes b = header(100, 2, 2);
    gce(b, 1, 5);
    image(b, 0, 0, 100, 2, solid(100, 2, 0));
    gce(b, 1, 5);
    Bytes px(40, 1);
    px[0] = 2;   // top-left pixel of the frame
    image(b, 10, 0, 20, 2, px);
    trailer(b);
    auto plain = ComposeFrames(b);
    auto mirrored = ComposeFrames(b, 1);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(mirrored.size(), 2u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(mirrored[1].argb[size_t(y * 100 + x)], plain[1].argb[size_t(y * 100 + 99 - x)]);
    HeadlessHost host;
    AniGifEngine e(host);
    e.Mirrored = 1;
    e.DelayAnimation = 0;
    e.GifBuffer = b;
    ASSERT_EQ(e.LoadGIFBuffer(), 2);
    // Left 10 and width 20 in an extent of 100 mirror to 100 - 10 - 20 = 70.
    EXPECT_EQ(e.Frame(2).Left, 70);
}

TEST(Composite, AMirrorChangeInPlayKeepsEveryFrameRight)
{
    // Changed while frame 2 (restore previous, its rows saved) is shown.
    const Bytes gif = readFile(testsupport::testData("gif/suite/gifs/animated_transparent_restoreprev_loop.gif"));
    const auto mirrored = ComposeFrames(gif, 1);
    ASSERT_EQ(mirrored.size(), 4u);
    for (bool onDemand : {false, true}) {
        SCOPED_TRACE(onDemand ? "decoded as painted" : "strip");
        Loaded l(gif, false, onDemand);
        ASSERT_EQ(l.count, 4);
        Surface s0(100, 100);
        l.e.PaintFrame(1, s0.dc());
        l.e.PaintFrame(2, s0.dc());
        // Set by hand, as PaintFrame is called directly here and nothing plays the animation.
        l.e.CurrentFrame = 2;
        ASSERT_TRUE(l.e.SetMirrored(1));
        // Starts by repainting the frame on show, then frame 3, which needs frame 2 undone in
        // mirrored form, and ends with the wrap to frame 1.
        for (int i : {2, 3, 4, 1}) {
            Surface s(100, 100);
            l.e.PaintFrame(i, s.dc());
            EXPECT_EQ(s.argb(), mirrored[size_t(i - 1)].argb) << "frame " << i;
        }
    }
}
