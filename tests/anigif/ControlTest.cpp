// The two controls as widgets on the virtual clock: timer, loops, the Action
// state machine, properties, persistence and loading.
#include "GifTestUtil.h"

#include "HttpServer.h"
#include "TestSupport.h"
#include "anigif/core/Composite.h"
#include "anigif/ucAniGIF.h"
#include "anigif/ucAniGIF1.h"

#include <QFile>
#include <QMouseEvent>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace giftest;
using namespace anigif;

namespace {

// Three 4x4 frames of colours 1, 2, 3 with the given delays (ms).
Bytes threeFrames(std::vector<int> delaysMs, int loopCount = -1)
{
    Bytes b = header(4, 4, 2);
    if (loopCount >= 0)
        netscape(b, loopCount);
    for (int i = 0; i < 3; ++i) {
        gce(b, 1, delaysMs[size_t(i)] / 10);
        image(b, 0, 0, 4, 4, solid(4, 4, uint8_t(i + 1)));
    }
    trailer(b);
    return b;
}

Bytes oneFrame()
{
    Bytes b = header(4, 4, 2);
    image(b, 0, 0, 4, 4, solid(4, 4, 1));
    trailer(b);
    return b;
}

template <class C>
struct Fixture {
    platform::TestClock clock;
    C c{clock};
    int loopsEnded = 0;
    std::vector<int> over;
    std::vector<QString> changes;
    Fixture()
    {
        c.resize(4, 4);
        c.setStretch(4);
        c.LoopsEnded = [this] { ++loopsEnded; };
        c.reportOver = [this](int32_t f) { over.push_back(f); };
        c.PropertyChanged = [this](const QString& n) { changes.push_back(n); };
        c.show();
    }
    // Frame shown after each step of `ms`.
    std::vector<int> run(int steps, int ms)
    {
        std::vector<int> seen;
        for (int i = 0; i < steps; ++i) {
            clock.advance(ms);
            seen.push_back(c.CurrentFrame());
        }
        return seen;
    }
};

} // namespace

TEST(AniGifControl, FramesStayTheirDelayButAtLeastMinFrameDelay)
{
    Fixture<ucAniGIF> f;
    f.c.setDelayAnimation(0);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 30, 0})));
    EXPECT_EQ(f.c.Action(), 1);
    // 10 ms steps: frame 1 for 100, frame 2 for 50, frame 3 for 50.
    auto seen = f.run(21, 10);
    std::vector<int> want = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 1, 1};
    EXPECT_EQ(seen, want);
}

TEST(AniGifControl, LoopCountsEndBlankAndRaiseLoopsEndedOnce)
{
    for (int loopsWanted : {1, 2}) {
        SCOPED_TRACE(loopsWanted);
        Fixture<ucAniGIF> f;
        f.c.setDelayAnimation(0);
        ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
        f.c.setLoops(loopsWanted);
        auto seen = f.run(3 * loopsWanted + 2, 100);
        std::vector<int> want;
        for (int p = 0; p < loopsWanted; ++p)
            want.insert(want.end(), {2, 3, 1});
        want.back() = 0;   // the control goes blank at the last return to frame 1
        want.insert(want.end(), {0, 0});
        EXPECT_EQ(seen, want);
        EXPECT_EQ(f.loopsEnded, 1);
        EXPECT_EQ(f.c.LoopsDone(), 0);
        EXPECT_EQ(f.c.Action(), 0);
        EXPECT_EQ(f.c.FrameCount(), 0);
        // Stopped for good: later time brings no frame and no second end.
        EXPECT_EQ(f.run(5, 100), std::vector<int>(5, 0));
        EXPECT_EQ(f.loopsEnded, 1);
    }
}

TEST(AniGifControl, EndlessLoopAndTheGifsOwnLoopCount)
{
    Fixture<ucAniGIF> f;
    f.c.setDelayAnimation(0);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100}, 0)));
    EXPECT_EQ(f.c.loops(), 0);
    f.run(30, 100);
    EXPECT_EQ(f.c.Action(), 1);
    EXPECT_EQ(f.c.LoopsDone(), 0);
    EXPECT_EQ(f.loopsEnded, 0);
    EXPECT_EQ(f.c.LoopsRemaining(), 0);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100}, 7)));
    EXPECT_EQ(f.c.loops(), 7);
    EXPECT_EQ(f.c.LoopsRemaining(), 7);
}

