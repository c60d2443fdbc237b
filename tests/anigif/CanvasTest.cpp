// The canvas and its mask: when a load makes them, disposal on them, the
// load's one budget, and frames composed over the ones no paint reached.
#include "LoadedEngine.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace giftest;
using namespace anigif;

namespace {

// Frame 1 opaque; frames 2 and 3 see-through squares that restore to the
// background, over frame 1 and over each other: on a canvas with a mask.
Bytes transparentRestoreBackground()
{
    Bytes b = header(12, 8, 2);
    gce(b, 1, 10);
    Bytes f1(96);
    for (size_t i = 0; i < f1.size(); ++i)
        f1[i] = uint8_t(1 + (i / 12 + i % 12) % 3);
    image(b, 0, 0, 12, 8, f1);
    for (int k = 0; k < 2; ++k) {
        gce(b, 2, 10, true, 0);
        Bytes sq(36, 0);
        for (size_t i = 0; i < sq.size(); ++i)
            if ((i / 6 + i % 6 + size_t(k)) % 2)
                sq[i] = uint8_t(3 - k);
        image(b, 2 + 3 * k, 1 + k, 6, 6, sq);
    }
    trailer(b);
    return b;
}

} // namespace

TEST(Composite, CanvasAndMaskDecisions)
{
    struct Case {
        const char* what;
        std::vector<int> disposals;
        std::vector<bool> transparent;
        bool smallFirst;
        bool canvas, mask;
    } cases[] = {
        {"one frame", {0}, {true}, false, false, false},
        {"all disposal 2, transparent", {2, 2}, {true, true}, false, false, false},
        {"one disposal 3", {0, 3}, {false, false}, false, true, true},
        {"first transparent", {0, 1}, {true, false}, false, true, true},
        {"later transparent, small first", {0, 1}, {false, true}, true, true, true},
        {"opaque, small first", {0, 1}, {false, false}, true, true, false},
        {"opaque, full first", {1, 0}, {false, false}, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = header(8, 8, 2);
        for (size_t i = 0; i < c.disposals.size(); ++i) {
            gce(b, c.disposals[i], 5, c.transparent[i], 1);
            int s = (i == 0 && c.smallFirst) ? 4 : 8;
            image(b, 0, 0, s, s, solid(s, s, uint8_t(i)));
        }
        trailer(b);
        Loaded l(b);
        ASSERT_EQ(l.count, int(c.disposals.size()));
        EXPECT_EQ(l.e.Canvas() != nullptr, c.canvas);
        EXPECT_EQ(l.e.Mask() != nullptr, c.mask);
        ASSERT_TRUE(l.e.FrameStrip());
        EXPECT_EQ(l.e.FrameStrip()->width(), c.disposals.size() == 1 ? 8 : (c.smallFirst ? 12 : 16));
    }
}

TEST(Composite, DisposalThreeRestoresMaskBytesOnlyUnderTheFrame)
{
    // Frame 2 at left 5 (not a multiple of 8), restore-previous, over a
    // transparent frame 1 whose right half is see-through.
    Bytes b = header(24, 2, 2);
    Bytes f1(48);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 24; ++x)
            f1[size_t(y * 24 + x)] = x < 12 ? 2 : 1;
    gce(b, 1, 5, true, 1);
    image(b, 0, 0, 24, 2, f1);
    gce(b, 3, 5);
    image(b, 5, 0, 14, 2, solid(14, 2, 3));
    gce(b, 1, 5, true, 1);
    image(b, 0, 0, 1, 1, Bytes{1});
    trailer(b);
    Loaded l(b);
    ASSERT_EQ(l.count, 3);
    ASSERT_TRUE(l.e.Mask());
    Surface s1(24, 2), s2(24, 2), s3(24, 2);
    l.e.PaintFrame(1, s1.dc());
    std::vector<uint8_t> maskAfter1(l.e.Mask()->bits(), l.e.Mask()->bits() + l.e.Mask()->byteSize());
    l.e.PaintFrame(2, s2.dc());
    // Shown whole: opaque colour 3 over columns 5..18.
    auto px2 = s2.argb();
    EXPECT_EQ(px2[5] >> 24, 255u);
    EXPECT_EQ(px2[18] >> 24, 255u);
    EXPECT_EQ(px2[19], 0u);
    // Once it is left, the canvas and mask are as before it (frame 3 is a
    // see-through pixel, which changes neither).
    l.e.PaintFrame(3, s3.dc());
    std::vector<uint8_t> maskAfter3(l.e.Mask()->bits(), l.e.Mask()->bits() + l.e.Mask()->byteSize());
    EXPECT_EQ(maskAfter3, maskAfter1);
    EXPECT_EQ(s3.argb(), s1.argb());
}

