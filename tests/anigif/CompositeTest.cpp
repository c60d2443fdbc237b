// What the control paints, frame by frame, against the expected frames of
// the suite and Pillow's reading of edge cases; frames decoded as painted
// against the strip.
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