TEST(AniGifControl, LastFrameRaisesReportOverOncePerPass)
{
    Fixture<ucAniGIF> f;
    f.c.setDelayAnimation(0);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f.over.clear();
    f.run(6, 100);
    EXPECT_EQ(f.over, (std::vector<int>{3, 3}));
    // A control that never loaded a GIF raises reportOver(0) at every repaint.
    Fixture<ucAniGIF> empty;
    QCoreApplication::processEvents();   // the window is exposed
    empty.over.clear();
    empty.c.Refresh();
    empty.c.Refresh();
    EXPECT_EQ(empty.over, (std::vector<int>{0, 0}));
}

TEST(AniGifControl, VariantPlaysOnceAndClearsItself)
{
    Fixture<ucAniGIF1> f;
    f.c.setDelayAnimation(0);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f.c.setLoops(5);
    f.over.clear();
    auto seen = f.run(4, 100);
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 0, 0}));
    EXPECT_EQ(f.over, (std::vector<int>{0}));
    EXPECT_EQ(f.loopsEnded, 0);
    EXPECT_EQ(f.c.Action(), 0);
    EXPECT_EQ(f.run(5, 100), std::vector<int>(5, 0));
    EXPECT_EQ(f.over, (std::vector<int>{0}));
}

TEST(AniGifControl, PauseKeepsThePassCount)
{
    Fixture<ucAniGIF> f;
    f.c.setDelayAnimation(0);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f.c.setLoops(2);
    f.run(4, 100);   // 2, 3, 1 (pass 1 done), 2
    ASSERT_EQ(f.c.CurrentFrame(), 2);
    f.c.setAction(2);
    EXPECT_EQ(f.c.Action(), 2);
    f.run(10, 100);
    EXPECT_EQ(f.c.CurrentFrame(), 2);
    f.c.setAction(1);
    auto seen = f.run(3, 100);
    EXPECT_EQ(seen, (std::vector<int>{3, 0, 0}));   // ends with that pass
    EXPECT_EQ(f.loopsEnded, 1);
}

TEST(AniGifControl, LeftoverPassCountStillEndsThePlay)
{
    // A load keeps LoopsDone; with a smaller loops afterwards the stop test
    // ("at least") ends the play at the next pass instead of never.
    Fixture<ucAniGIF> f;
    f.c.setDelayAnimation(0);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f.c.setLoops(5);
    f.run(9, 100);
    ASSERT_EQ(f.c.LoopsDone(), 3);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f.c.setLoops(1);
    f.run(3, 100);
    EXPECT_EQ(f.c.CurrentFrame(), 0);
    EXPECT_EQ(f.loopsEnded, 1);
}

TEST(AniGifControl, ActionStateMachine)
{
    Fixture<ucAniGIF> f;
    f.c.setDelayAnimation(2);   // built in two passes, not started
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f.clock.advance(20);
    EXPECT_EQ(f.c.Action(), 0);
    EXPECT_EQ(f.c.CurrentFrame(), 1);
    f.c.setAction(2);   // pause on a stopped control: stays 0
    EXPECT_EQ(f.c.Action(), 0);
    f.c.setAction(3);
    f.c.setAction(3);
    EXPECT_EQ(f.c.CurrentFrame(), 3);
    EXPECT_EQ(f.c.Action(), 2);
    f.c.setAction(3);   // past the last frame: frame 1, paused
    EXPECT_EQ(f.c.CurrentFrame(), 1);
    EXPECT_EQ(f.c.Action(), 2);
    f.c.setAction(4);
    EXPECT_EQ(f.c.Action(), 1);
    f.c.setAction(7);   // ignored
    EXPECT_EQ(f.c.Action(), 1);
    f.c.setAction(0);
    EXPECT_EQ(f.c.CurrentFrame(), 0);
    EXPECT_EQ(f.c.FrameCount(), 0);
    for (int a : {1, 3, 4}) {
        f.c.setAction(a);
        EXPECT_EQ(f.c.Action(), 0);
        EXPECT_EQ(f.c.CurrentFrame(), 0);
    }
    // One frame: play starts nothing.
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(oneFrame()));
    f.c.setAction(1);
    EXPECT_EQ(f.c.Action(), 0);
    const int still = f.c.CurrentFrame();
    f.clock.advance(1000);
    EXPECT_EQ(f.c.CurrentFrame(), still);
    EXPECT_EQ(f.c.Action(), 0);

    // The variant clears itself when stepped onto its last frame.
    Fixture<ucAniGIF1> v;
    v.c.setDelayAnimation(2);
    ASSERT_TRUE(v.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    v.clock.advance(20);
    v.c.setAction(3);
    EXPECT_EQ(v.c.CurrentFrame(), 2);
    v.c.setAction(3);
    EXPECT_EQ(v.c.CurrentFrame(), 0);
}