TEST(Composite, DisposalTwoLeavesItsRectangleTransparent)
{
    Bytes b = header(4, 1, 2);
    gce(b, 1, 5);
    image(b, 0, 0, 4, 1, solid(4, 1, 2));
    gce(b, 2, 5);
    image(b, 1, 0, 2, 1, solid(2, 1, 3));
    gce(b, 1, 5, true, 0);
    image(b, 0, 0, 1, 1, Bytes{0});
    trailer(b);
    Loaded l(b);
    ASSERT_EQ(l.count, 3);
    Surface s(4, 1);
    l.e.PaintFrame(1, s.dc());
    Surface s2(4, 1);
    l.e.PaintFrame(2, s2.dc());
    Surface s3(4, 1);
    l.e.PaintFrame(3, s3.dc());
    auto px = s3.argb();
    EXPECT_EQ(px[0] >> 24, 255u);
    EXPECT_EQ(px[1], 0u);
    EXPECT_EQ(px[2], 0u);
    EXPECT_EQ(px[3] >> 24, 255u);
}

TEST(Composite, OpaqueFramesOfOneSlotLoadThePaletteOnce)
{
    Bytes b = header(2, 1, 2);
    image(b, 0, 0, 2, 1, Bytes{1, 2});
    image(b, 0, 0, 2, 1, Bytes{2, 1});
    trailer(b);
    Loaded l(b);
    ASSERT_EQ(l.count, 2);
    Surface s(2, 1);
    l.e.PaintFrame(1, s.dc());
    EXPECT_EQ(l.e.StripPaletteSlot(), 0);
    EXPECT_FALSE(l.e.PaintFrame(0, s.dc()));
}

TEST(Composite, ZeroSizedAndEmptyExtents)
{
    // A GIF whose only frame has no width: the extent is empty and the load fails.
    Bytes zero = header(4, 4, 2);
    image(zero, 3, 0, 0, 4, Bytes{});
    trailer(zero);
    EXPECT_EQ(Loaded(zero).count, 0);
    // A zero-height frame among others is skipped in painting and disposal.
    Bytes mixed = header(4, 4, 2);
    gce(mixed, 1, 5);
    image(mixed, 0, 0, 4, 4, solid(4, 4, 1));
    gce(mixed, 3, 5);
    image(mixed, 2, 2, 2, 0, Bytes{});
    trailer(mixed);
    auto frames = ComposeFrames(mixed);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].argb, frames[0].argb);
}

TEST(Composite, AStripWiderThanASixteenBitSideLoadsEveryFrame)
{
    // Three frames 20000 wide: a strip of 60000 columns in 60 KB.
    Bytes b = header(20000, 1, 2);
    for (int i = 0; i < 3; ++i)
        image(b, 0, 0, 20000, 1, solid(20000, 1, uint8_t(i + 1)));
    trailer(b);
    Loaded l(b);
    ASSERT_EQ(l.count, 3);
    ASSERT_TRUE(l.e.FrameStrip());
    EXPECT_EQ(l.e.FrameStrip()->width(), 60000);
    const uint8_t* row = l.e.FrameStrip()->row(0);
    for (int i = 0; i < 3; ++i)
        for (int x : {0, 12345, 19999})
            EXPECT_EQ(row[20000 * i + x], i + 1) << "frame " << i + 1 << " column " << x;
}

