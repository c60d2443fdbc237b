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
    explicit Loaded(const Bytes& gif, bool design = false, bool onDemand = false)
    {
        e.Stretch = 4;
        e.DelayAnimation = 0;
        if (onDemand)
            e.StripLimit = 0;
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

TEST(Composite, TransparentAndOpaqueIndicesPastTheTable)
{
    // A transparent index at or past the table's size is transparent, as
    // Pillow reads it; an opaque one maps to entry 0, as past a local table.
    auto pixels = [](int n, std::initializer_list<int> values) {
        Bytes px = Bytes(size_t(n), 0);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = uint8_t(*(values.begin() + i % values.size()));
        return px;
    };
    struct Case {
        const char* what;
        Bytes gif;
        bool pillow;   // compare with Pillow; else with the colours below
        std::vector<uint32_t> want;   // of the last frame, 0 for transparent
    };
    std::vector<Case> cases;
    {
        Bytes b = header(11, 11, 4);   // 16 colours, transparent 16
        gce(b, 0, 10, true, 16);
        image(b, 0, 0, 11, 11, pixels(121, {16, 3, 16, 15, 0, 16, 7}));
        trailer(b);
        cases.push_back({"16 colours, transparent index 16", b, true, {}});
    }
    {
        Bytes b = header(11, 11, 1);   // 2 colours, transparent 2
        gce(b, 0, 10, true, 2);
        image(b, 0, 0, 11, 11, pixels(121, {2, 2, 1, 2, 0}));
        trailer(b);
        cases.push_back({"2 colours, transparent index 2", b, true, {}});
    }
    {
        // Frame 2 over frame 1 on a canvas, with a local table of 4 and
        // transparent index 7.
        Bytes b = header(6, 2, 2);
        gce(b, 1, 10);
        image(b, 0, 0, 6, 2, pixels(12, {1, 2, 3}));
        gce(b, 1, 10, true, 7);
        image(b, 1, 0, 4, 2, pixels(8, {7, 0, 7, 3}), 2);
        trailer(b);
        cases.push_back({"local table of 4, transparent index 7, over frame 1", b, true, {}});
    }
    {
        // Frame 1 loads a full local table; frame 2's index 5 is past the
        // global table of 4: entry 0's colour, not frame 1's entry 5.
        Bytes b = header(2, 1, 2);
        image(b, 0, 0, 2, 1, Bytes{5, 5}, 8);
        image(b, 0, 0, 2, 1, Bytes{5, 1});
        trailer(b);
        cases.push_back({"opaque index past a global table of 4", b, false, {0xFF000000u, 0xFF010203u}});
    }
    for (const Case& c : cases)
        for (bool onDemand : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (onDemand ? ", decoded as painted" : ""));
            ComposeOptions o;
            o.onDemand = onDemand;
            const auto ourFrames = ComposeFrames(c.gif, o);
            ASSERT_FALSE(ourFrames.empty());
            const ComposedFrame& last = ourFrames.back();
            std::vector<uint32_t> want = c.want;
            if (c.pillow) {
                const PillowFrames p = pillowFrames(c.gif);
                ASSERT_EQ(p.frames.size(), ourFrames.size());
                ASSERT_EQ(p.width, last.width);
                ASSERT_EQ(p.height, last.height);
                want = p.frames.back();
            }
            ASSERT_EQ(want.size(), size_t(last.width) * size_t(last.height));
            int transparent = 0;
            for (int y = 0; y < last.height; ++y)
                for (int x = 0; x < last.width; ++x) {
                    const uint32_t w = want[size_t(y * last.width + x)];
                    transparent += (w >> 24) == 0;
                    EXPECT_EQ(ours(last, x, y), (w >> 24) == 0 ? 0u : w) << x << "," << y;
                }
            if (c.pillow && ourFrames.size() == 1) {
                EXPECT_GT(transparent, 0);
            }
        }
}

TEST(Composite, FramesDecodedAsPaintedMatchTheStrip)
{
    // Every GIF of the repository, plain and mirrored both ways.
    int files = 0;
    for (const std::string& path : allGifFiles()) {
        const Bytes gif = readFile(path);
        for (int mirror : {0, 3}) {
            ComposeOptions strip, onDemand;
            strip.mirror = onDemand.mirror = mirror;
            onDemand.onDemand = true;
            const auto a = ComposeFrames(gif, strip), b = ComposeFrames(gif, onDemand);
            ASSERT_EQ(a.size(), b.size()) << path;
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ(a[i].argb, b[i].argb) << path << " frame " << i + 1 << " mirror " << mirror;
            files += mirror == 0 && !a.empty();
        }
    }
    EXPECT_GT(files, 100);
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
        l.e.CurrentFrame = 2;
        ASSERT_TRUE(l.e.SetMirrored(1));
        for (int i : {2, 3, 4, 1}) {
            Surface s(100, 100);
            l.e.PaintFrame(i, s.dc());
            EXPECT_EQ(s.argb(), mirrored[size_t(i - 1)].argb) << "frame " << i;
        }
    }
}