TEST(AniGifControl, HideAndShowPauseAndStart)
{
    Fixture<ucAniGIF> f;
    f.c.setDelayAnimation(0);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f.c.hide();
    EXPECT_EQ(f.c.Action(), 2);
    f.run(5, 100);
    EXPECT_EQ(f.c.CurrentFrame(), 1);
    f.c.show();
    EXPECT_EQ(f.c.Action(), 1);
    f.clock.advance(100);
    EXPECT_EQ(f.c.CurrentFrame(), 2);
}

TEST(AniGifControl, DelayedBuildCompletesEvenWhenStoppedEarly)
{
    Fixture<ucAniGIF> f;   // DelayAnimation 1: frame 1 now, the rest 20 ms later
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    EXPECT_TRUE(f.c.engine().BuildPending());
    f.clock.advance(20);
    EXPECT_FALSE(f.c.engine().BuildPending());
    EXPECT_EQ(f.c.Action(), 1);

    // Hidden before the 20 ms pass ran: the frames are built at once, so
    // the animation shows them when it is shown again, not blank bands.
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f.c.hide();
    EXPECT_FALSE(f.c.engine().BuildPending());
    EXPECT_EQ(f.c.Action(), 2);
    f.c.setAction(3);
    auto pic = f.c.AnimatedGIF();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->indices[0], 2);   // frame 2's colour index
}

TEST(AniGifControl, TwoControlsAnimateIndependently)
{
    platform::TestClock clock;
    ucAniGIF a(clock), b(clock);
    for (ucAniGIF* c : {&a, &b}) {
        c->setStretch(4);
        c->setDelayAnimation(0);
        c->show();
    }
    ASSERT_TRUE(a.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    ASSERT_TRUE(b.LoadAnimatedGIF_Array(threeFrames({300, 300, 300})));
    clock.advance(300);
    EXPECT_EQ(a.CurrentFrame(), 1);
    EXPECT_EQ(b.CurrentFrame(), 2);
}

TEST(AniGifControl, PropertyRangesAndChanges)
{
    Fixture<ucAniGIF> f;
    f.changes.clear();
    f.c.setMinFrameDelay(5);
    EXPECT_EQ(f.c.MinFrameDelay(), 10);
    f.c.setMinFrameDelay(40000);
    EXPECT_EQ(f.c.MinFrameDelay(), 32700);
    f.c.setMinFrameDelay(32700);
    EXPECT_EQ(f.changes, (std::vector<QString>{"Delay", "Delay"}));
    f.c.setLoops(-3);
    EXPECT_EQ(f.c.loops(), 3);
    EXPECT_EQ(f.c.LoopsRemaining(), -1);   // empty control
    f.c.setStretch(5);
    EXPECT_EQ(f.c.Stretch(), 4);
    f.c.setDelayAnimation(4);
    EXPECT_EQ(f.c.DelayAnimation(), 1);
    // Mirrored on an empty control is stored and applied at the next load.
    f.c.setMirrored(1);
    EXPECT_EQ(f.c.Mirrored(), 1);
    f.c.setDelayAnimation(0);
    Bytes b = header(4, 1, 2);
    image(b, 0, 0, 4, 1, Bytes{1, 2, 3, 0});
    image(b, 0, 0, 4, 1, Bytes{1, 1, 1, 1});
    trailer(b);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(b));
    auto pic = f.c.AnimatedGIF();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->indices, (Bytes{0, 3, 2, 1}));
    f.c.setMirrored(4);
    EXPECT_EQ(f.c.Mirrored(), 1);
}

