// What the control paints, frame by frame, against the expected frames of
// the suite, plus the strip and canvas decisions and disposal edge cases.
#include "GifTestUtil.h"

#include "TestSupport.h"
#include "anigif/core/Composite.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace giftest;
using namespace anigif;

namespace {

QImage loadExpected(const std::string& name, int n)
{
    QImage img(QString::fromStdString(testsupport::testData("gif/suite/gifs/frames/" + name + "-" +
                                                                  std::to_string(n) + ".png")));
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Our pixel as 0xAARRGGBB, not premultiplied; transparent pixels as 0.
uint32_t ours(const ComposedFrame& f, int x, int y)
{
    uint32_t p = f.argb[size_t(y) * size_t(f.width) + size_t(x)];
    return (p >> 24) == 0 ? 0 : p;
}

uint32_t theirs(const QImage& img, int x, int y)
{
    QRgb p = img.pixel(x, y);
    return qAlpha(p) == 0 ? 0 : p;
}

} // namespace

TEST(Composite, SuiteFramesMatchTheExpectedPictures)
{
    const char* names[] = {
        "animated_loop", "animated_loop_interlaced", "animated_loop_variable_delay", "animated_noloop",
        "animated_transparent_frame_norestore_loop", "animated_transparent_frame_restorebackground_loop",
        "animated_transparent_frame_restoreprev_loop", "animated_transparent_loop",
        "animated_transparent_restoreprev_loop",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto frames = ComposeFrames(readFile(testsupport::testData(std::string("gif/suite/gifs/") + name + ".gif")));
        ASSERT_EQ(frames.size(), 4u);
        for (int n = 0; n < 4; ++n) {
            QImage exp = loadExpected(name, n);
            ASSERT_EQ(exp.width(), frames[size_t(n)].width);
            ASSERT_EQ(exp.height(), frames[size_t(n)].height);
            int bad = 0;
            for (int y = 0; y < exp.height(); ++y)
                for (int x = 0; x < exp.width(); ++x)
                    bad += ours(frames[size_t(n)], x, y) != theirs(exp, x, y);
            EXPECT_EQ(bad, 0) << "frame " << n;
        }
    }
}

TEST(Composite, RestorePreviousOnTheFirstFrameKeepsTheFirstFrame)
{
    // The control reads disposal 3 on the first frame as 0, so frame 1 stays
    // under the later frames; the expected pictures restore it to nothing.
    // Where a later frame covers a pixel both agree; elsewhere we show frame 1.
    const std::string name = "animated_transparent_firstframerestoreprev_loop";
    auto frames = ComposeFrames(readFile(testsupport::testData("gif/suite/gifs/" + name + ".gif")));
    ASSERT_EQ(frames.size(), 4u);
    QImage first = loadExpected(name, 0);
    for (int n = 1; n < 4; ++n) {
        QImage exp = loadExpected(name, n);
        int bad = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                uint32_t want = theirs(exp, x, y) != 0 ? theirs(exp, x, y) : theirs(first, x, y);
                bad += ours(frames[size_t(n)], x, y) != want;
            }
        EXPECT_EQ(bad, 0) << "frame " << n;
    }
}

TEST(Composite, FramesOutsideTheScreenWidenTheExtent)
{
    // The extent is the frames' (300 x 110), not the logical screen's 100 x
    // 100 that the expected pictures are cut to: compare that corner.
    const std::string name = "animated_transparent_loop_frames_out_of_bounds";
    auto frames = ComposeFrames(readFile(testsupport::testData("gif/suite/gifs/" + name + ".gif")));
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].width, 300);
    EXPECT_EQ(frames[0].height, 110);
    for (int n = 0; n < 4; ++n) {
        QImage exp = loadExpected(name, n);
        int bad = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                bad += ours(frames[size_t(n)], x, y) != theirs(exp, x, y);
        EXPECT_EQ(bad, 0) << "frame " << n;
    }
}

