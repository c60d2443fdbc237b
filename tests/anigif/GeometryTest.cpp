// Stretch modes' scale factors and sizes, mirror modes, design mode.
#include "GifTestUtil.h"

#include "anigif/core/Composite.h"
#include "anigif/ucAniGIF.h"

#include <gtest/gtest.h>

using namespace giftest;
using namespace anigif;

namespace {

// Every frame covers the whole w x h extent and frame i is filled with colour i % 4, so five
// frames hold 0, 1, 2, 3, 0.
Bytes extentGif(int w, int h, int frames = 1)
{
    Bytes b = header(w, h, 2);
    for (int i = 0; i < frames; ++i)
        image(b, 0, 0, w, h, solid(w, h, uint8_t(i % 4)));
    trailer(b);
    return b;
}

} // namespace

TEST(Geometry, ComputeStretchModes)
{
    // Columns are mode, GIF extent, control size, then the expected factors and size. Mode 3 only
    // shrinks: 100 x 100 in 300 x 50 takes the smaller ratio, 0.5, on both axes, while 300 x 300
    // leaves it at 1. Mode 1 also enlarges: 3 x 1 in 100 x 100 scales by 100 / 3, and the height
    // 33.3 becomes 33.
    struct Case { int mode, ew, eh, cw, ch; float sx, sy; int w, h; } cases[] = {
        {1, 100, 100, 200, 100, 1.0f, 1.0f, 100, 100},
        {3, 100, 100, 300, 300, 1.0f, 1.0f, 100, 100},
        {3, 100, 100, 300, 50, 0.5f, 0.5f, 50, 50},
        {2, 100, 100, 200, 50, 2.0f, 0.5f, 200, 50},
        {0, 100, 100, 300, 300, 1.0f, 1.0f, 100, 100},
        {0, 100, 100, 50, 60, 1.0f, 1.0f, 50, 60},
        {4, 100, 100, 7, 9, 1.0f, 1.0f, 100, 100},
        {1, 3, 1, 100, 100, float(100.0 / 3.0), float(100.0 / 3.0), 100, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.cw) + "x" + std::to_string(c.ch));
        HeadlessHost host;
        host.width = c.cw;
        host.height = c.ch;
        AniGifEngine e(host);
        e.Stretch = c.mode;
        e.GifBuffer = extentGif(c.ew, c.eh);
        ASSERT_EQ(e.LoadGIFBuffer(), 1);
        // Both go in as the control's size and come back as the size to show, so they must be
        // reset for each case.
        int32_t w = c.cw, h = c.ch;
        e.ComputeStretch(w, h);
        EXPECT_EQ(e.ScaleFactorX, c.sx);
        EXPECT_EQ(e.ScaleFactorY, c.sy);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST(Geometry, MirrorModeChangesFlipOnlyTheAxesThatDiffer)
{
    // One frame 20 wide at left 10 of an extent 100 x 10, top 2 of height 4.
    Bytes b = header(100, 10, 2);
    image(b, 0, 0, 100, 10, solid(100, 10, 0));
    Bytes px(80, 1);
    px[0] = 2;
    image(b, 10, 2, 20, 4, px);
    trailer(b);
    HeadlessHost host;
    AniGifEngine e(host);
    e.DelayAnimation = 0;
    e.GifBuffer = b;
    ASSERT_EQ(e.LoadGIFBuffer(), 2);
    // Horizontally the left edge becomes 100 - 10 - 20 = 70, vertically the top becomes 10 - 2 - 4
    // = 4. The step from 3 to 0 has to flip both axes back, the others just one.
    struct Step { int mode, left, top; } steps[] = {{1, 70, 2}, {3, 70, 4}, {0, 10, 2}, {2, 10, 4}};
    for (const auto& s : steps) {
        ASSERT_TRUE(e.SetMirrored(s.mode));
        EXPECT_EQ(e.Frame(2).Left, s.left) << s.mode;
        EXPECT_EQ(e.Frame(2).Top, s.top) << s.mode;
    }
    EXPECT_FALSE(e.SetMirrored(2));   // same value: no change
    // The marked pixel (frame's top-left) is now bottom-left of the band.
    const Bitmap* strip = e.FrameStrip();
    // Frames lie side by side in the strip, so a pixel of frame 2 is found at its column plus
    // BlockStart.
    int32_t off = e.Frame(2).BlockStart;
    EXPECT_EQ(strip->row(3)[off], 2);
    EXPECT_EQ(strip->row(0)[off], 1);
}

TEST(Geometry, DesignModeBuildsFrameOneOnlyAndKeepsTheBytes)
{
    struct DesignHost : HeadlessHost {
        bool UserMode() const override { return false; }
    } host;
    AniGifEngine e(host);
    e.GifBuffer = extentGif(8, 8, 5);
    // The count is still 5 although the strip is only one frame, 8 pixels, wide.
    ASSERT_EQ(e.LoadGIFBuffer(), 5);
    EXPECT_EQ(e.FrameStrip()->width(), 8);
    EXPECT_FALSE(e.GifBuffer.empty());
    EXPECT_EQ(e.Canvas(), nullptr);
    e.SetAction(4);
    EXPECT_EQ(e.Action, 0);
    EXPECT_EQ(e.CurrentFrame, 1);
}

TEST(Geometry, SecondStartKeepsTheRunningInterval)
{
    platform::TestClock clock;
    ucAniGIF c(clock);
    c.setStretch(4);
    c.setDelayAnimation(0);
    c.show();
    Bytes b = header(2, 2, 2);
    for (int i = 0; i < 2; ++i) {
        gce(b, 1, 10);
        image(b, 0, 0, 2, 2, solid(2, 2, uint8_t(i)));
    }
    trailer(b);
    ASSERT_TRUE(c.LoadAnimatedGIF_Array(b));
    // The delay of 10 hundredths is 100 ms. Had setAction(1) restarted the timer at 60 ms, frame 1
    // would still be showing after the next 40 ms.
    clock.advance(60);
    c.setAction(1);
    c.setMinFrameDelay(500);   // the running timer keeps its interval
    clock.advance(40);
    EXPECT_EQ(c.CurrentFrame(), 2);
}

TEST(Geometry, LoadDuringAPendingBuildStillMirrorsFrameOne)
{
    // The marker "frame 1 already mirrored" of a dropped pending build must
    // not leave the next GIF's frame 1 unmirrored.
    Bytes b = header(4, 1, 2);
    image(b, 0, 0, 4, 1, Bytes{1, 2, 3, 0});
    image(b, 0, 0, 4, 1, Bytes{0, 0, 0, 0});
    trailer(b);
    HeadlessHost host;
    AniGifEngine e(host);
    e.Mirrored = 1;
    e.GifBuffer = b;
    ASSERT_EQ(e.LoadGIFBuffer(), 2);
    ASSERT_TRUE(e.BuildPending());
    e.GifBuffer = b;
    ASSERT_EQ(e.LoadGIFBuffer(), 2);
    e.OnTimer();   // the 20 ms pass
    EXPECT_FALSE(e.BuildPending());
    EXPECT_EQ(e.Mirrored, 1);
    // Mirrored once, 1, 2, 3, 0 reads 0, 3, 2, 1. No flip, or two, would leave 1 in the first
    // column.
    const uint8_t* row = e.FrameStrip()->row(0);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], 3);
    EXPECT_EQ(row[3], 1);
}