TEST(AniGifControl, StretchChangesPauseAndRestore)
{
    Fixture<ucAniGIF> f;
    f.c.setDelayAnimation(0);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f.c.setStretch(2);
    EXPECT_EQ(f.c.Action(), 1);   // playing goes on
    f.c.setAction(2);
    f.c.setAction(0);
    ASSERT_TRUE(f.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f.c.setAction(2);
    f.c.setAction(0);   // stop: blank
    f.c.setStretch(4);
    EXPECT_EQ(f.c.CurrentFrame(), 0);
}

TEST(AniGifControl, ActualSizeTakesTheGifsOwnSize)
{
    platform::TestClock clock;
    ucAniGIF bomb(clock);
    bomb.resize(225, 225);
    bomb.setStretch(4);
    Bytes b = header(40, 30, 2);
    image(b, 0, 0, 40, 30, solid(40, 30, 1));
    trailer(b);
    ASSERT_TRUE(bomb.LoadAnimatedGIF_Array(b));
    EXPECT_EQ(bomb.width(), 40);
    EXPECT_EQ(bomb.height(), 30);
    bomb.setContainerUnitsPerPixel(15);
    EXPECT_EQ(bomb.ActualWidth(), 600);
    // Fit (1) in 200 x 100: the largest size that keeps the proportions.
    ucAniGIF fit(clock);
    fit.resize(200, 100);
    ASSERT_TRUE(fit.LoadAnimatedGIF_Array(b));
    EXPECT_EQ(fit.width(), 133);
    EXPECT_EQ(fit.height(), 100);
}

TEST(AniGifControl, LoadFailuresLeaveTheControlEmpty)
{
    Fixture<ucAniGIF> f;
    EXPECT_FALSE(f.c.LoadAnimatedGIF_Array(Bytes{}));
    EXPECT_FALSE(f.c.LoadAnimatedGIF_Array(Bytes{'G', 'I', 'F', '8', '8', 'a', 0, 0}));
    EXPECT_EQ(f.c.CurrentFrame(), 0);
    EXPECT_FALSE(f.c.LoadAnimatedGIF_File("/nonexistent/x.gif"));
    QTemporaryDir dir;
    QString path = dir.filePath("t.gif");
    testsupport::WriteFile(path, threeFrames({100, 100, 100}));
    EXPECT_TRUE(f.c.LoadAnimatedGIF_File(path));
    EXPECT_EQ(f.c.FrameCount(), 3);
}

TEST(AniGifControl, PersistedProperties)
{
    platform::TestClock clock;
    ucAniGIF c(clock);
    PropertyBag defaults;
    c.WriteProperties(defaults);
    EXPECT_EQ(defaults.values().keys(), (QStringList{"GIF"}));
    PropertyBag bag;
    Bytes g = threeFrames({100, 100, 100}, 4);
    bag.WriteProperty("GIF", QByteArray(reinterpret_cast<const char*>(g.data()), qsizetype(g.size())));
    bag.WriteProperty("Delay", 3);        // out of range: clamped on read
    bag.WriteProperty("DelayLoad", -1);   // read as 1
    bag.WriteProperty("Loops", 9);
    bag.WriteProperty("Stretch", 4);
    c.ReadProperties(bag);
    EXPECT_EQ(c.MinFrameDelay(), 10);
    EXPECT_EQ(c.DelayAnimation(), 1);
    EXPECT_EQ(c.loops(), 9);
    EXPECT_EQ(c.Stretch(), 4);
    EXPECT_EQ(c.engine().FrameTotal, 3);
    PropertyBag noLoops = bag;
    noLoops.WriteProperty("Loops", 0, 0);
    c.ReadProperties(noLoops);
    EXPECT_EQ(c.loops(), 4);   // the GIF's own count
}

TEST(AniGifControl, PictureReadFromOneControlLoadsIntoAnother)
{
    Fixture<ucAniGIF> a;
    a.c.setDelayAnimation(0);
    ASSERT_TRUE(a.c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    a.c.setAction(3);   // frame 2
    auto pic = a.c.AnimatedGIF();
    ASSERT_TRUE(pic);
    Fixture<ucAniGIF> b;
    b.changes.clear();
    b.c.setAnimatedGIF(pic);
    EXPECT_EQ(b.c.CurrentFrame(), 1);
    EXPECT_EQ(b.c.engine().FrameTotal, 1);
    EXPECT_EQ(b.changes, (std::vector<QString>{"AnimatedGIF"}));
    b.c.setAnimatedGIF(nullptr);
    EXPECT_EQ(b.c.CurrentFrame(), 0);
    EXPECT_FALSE(b.c.AnimatedGIF());
}

TEST(AniGifControl, MouseCoordinatesInContainerUnits)
{
    Fixture<ucAniGIF> f;
    f.c.setContainerUnitsPerPixel(15);
    int16_t button = 0;
    float x = -1, y = -1;
    int clicks = 0;
    f.c.MouseDown = [&](int16_t b, int16_t, float px, float py) { button = b; x = px; y = py; };
    f.c.Click = [&] { ++clicks; };
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(2, 3), QPointF(2, 3), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&f.c, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 3), QPointF(2, 3), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&f.c, &up);
    EXPECT_EQ(button, 1);
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 45.0f);
    EXPECT_EQ(clicks, 1);
}

