// The two controls as widgets on the virtual clock: what they paint, on a
// shown window.
#include "ControlFixture.h"

#include "TestSupport.h"
#include "anigif/core/Composite.h"

#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

using namespace giftest;
using namespace anigif;

TEST(AniGifControl, TransparentPixelsShowTheParent)
{
    OnWindow<ucAniGIF> w({20, 10}, {2, 1, 4, 4}, 4, true);
    Bytes b = header(4, 2, 2);
    gce(b, 1, 10, true, 0);
    image(b, 0, 0, 4, 2, Bytes{0, 1, 2, 3, 3, 2, 1, 0});
    trailer(b);
    ASSERT_TRUE(w.c.LoadAnimatedGIF_Array(b));
    w.show();
    QImage shot = w.window.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(2, 1)), QColor(200, 0, 0));   // index 0: see-through
    EXPECT_EQ(QColor(shot.pixel(3, 1)), QColor(1, 2, 3));     // colour 1 of the table
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(3, 6, 9));
    EXPECT_EQ(QColor(shot.pixel(10, 5)), QColor(200, 0, 0));  // outside the control
}

TEST(AniGifControl, EveryRepaintRunsThePaintStepAndItsLastFrameRule)
{
    OnWindow<ucAniGIF> w({20, 20}, {0, 0, 4, 4}, 4);
    // Named apart, not bound: a lambda may not capture a structured binding on every compiler.
    [[maybe_unused]] auto& clock = w.clock;
    [[maybe_unused]] auto& window = w.window;
    auto& c = w.c;
    std::vector<int> over;
    c.reportOver = [&](int32_t f) { over.push_back(f); };
    // Not opaque, and over the control: its repaints reach the control too.
    QWidget sibling(&window);
    sibling.setGeometry(2, 2, 10, 10);
    w.show(0);
    c.setDelayAnimation(0);
    ASSERT_TRUE(c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    clock.advance(100);
    clock.advance(100);
    ASSERT_EQ(c.CurrentFrame(), 3);
    const QImage last = c.grab().toImage();
    over.clear();
    sibling.repaint();
    sibling.repaint();
    EXPECT_EQ(over, (std::vector<int>{3, 3}));   // a repaint it did not ask for too
    EXPECT_EQ(c.grab().toImage(), last);
    clock.advance(100);
    ASSERT_EQ(c.CurrentFrame(), 1);
    EXPECT_NE(c.grab().toImage(), last);
}

TEST(AniGifControl, TheVariantShowsNothingAtTheRepaintAfterItClearedItself)
{
    OnWindow<ucAniGIF1> w({20, 20}, {0, 0, 4, 4}, 4, true);
    [[maybe_unused]] auto& clock = w.clock;
    [[maybe_unused]] auto& window = w.window;
    auto& c = w.c;
    std::vector<int> over;
    c.reportOver = [&](int32_t f) { over.push_back(f); };
    w.show(5);
    c.setDelayAnimation(0);
    ASSERT_TRUE(c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    over.clear();   // the first paints, of a control with nothing loaded
    clock.advance(100);
    ASSERT_EQ(c.CurrentFrame(), 2);
    EXPECT_NE(QColor(window.grab().toImage().pixel(1, 1)), QColor(200, 0, 0));
    clock.advance(100);   // the last frame's paint clears the control
    ASSERT_EQ(c.CurrentFrame(), 0);
    EXPECT_EQ(over, std::vector<int>{0});
    // Any repaint from now on shows the table under it, and reports nothing:
    // the frame shown (none) is not the last one.
    for (int i = 0; i < 2; ++i) {
        const QImage shot = window.grab().toImage();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(QColor(shot.pixel(x, y)), QColor(200, 0, 0)) << x << "," << y;
    }
    EXPECT_EQ(over, std::vector<int>{0});
}

namespace {

// A control that keeps, after each paint, the frame it painted and the
// picture that paint composed.
template <class C>
struct Recording : C {
    using C::C;
    struct Paint {
        int frame;
        QImage picture;
        QRect area;
    };
    std::vector<Paint> paints;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        const int frame = this->CurrentFrame();
        C::paintEvent(e);
        paints.push_back({frame, this->shownPicture().copy(), this->shownArea()});
    }
};

bool samePixels(const QImage& shown, const ComposedFrame& want)
{
    if (shown.width() != want.width || shown.height() != want.height)
        return false;
    for (int y = 0; y < want.height; ++y)
        if (!std::equal(want.argb.begin() + ptrdiff_t(y) * want.width, want.argb.begin() + ptrdiff_t(y + 1) * want.width,
                        reinterpret_cast<const uint32_t*>(shown.constScanLine(y))))
            return false;
    return true;
}

// Each Stretch with a control size that the load keeps, so that no resize
// repaints the control for the load.
struct KeptSize {
    int stretch, w, h;
};
constexpr KeptSize kKeptSizes[] = {{0, 100, 100}, {1, 50, 50}, {2, 120, 80}, {3, 100, 100}, {4, 100, 100}};

// Optimised GIFs: later frames are small patches over frame 1, opaque on a
// canvas alone, and with transparency and each disposal on a canvas with
// its mask.
struct Suite {
    const char* name;
    bool mask;
};
constexpr Suite kOptimised[] = {{"animated_loop", false},
                                {"animated_transparent_frame_norestore_loop", true},
                                {"animated_transparent_restoreprev_loop", true},
                                {"animated_transparent_frame_restorebackground_loop", true}};

template <class C>
void expectEveryLoadShowsFrameOneFirst(bool once)
{
    for (const Suite& g : kOptimised) {
        const Bytes gif = readFile(testsupport::testData(std::string("gif/suite/gifs/") + g.name + ".gif"));
        for (const KeptSize& k : kKeptSizes) {
            SCOPED_TRACE(std::string(g.name) + " stretch " + std::to_string(k.stretch));
            const auto want = ComposeFrames(gif, {0, k.stretch, k.w, k.h, true});
            ASSERT_EQ(want.size(), 4u);
            OnWindow<Recording<C>> w({200, 200}, {0, 0, k.w, k.h}, k.stretch);
            auto& c = w.c;
            auto& clock = w.clock;
            w.show();
            // Loaded twice: into a fresh control, and over the same GIF in play.
            for (int load = 0; load < 2; ++load) {
                SCOPED_TRACE(load);
                c.paints.clear();
                ASSERT_TRUE(c.LoadAnimatedGIF_Array(gif));
                ASSERT_EQ(c.size(), QSize(k.w, k.h));
                ASSERT_TRUE(c.engine().Canvas());
                EXPECT_EQ(c.engine().Mask() != nullptr, g.mask);
                for (int t = 0; t < (once ? 50 : 80); ++t)
                    clock.advance(100);   // frames of 1 s: the first pass, then the second
                ASSERT_FALSE(c.paints.empty());
                EXPECT_EQ(c.paints[0].frame, 1) << "the first paint after the load";
                std::vector<int> shown;
                for (const auto& p : c.paints) {
                    if (p.frame == 0)
                        continue;   // the variant, cleared after its last frame
                    if (shown.empty() || shown.back() != p.frame)
                        shown.push_back(p.frame);
                    EXPECT_EQ(p.area, QRect(0, 0, k.w, k.h));
                    EXPECT_TRUE(samePixels(p.picture, want[size_t(p.frame - 1)])) << "frame " << p.frame;
                }
                const std::vector<int> onePass = {1, 2, 3, 4};
                std::vector<int> twoPasses = {1, 2, 3, 4, 1, 2, 3, 4};
                EXPECT_EQ(shown, once ? onePass : twoPasses);
            }
        }
    }
}

} // namespace

TEST(AniGifControl, EveryLoadShowsFrameOneOnAnEmptyCanvasAndEveryPassAlike)
{
    expectEveryLoadShowsFrameOneFirst<ucAniGIF>(false);
    expectEveryLoadShowsFrameOneFirst<ucAniGIF1>(true);
}

TEST(AniGifControl, HugeFramesKeepToTheLoadsBudgetAndPaintOnlyWhatIsInView)
{
    // A few dozen bytes each: one 16384 x 16384 frame (refused: its strip
    // and its decoding alone fill the budget), two 9000 x 9000 frames (no
    // canvas: they cover it), and two pixels on an extent whose canvas is
    // over the cap (frame 1 alone, and the load says why).
    struct Case {
        const char* what;
        int gw, gh;
        std::vector<NoPixelFrame> frames;
        bool loads;
    } cases[] = {
        {"one 16384 x 16384 frame", 16384, 16384, {{0, 0, 16384, 16384, 1}}, false},
        {"two 9000 x 9000 frames", 9000, 9000, {{0, 0, 9000, 9000, 1}, {0, 0, 9000, 9000, 1}}, true},
        // Frame 1 only, as a still: frame 2 would need the canvas.
        {"a canvas over the cap", 12000, 8000, {{0, 0, 1, 1, 3}, {11999, 7999, 1, 1, 3}}, true},
    };
    for (const Case& g : cases) {
        const Bytes b = noPixelGif(g.gw, g.gh, g.frames);
        ASSERT_LT(b.size(), 100u);
        for (bool variant : {false, true})
            for (int stretch = 0; stretch <= 4; ++stretch) {
                SCOPED_TRACE(std::string(g.what) + (variant ? " ucAniGIF1" : " ucAniGIF") + " stretch " +
                             std::to_string(stretch));
                std::unique_ptr<OnWindow<ucAniGIF>> plain;
                std::unique_ptr<OnWindow<ucAniGIF1>> once;
                const QSize size(160, 120);
                const QRect place(20, 10, 100, 80);
                if (variant)
                    once = std::make_unique<OnWindow<ucAniGIF1>>(size, place, stretch);
                else
                    plain = std::make_unique<OnWindow<ucAniGIF>>(size, place, stretch);
                AniGifControl* c = variant ? static_cast<AniGifControl*>(&once->c) : &plain->c;
                platform::TestClock& clock = variant ? once->clock : plain->clock;
                QWidget& window = variant ? once->window : plain->window;
                variant ? once->show() : plain->show();
                EXPECT_EQ(c->LoadAnimatedGIF_Array(b), g.loads);
                const bool whole = g.gw == 9000;
                EXPECT_EQ(c->FrameCount(), !g.loads ? 0 : whole ? int(g.frames.size()) : 1);
                EXPECT_EQ(c->LoadReport().isEmpty(), whole);
                if (!g.loads)
                    continue;
                EXPECT_FALSE(c->engine().Canvas());
                QCoreApplication::processEvents();
                if (variant && !whole) {
                    EXPECT_EQ(c->CurrentFrame(), 0);   // a still, played once
                    continue;
                }
                clock.advance(15);   // the rest built, frame 1 still on view
                ASSERT_EQ(c->CurrentFrame(), 1);
                // The part of the control inside the window, whatever the
                // control's size (the GIF's own with Stretch 4).
                const QRect inView = QRect(QPoint(0, 0), c->size()) & QRect(-20, -10, 160, 120);
                EXPECT_EQ(c->shownArea(), inView);
                EXPECT_EQ(c->shownPicture().size(), inView.size());
                // What shows is frame 1, colour 0 (black) at the control's
                // corner (the file decodes no pixels), where a scale leaves
                // a one-pixel frame any pixel.
                const QImage shot = window.grab().toImage();
                if (g.frames[0].width == g.gw || stretch == 0 || stretch == 4) {
                    EXPECT_EQ(QColor(shot.pixel(20, 10)), QColor(0, 0, 0));
                }
            }
    }
}

TEST(AniGifControl, AControlPastTheScreensEdgeStillPaintsInItsWindow)
{
    // The window is larger than the (800 x 600) screen; what is in view is
    // the window's part of the control, wherever the screen ends.
    OnWindow<ucAniGIF> w({1100, 700}, {1000, 650, 4, 4}, 4);
    w.show();
    ASSERT_TRUE(w.c.LoadAnimatedGIF_Array(oneFrame()));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.c.shownArea(), QRect(0, 0, 4, 4));
    EXPECT_EQ(QColor(w.window.grab().toImage().pixel(1001, 651)), QColor(1, 2, 3));
}