namespace {

struct Loaded {
    HeadlessHost host;
    AniGifEngine e{host};
    explicit Loaded(const Bytes& gif, bool design = false)
    {
        e.Stretch = 4;
        e.DelayAnimation = 0;
        e.GifBuffer = gif;
        designMode = design;
        count = e.LoadGIFBuffer();
    }
    bool designMode;
    int count;
};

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
    // Afterwards the canvas and mask are as before it.
    std::vector<uint8_t> maskAfter2(l.e.Mask()->bits(), l.e.Mask()->bits() + l.e.Mask()->byteSize());
    EXPECT_EQ(maskAfter2, maskAfter1);
    l.e.PaintFrame(3, s3.dc());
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
    // The strip, the decoder's buffer of the largest frame, the canvas and
    // mask, and the host's surfaces together stay within 256 MB; a canvas
    // that does not fit is left out and its frames painted from the strip.
    struct Case {
        const char* what;
        int gw, gh;
        std::vector<NoPixelFrame> frames;
        int surfaceW, surfaceH;   // the host's inner size
        int count;
        bool canvas;
    } cases[] = {
        {"three frames 20000 x 5000: 300 MB of strip", 20000, 5000,
         {{0, 0, 20000, 5000, 1}, {0, 0, 20000, 5000, 1}, {0, 0, 20000, 5000, 1}}, 100, 100, 0, false},
        {"one 16384 x 16384 frame: 256 MB of strip and as much to decode", 16384, 16384,
         {{0, 0, 16384, 16384, 1}}, 100, 100, 0, false},
        {"two 9000 x 9000 frames: strip and buffer fit, the canvas does not", 9000, 9000,
         {{0, 0, 9000, 9000, 1}, {0, 0, 9000, 9000, 1}}, 100, 100, 2, false},
        {"two pixels on a 12000 x 8000 extent: the canvas alone is over the cap", 12000, 8000,
         {{0, 0, 1, 1, 3}, {11999, 7999, 1, 1, 3}}, 100, 100, 2, false},
        {"4000 x 4000 frames: strip, buffer and canvas fit", 4000, 4000,
         {{0, 0, 4000, 4000, 1}, {0, 0, 4000, 4000, 1}}, 100, 100, 2, true},
        {"the same painted on 5000 x 5000 surfaces", 4000, 4000,
         {{0, 0, 4000, 4000, 1}, {0, 0, 4000, 4000, 1}}, 5000, 5000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes b = noPixelGif(c.gw, c.gh, c.frames);
        ASSERT_LT(b.size(), 100u);
        HeadlessHost host;
        host.width = c.surfaceW;
        host.height = c.surfaceH;
        AniGifEngine e(host);
        e.Stretch = 4;
        e.DelayAnimation = 0;
        e.GifBuffer = b;
        EXPECT_EQ(e.LoadGIFBuffer(), c.count);
        EXPECT_EQ(e.Canvas() != nullptr, c.canvas);
        if (c.count == 0) {
            EXPECT_TRUE(e.GifBuffer.empty());
            EXPECT_EQ(e.CurrentFrame, 0);
            EXPECT_FALSE(e.FrameStrip());
            continue;
        }
        EXPECT_FALSE(e.Mask() && !e.Canvas());
        // Every frame paints, from the strip when there is no canvas.
        Surface s(c.surfaceW, c.surfaceH);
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
        Loaded l(gif);
        ASSERT_EQ(l.count, 4);
        ASSERT_TRUE(l.e.Canvas());
        // Painted: 3 (1 and 2 never), 4, 2 (after a wrap that skipped 1).
        for (int frame : {3, 4, 2}) {
            Surface s(100, 100);
            l.e.PaintFrame(frame, s.dc());
            EXPECT_EQ(s.argb(), inOrder[size_t(frame - 1)].argb) << "frame " << frame;
        }
    }
}

TEST(Composite, TruncatedLastFrameIsClippedNotOverread)
{
    Bytes b = header(8, 8, 2);
    image(b, 0, 0, 8, 8, solid(8, 8, 1));
    Bytes px(64);
    for (size_t i = 0; i < 64; ++i)
        px[i] = uint8_t(i % 4);
    image(b, 0, 0, 8, 8, px);
    b.resize(b.size() - 8);
    auto frames = ComposeFrames(b);
    ASSERT_EQ(frames.size(), 2u);
}

TEST(Composite, MirroredFramesFlipPixelsAndPositions)
{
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
    EXPECT_EQ(e.Frame(2).Left, 70);
}

TEST(Composite, StraightToPixelsMatchesBlackAndWhitePair)
{
    int direct = 0, files = 0;
    for (const std::string& path : allGifFiles()) {
        const Bytes gif = readFile(path);
        HeadlessHost probe;
        AniGifEngine e(probe);
        e.GifBuffer = gif;
        if (e.LoadGIFBuffer() == 0)
            continue;
        ++files;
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
                direct += straight[i].straight;
            }
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_GT(direct, 1000);   // the corpus reaches the straight path
}