TEST(AniGifControl, ItsEventsEndWithTheirOwner)
{
    // An end in LoopsEnded, raised from the frame timer, stops the control's
    // owner: its mouse events are not delivered any more.
    const platform::EventGate owner = platform::EventGate::make();
    std::unique_ptr<Fixture<ucAniGIF>> f;
    {
        platform::OwnerScope scope(owner);
        f = std::make_unique<Fixture<ucAniGIF>>();
    }
    int clicks = 0, downs = 0;
    f->c.Click = [&] { ++clicks; };
    f->c.MouseDown = [&](int16_t, int16_t, float, float) { ++downs; };
    f->c.LoopsEnded = [] { throw platform::ProgramEnded{"played out"}; };
    f->c.setDelayAnimation(0);
    ASSERT_TRUE(f->c.LoadAnimatedGIF_Array(threeFrames({100, 100, 100})));
    f->c.setLoops(1);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(2, 3), QPointF(2, 3), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 3), QPointF(2, 3), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&f->c, &down);
    QCoreApplication::sendEvent(&f->c, &up);
    EXPECT_EQ(clicks, 1);
    f->run(4, 100);
    EXPECT_FALSE(owner.isOpen());
    EXPECT_EQ(owner.why(), "played out");
    QCoreApplication::sendEvent(&f->c, &down);
    QCoreApplication::sendEvent(&f->c, &up);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
}

TEST(AniGifControl, RemoteLoadChecksSizeAndSignature)
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const Bytes& data) {
        testsupport::WriteFile(dir.filePath(name), data);
        return QUrl::fromLocalFile(dir.filePath(name)).toString();
    };
    Fixture<ucAniGIF> f;
    f.c.setDelayAnimation(0);
    int failures = 0, completes = 0;
    bool cancel = false;
    float gw = 0, gh = 0;
    f.c.RemoteLoadFailure = [&] { ++failures; };
    f.c.RemoteLoadComplete = [&](float w, float h, bool& c) { ++completes; gw = w; gh = h; c = cancel; };

    f.c.LoadAnimatedGIF_Remote(write("short.gif", Bytes(14, 'G')));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return failures == 1; }));
    Bytes notGif = threeFrames({100, 100, 100});
    notGif[0] = 'X';
    f.c.LoadAnimatedGIF_Remote(write("bad.gif", notGif));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return failures == 2; }));
    f.c.LoadAnimatedGIF_Remote(dir.filePath("missing.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return failures == 3; }));

    f.c.LoadAnimatedGIF_Remote(write("good.gif", threeFrames({100, 100, 100})));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.c.FrameCount() == 3; }));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(gw, 4.0f);
    EXPECT_EQ(gh, 4.0f);
    // A handler that cancels keeps the animation that runs.
    cancel = true;
    f.c.LoadAnimatedGIF_Remote(write("other.gif", oneFrame()));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return completes == 2; }));
    EXPECT_EQ(f.c.FrameCount(), 3);
    EXPECT_EQ(f.c.Action(), 1);
}