TEST(AniGifControl, AFailedLoadLeavesAControlShowingAPictureEmptyAtOnce)
{
    QTemporaryDir dir;
    const Bytes good = threeFrames({100, 100, 100});
    const Bytes cut(good.begin(), good.begin() + 20);
    Bytes notGif = good;
    notGif[0] = 'X';
    struct Case {
        const char* what;
        std::function<bool(ucAniGIF&)> load;
    } cases[] = {
        {"a missing file", [&](ucAniGIF& c) { return c.LoadAnimatedGIF_File(dir.filePath("missing.gif")); }},
        {"a GIF cut at 20 bytes", [&](ucAniGIF& c) { return c.LoadAnimatedGIF_Array(cut); }},
        {"bytes that are not a GIF", [&](ucAniGIF& c) { return c.LoadAnimatedGIF_Array(notGif); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        OnWindow<ucAniGIF> w({20, 20}, {0, 0, 4, 4}, 4, true);
            [[maybe_unused]] auto& clock = w.clock;
        [[maybe_unused]] auto& window = w.window;
        auto& c = w.c;
        w.show(5);
        ASSERT_TRUE(c.LoadAnimatedGIF_Array(good));
        clock.advance(30);   // built: its bytes are gone, as a missing file then finds them
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(qAlpha(c.shownPicture().pixel(1, 1)), 255);
        EXPECT_FALSE(k.load(c));
        // Before any event is handled.
        EXPECT_EQ(c.CurrentFrame(), 0);
        ASSERT_EQ(c.shownPicture().size(), QSize(4, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(c.shownPicture().pixel(x, y), 0u) << x << "," << y;
        EXPECT_FALSE(c.LoadReport().isEmpty());
        EXPECT_EQ(QColor(window.grab().toImage().pixel(1, 1)), QColor(200, 0, 0));
    }
}

TEST(AniGifControl, EveryRepaintOfAFrameOnAShownWindowGivesTheSamePicture)
{
    // Disposal 2 with transparency on a canvas: a repaint must not draw the
    // frame over its own cleared rectangle.
    const Bytes gif =
        readFile(testsupport::testData("gif/suite/gifs/animated_transparent_frame_restorebackground_loop.gif"));
    const auto want = ComposeFrames(gif);
    ASSERT_EQ(want.size(), 4u);
    OnWindow<ucAniGIF> w({200, 200}, {0, 0, 100, 100}, 4);
    [[maybe_unused]] auto& clock = w.clock;
    [[maybe_unused]] auto& window = w.window;
    auto& c = w.c;
    QWidget sibling(&window);   // not opaque, over the control
    sibling.setGeometry(50, 50, 100, 100);
    w.show();
    c.setDelayAnimation(2);   // loaded and still
    ASSERT_TRUE(c.LoadAnimatedGIF_Array(gif));
    clock.advance(30);   // the rest of the frames built
    ASSERT_TRUE(c.engine().Canvas());
    std::vector<int> frames;
    for (int step = 0; step < 5; ++step) {
        if (step > 0)
            c.setAction(3);   // the next frame, paused
        const int frame = c.CurrentFrame();
        frames.push_back(frame);
        ASSERT_GE(frame, 1);
        const std::function<void()> repaints[] = {
            [&] { c.Refresh(); },
            [&] { sibling.repaint(); },
            [&] { c.hide(); c.show(); c.setAction(2); },
            [&] { c.setMirrored(1); c.setMirrored(0); },
            [&] { c.setStretch(2); c.setStretch(4); },
        };
        for (size_t r = 0; r < std::size(repaints); ++r) {
            repaints[r]();
            ASSERT_EQ(c.CurrentFrame(), frame) << r;
            c.Refresh();
            EXPECT_TRUE(samePixels(c.shownPicture(), want[size_t(frame - 1)])) << "frame " << frame << " repaint " << r;
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 1}));
}

TEST(AniGifControl, AControlLargerThanItsBudgetPaintsEveryBandOfIt)
{
    // 4200 x 4100 in view: painted in bands, each straight to the screen,
    // the picture of the whole not kept. A GIF of four colour stripes
    // filled to the control's size shows each where it belongs.
    Bytes b = header(1, 4, 2);
    image(b, 0, 0, 1, 4, Bytes{0, 1, 2, 3});
    trailer(b);
    OnWindow<ucAniGIF> w({4200, 4100}, {0, 0, 4200, 4100}, 2);
    auto& c = w.c;
    w.show();
    ASSERT_TRUE(c.LoadAnimatedGIF_Array(b));
    const QImage shot = w.window.grab().toImage();
    EXPECT_TRUE(c.shownPicture().isNull());
    EXPECT_EQ(c.shownArea(), QRect(0, 0, 4200, 4100));
    const QColor stripes[] = {QColor(0, 0, 0), QColor(1, 2, 3), QColor(2, 4, 6), QColor(3, 6, 9)};
    for (int y : {0, 1024, 1025, 2049, 2050, 3074, 3075, 4099})
        for (int x : {0, 2100, 4199})
            EXPECT_EQ(QColor(shot.pixel(x, y)), stripes[y / 1025]) << x << "," << y;
}

TEST(AniGifControl, ARepaintOfPartOfTheControlComposesThatPartAlone)
{
    // On a masked canvas and on frames drawn straight: a repaint of a
    // rectangle writes the frame there and nothing of the kept picture
    // around it, which the screen still shows.
    for (const char* name : {"animated_transparent_frame_restorebackground_loop", "animated_loop"}) {
        SCOPED_TRACE(name);
        const Bytes gif = readFile(testsupport::testData(std::string("gif/suite/gifs/") + name + ".gif"));
        const auto want = ComposeFrames(gif);
        OnWindow<ucAniGIF> w({200, 200}, {10, 10, 100, 100}, 4);
        auto& c = w.c;
        w.show();
        c.setDelayAnimation(2);   // loaded and still
        ASSERT_TRUE(c.LoadAnimatedGIF_Array(gif));
        w.clock.advance(30);
        c.setAction(3);   // frame 2, paused
        ASSERT_EQ(c.CurrentFrame(), 2);
        ASSERT_TRUE(samePixels(c.shownPicture(), want[1]));
        const uint32_t mark = 0xFF123456u;
        const_cast<QImage&>(c.shownPicture()).fill(mark);   // the picture the control keeps
        const QRect part(5, 20, 30, 25);
        c.repaint(part);
        const QImage& shown = c.shownPicture();
        ASSERT_EQ(shown.size(), QSize(100, 100));
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const uint32_t got = reinterpret_cast<const uint32_t*>(shown.constScanLine(y))[x];
                if (part.contains(x, y))
                    ASSERT_EQ(got, want[1].argb[size_t(y) * 100 + size_t(x)]) << x << "," << y;
                else
                    ASSERT_EQ(got, mark) << x << "," << y;
            }
        c.Refresh();
        EXPECT_TRUE(samePixels(c.shownPicture(), want[1]));
    }
}