TEST(Composite, TheLoadKeepsAllItHoldsWithinOneBudget)
{
    // Files of a few dozen bytes whose frames ask for huge bitmaps; their
    // pixels are never decoded (each frame is a clear and an end code).
    // The frames (a strip of up to 64 MB, else the GIF bytes and one frame
    // decoded at a time), the decoder's buffer of the largest frame, the
    // canvas and mask, and the host's surfaces together stay within 256 MB.
    // A canvas is left out only where no frame needs it; past the budget
    // frame 1 is shown alone and the load says why.
    const NoPixelFrame full4000{0, 0, 4000, 4000, 1};
    struct Case {
        const char* what;
        int gw, gh;
        std::vector<NoPixelFrame> frames;
        int surfaceW, surfaceH;   // the host's inner size
        int count;
        bool canvas, onDemand;
    } cases[] = {
        {"three frames 20000 x 5000: 300 MB of strip, decoded as painted, no canvas needed", 20000, 5000,
         {{0, 0, 20000, 5000, 1}, {0, 0, 20000, 5000, 1}, {0, 0, 20000, 5000, 1}}, 100, 100, 3, false, true},
        {"one 16384 x 16384 frame: 256 MB of strip and as much to decode", 16384, 16384,
         {{0, 0, 16384, 16384, 1}}, 100, 100, 0, false, false},
        {"two 9000 x 9000 frames: the canvas does not fit, and they cover it", 9000, 9000,
         {{0, 0, 9000, 9000, 1}, {0, 0, 9000, 9000, 1}}, 100, 100, 2, false, true},
        {"two pixels on a 12000 x 8000 extent: the canvas alone is over the cap", 12000, 8000,
         {{0, 0, 1, 1, 3}, {11999, 7999, 1, 1, 3}}, 100, 100, 1, false, false},
        {"4000 x 4000 frames: strip, buffer and canvas fit", 4000, 4000, {full4000, full4000}, 100, 100, 2, true,
         false},
        {"five of them: 80 MB of strip, decoded as painted, with the canvas", 4000, 4000,
         {full4000, full4000, full4000, full4000, full4000}, 100, 100, 5, true, true},
        {"two of them painted on 7600 x 7600 surfaces", 4000, 4000, {full4000, full4000}, 7600, 7600, 0, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes b = noPixelGif(c.gw, c.gh, c.frames);
        ASSERT_LT(b.size(), 200u);
        HeadlessHost host;
        host.width = c.surfaceW;
        host.height = c.surfaceH;
        AniGifEngine e(host);
        e.Stretch = 4;
        e.DelayAnimation = 0;
        e.GifBuffer = b;
        EXPECT_EQ(e.LoadGIFBuffer(), c.count);
        EXPECT_EQ(e.Canvas() != nullptr, c.canvas);
        EXPECT_EQ(e.FramesOnDemand(), c.onDemand);
        // Whole, or the report says why not.
        EXPECT_EQ(e.LoadReport().empty(), c.count == int(c.frames.size())) << e.LoadReport();
        if (c.count == 0) {
            EXPECT_TRUE(e.GifBuffer.empty());
            EXPECT_EQ(e.CurrentFrame, 0);
            EXPECT_FALSE(e.FrameStrip());
            continue;
        }
        EXPECT_EQ(e.FrameTotal, c.count);
        EXPECT_GT(e.HeldBytes(), 0);
        EXPECT_LE(e.HeldBytes(), kMaxBitmapBytes);
        EXPECT_FALSE(e.Mask() && !e.Canvas());
        // Every frame paints.
        Surface s(std::min(c.surfaceW, 100), std::min(c.surfaceH, 100));
        for (int i = 1; i <= c.count; ++i)
            EXPECT_TRUE(e.PaintFrame(i, s.dc()));
    }
}

TEST(Composite, AFrameStandsOnTheFramesNoPaintReached)
{
    // A control that plays on while nothing paints it (hidden, or its paint
    // still to come) shows each frame on the frames before it, as in order.
    for (const char* name : {"animated_transparent_frame_norestore_loop", "animated_transparent_restoreprev_loop",
                             "animated_transparent_frame_restorebackground_loop"}) {
        SCOPED_TRACE(name);
        const Bytes gif = readFile(testsupport::testData(std::string("gif/suite/gifs/") + name + ".gif"));
        const auto inOrder = ComposeFrames(gif);
        ASSERT_EQ(inOrder.size(), 4u);
        // Frames held in the strip, and decoded as painted (where a frame
        // passed over that disposes of itself is not decoded at all).
        for (bool onDemand : {false, true}) {
            SCOPED_TRACE(onDemand);
            Loaded l(gif, false, onDemand);
            ASSERT_EQ(l.count, 4);
            ASSERT_TRUE(l.e.Canvas());
            ASSERT_EQ(l.e.FramesOnDemand(), onDemand);
            // Painted: 3 (1 and 2 never), 4, 2 (after a wrap that skipped
            // 1), 4 (3 skipped), 1, 4 (2 and 3 skipped).
            for (int frame : {3, 4, 2, 4, 1, 4}) {
                Surface s(100, 100);
                l.e.PaintFrame(frame, s.dc());
                EXPECT_EQ(s.argb(), inOrder[size_t(frame - 1)].argb) << "frame " << frame;
            }
        }
    }
}

TEST(Composite, ARepaintOfAFrameGivesTheSamePicture)
{
    struct File {
        const char* what;
        Bytes gif;
    } files[] = {
        {"restore to background",
         readFile(testsupport::testData("gif/suite/gifs/animated_transparent_frame_restorebackground_loop.gif"))},
        {"restore previous", readFile(testsupport::testData("gif/suite/gifs/animated_transparent_restoreprev_loop.gif"))},
        {"see-through squares restored to the background", transparentRestoreBackground()},
    };
    for (const File& f : files)
        for (bool onDemand : {false, true}) {
            SCOPED_TRACE(std::string(f.what) + (onDemand ? ", decoded as painted" : ""));
            const auto inOrder = ComposeFrames(f.gif);
            Loaded l(f.gif, false, onDemand);
            ASSERT_EQ(l.count, int(inOrder.size()));
            ASSERT_TRUE(l.e.Canvas());
            ASSERT_EQ(l.e.FramesOnDemand(), onDemand);
            for (int i = 1; i <= l.count; ++i)
                for (int paint = 0; paint < 3; ++paint) {
                    Surface s(l.e.GifWidth(), l.e.GifHeight());
                    l.e.PaintFrame(i, s.dc());
                    EXPECT_EQ(s.argb(), inOrder[size_t(i - 1)].argb) << "frame " << i << " paint " << paint;
                }
        }
}