namespace {

QByteArray asBytes(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

struct RemoteFixture : Fixture<ucAniGIF> {
    testsupport::HttpServer http;
    int failures = 0, completes = 0;
    RemoteFixture()
    {
        c.setDelayAnimation(0);
        c.RemoteLoadFailure = [this] { ++failures; };
        c.RemoteLoadComplete = [this](float, float, bool&) { ++completes; };
    }
    bool requested(const QByteArray& path) const
    {
        return std::find(http.requested.begin(), http.requested.end(), path) != http.requested.end();
    }
};

} // namespace

TEST(AniGifControl, ARemoteLoadReplacedWhileRunningIsNoFailure)
{
    RemoteFixture f;
    f.http.answers["/slow.gif"] = {200, "image/gif", {}, true};
    f.http.answers["/good.gif"] = {200, "image/gif", asBytes(threeFrames({100, 100, 100}))};

    f.c.LoadAnimatedGIF_Remote(f.http.url("/slow.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.requested("/slow.gif"); }));
    f.c.LoadAnimatedGIF_Remote(f.http.url("/good.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.c.FrameCount() == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.failures, 0);
    EXPECT_EQ(f.completes, 1);
}

TEST(AniGifControl, ARemoteDownloadBeyondTheCapIsStoppedAndFails)
{
    // A GIF's header followed by more than the cap, announced or not.
    Bytes head = oneFrame();
    QByteArray big = asBytes(head) + QByteArray(AniGifControl::MaxRemoteBytes, '\0');
    QByteArray atCap = asBytes(head);
    atCap += QByteArray(AniGifControl::MaxRemoteBytes - atCap.size(), '\0');
    RemoteFixture f;
    f.http.answers["/announced.gif"] = {200, "image/gif", big};
    f.http.answers["/unannounced.gif"] = {200, "image/gif", big, false, true};
    f.http.answers["/at-cap.gif"] = {200, "image/gif", atCap, false, true};

    f.c.LoadAnimatedGIF_Remote(f.http.url("/announced.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.failures == 1; }));
    f.c.LoadAnimatedGIF_Remote(f.http.url("/unannounced.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.failures == 2; }));
    EXPECT_EQ(f.completes, 0);
    EXPECT_EQ(f.c.FrameCount(), 0);

    // Exactly the cap still loads.
    f.c.LoadAnimatedGIF_Remote(f.http.url("/at-cap.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.completes == 1; }));
    EXPECT_EQ(f.failures, 2);
    EXPECT_EQ(f.c.FrameCount(), 1);

    // A local path is read, not downloaded: it may be as large as a file
    // the control loads, and past that it fails as well.
    QTemporaryDir dir;
    const QString local = dir.filePath("big.gif");
    testsupport::WriteFile(local, big);
    f.c.LoadAnimatedGIF_Remote(local);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.completes == 2; }));
    EXPECT_EQ(f.failures, 2);
    EXPECT_EQ(f.c.FrameCount(), 1);
    const QString huge = dir.filePath("huge.gif");
    {
        QFile h(huge);
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
        h.write(asBytes(head));
        ASSERT_TRUE(h.resize(AniGifControl::MaxLocalBytes + 1));   // sparse: no disk taken
    }
    f.c.LoadAnimatedGIF_Remote(QUrl::fromLocalFile(huge).toString());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.failures == 3; }));
    EXPECT_EQ(f.completes, 2);
}

TEST(AniGifControl, TransparentPixelsShowTheParent)
{
    platform::TestClock clock;
    QWidget table;
    table.resize(20, 10);
    table.setAutoFillBackground(true);
    QPalette pal = table.palette();
    pal.setColor(QPalette::Window, QColor(200, 0, 0));
    table.setPalette(pal);
    ucAniGIF c(clock, &table);
    c.setStretch(4);
    c.move(2, 1);
    Bytes b = header(4, 2, 2);
    gce(b, 1, 10, true, 0);
    image(b, 0, 0, 4, 2, Bytes{0, 1, 2, 3, 3, 2, 1, 0});
    trailer(b);
    ASSERT_TRUE(c.LoadAnimatedGIF_Array(b));
    table.show();
    QCoreApplication::processEvents();
    QImage shot = table.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(2, 1)), QColor(200, 0, 0));   // index 0: see-through
    EXPECT_EQ(QColor(shot.pixel(3, 1)), QColor(1, 2, 3));     // colour 1 of the table
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(3, 6, 9));
    EXPECT_EQ(QColor(shot.pixel(10, 5)), QColor(200, 0, 0));  // outside the control
}

TEST(AniGifControl, EveryRepaintRunsThePaintStepAndItsLastFrameRule)
{
    platform::TestClock clock;
    QWidget window;
    window.resize(20, 20);
    ucAniGIF c(clock, &window);
    c.setGeometry(0, 0, 4, 4);
    c.setStretch(4);
    std::vector<int> over;
    c.reportOver = [&](int32_t f) { over.push_back(f); };
    // Not opaque, and over the control: its repaints reach the control too.
    QWidget sibling(&window);
    sibling.setGeometry(2, 2, 10, 10);
    window.show();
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
    platform::TestClock clock;
    QWidget window;
    window.resize(20, 20);
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(200, 0, 0));
    window.setPalette(pal);
    ucAniGIF1 c(clock, &window);
    c.setGeometry(0, 0, 4, 4);
    c.setStretch(4);
    std::vector<int> over;
    c.reportOver = [&](int32_t f) { over.push_back(f); };
    window.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();   // exposed: repaints reach the screen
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

template <class C>
void expectEveryLoadShowsFrameOneFirst(bool once)
{
    // Optimised GIFs: later frames are small patches over frame 1, with
    // transparency and each disposal.
    for (const char* name : {"animated_loop", "animated_transparent_frame_norestore_loop",
                             "animated_transparent_restoreprev_loop",
                             "animated_transparent_frame_restorebackground_loop"}) {
        const Bytes gif = readFile(testsupport::testData(std::string("gif/suite/gifs/") + name + ".gif"));
        for (const KeptSize& k : kKeptSizes) {
            SCOPED_TRACE(std::string(name) + " stretch " + std::to_string(k.stretch));
            const auto want = ComposeFrames(gif, {0, k.stretch, k.w, k.h, true});
            ASSERT_EQ(want.size(), 4u);
            platform::TestClock clock;
            QWidget window;
            window.resize(200, 200);
            Recording<C> c(clock, &window);
            c.setGeometry(0, 0, k.w, k.h);
            c.setStretch(k.stretch);
            window.show();
            QCoreApplication::processEvents();
            // Loaded twice: into a fresh control, and over the same GIF in play.
            for (int load = 0; load < 2; ++load) {
                SCOPED_TRACE(load);
                c.paints.clear();
                ASSERT_TRUE(c.LoadAnimatedGIF_Array(gif));
                ASSERT_EQ(c.size(), QSize(k.w, k.h));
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
                platform::TestClock clock;
                QWidget window;
                window.resize(160, 120);
                std::unique_ptr<AniGifControl> c;
                if (variant)
                    c = std::make_unique<ucAniGIF1>(clock, &window);
                else
                    c = std::make_unique<ucAniGIF>(clock, &window);
                c->setGeometry(20, 10, 100, 80);
                c->setStretch(stretch);
                window.show();
                QCoreApplication::processEvents();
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
                if (g.frames[0].width == g.gw || stretch == 0 || stretch == 4)
                    EXPECT_EQ(QColor(shot.pixel(20, 10)), QColor(0, 0, 0));
            }
    }
}

TEST(AniGifControl, AControlPastTheScreensEdgeStillPaintsInItsWindow)
{
    // The window is larger than the (800 x 600) screen; what is in view is
    // the window's part of the control, wherever the screen ends.
    platform::TestClock clock;
    QWidget window;
    window.resize(1100, 700);
    ucAniGIF c(clock, &window);
    c.setStretch(4);
    c.move(1000, 650);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(c.LoadAnimatedGIF_Array(oneFrame()));
    QCoreApplication::processEvents();
    EXPECT_EQ(c.shownArea(), QRect(0, 0, 4, 4));
    EXPECT_EQ(QColor(window.grab().toImage().pixel(1001, 651)), QColor(1, 2, 3));
}
