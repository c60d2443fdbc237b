// The two controls as widgets on the virtual clock: properties, persistence,
// loading and the events they raise.
#include "ControlFixture.h"

#include "TestSupport.h"

#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace giftest;
using namespace anigif;

// Checks a ucAniGIF from outside: what its setters accept and report, what loads from memory,
// files and property bags leave in it, and how mouse input comes out as events. Fixture holds a 4
// x 4 control with Stretch 4 beside its own test clock, and its changes list collects the names
// passed to PropertyChanged. Loads are checked straight after the call; only the test that plays a
// pass to its end moves the clock. Tests that need another size or the default Stretch build a
// bare control.
TEST(AniGifControl, PropertyRangesAndChanges)
{
    Fixture<ucAniGIF> f;
    // The fixture sets its size and Stretch before it hooks PropertyChanged, so only names raised
    // by show() could be here. They are dropped because the list is compared whole below.
    f.changes.clear();
    f.c.setMinFrameDelay(5);
    EXPECT_EQ(f.c.MinFrameDelay(), 10);
    f.c.setMinFrameDelay(40000);
    EXPECT_EQ(f.c.MinFrameDelay(), 32700);
    // The value already held raises nothing: the list has one Delay for 5 (kept as 10), one for
    // 40000 (kept as 32700) and no third.
    f.c.setMinFrameDelay(32700);
    EXPECT_EQ(f.changes, (std::vector<QString>{"Delay", "Delay"}));
    // The sign is dropped: -3 is kept as 3.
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
    // Frame 1's row 1, 2, 3, 0 comes back reversed, so Mirrored 1 flips left to right, and the
    // flip is in the picture handed out, not just in what is painted.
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
    // A new Stretch must not bring a frame back to a stopped control, although a GIF was loaded
    // into it.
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
    // The reported size is in container units, 40 pixels x 15 = 600, while width() above counts
    // pixels.
    bomb.setContainerUnitsPerPixel(15);
    EXPECT_EQ(bomb.ActualWidth(), 600);
    // Fit (1) in 200 x 100: the largest size that keeps the proportions.
    ucAniGIF fit(clock);
    // Width allows a scale of 200 / 40 = 5, height only 100 / 30 = 3.33. The smaller one rules, so
    // the height stays 100 and the width becomes 40 x 3.33 = 133.3, kept as 133.
    fit.resize(200, 100);
    ASSERT_TRUE(fit.LoadAnimatedGIF_Array(b));
    EXPECT_EQ(fit.width(), 133);
    EXPECT_EQ(fit.height(), 100);
}

TEST(AniGifControl, LoadFailuresLeaveTheControlEmpty)
{
    Fixture<ucAniGIF> f;
    EXPECT_FALSE(f.c.LoadAnimatedGIF_Array(Bytes{}));
    // Neither GIF87a nor GIF89a, and at 8 bytes also shorter than the 13 that a GIF's signature
    // and screen descriptor take.
    EXPECT_FALSE(f.c.LoadAnimatedGIF_Array(Bytes{'G', 'I', 'F', '8', '8', 'a', 0, 0}));
    EXPECT_EQ(f.c.CurrentFrame(), 0);
    EXPECT_FALSE(f.c.LoadAnimatedGIF_File("/nonexistent/x.gif"));
    QTemporaryDir dir;
    QString path = dir.filePath("t.gif");
    testsupport::WriteFile(path, threeFrames({100, 100, 100}));
    // A good file after three failures: none of them may leave the control unable to load.
    EXPECT_TRUE(f.c.LoadAnimatedGIF_File(path));
    EXPECT_EQ(f.c.FrameCount(), 3);
}

TEST(AniGifControl, PersistedProperties)
{
    platform::TestClock clock;
    ucAniGIF c(clock);
    PropertyBag defaults;
    c.WriteProperties(defaults);
    // Properties still at their defaults are left out of the bag; GIF is written even by an empty
    // control.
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
    // Loops is written as 0 with 0 as its default. The second read must then give up the 9 from
    // the first and take 4, the count threeFrames put into the file.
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
    // The picture carries the one frame that was on view, not the animation it came from: three
    // frames in the first control, one in the second.
    EXPECT_EQ(b.c.engine().FrameTotal, 1);
    EXPECT_EQ(b.changes, (std::vector<QString>{"AnimatedGIF"}));
    // A null picture empties the control instead of being ignored.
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
    // Button 1 is the left one. The position (2, 3) in pixels arrives as 2 x 15 = 30 and 3 x 15 =
    // 45.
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
    // Held by pointer because the control has to be built while the OwnerScope below is alive,
    // which ties it to the owner, and yet outlive that scope.
    std::unique_ptr<Fixture<ucAniGIF>> f;
    {
        platform::OwnerScope scope(owner);
        f = std::make_unique<Fixture<ucAniGIF>>();
    }
    int clicks = 0, downs = 0;
    f->c.Click = [&] { ++clicks; };
    f->c.MouseDown = [&](int16_t, int16_t, float, float) { ++downs; };
    // Replaces the fixture's counting handler. The exception must not come out of run(): it is
    // turned into a closed gate that keeps the text as its reason.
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
    // One pass lasts 3 x 100 = 300 ms, so 400 ms of clock is enough to reach its end and raise
    // LoopsEnded.
    f->run(4, 100);
    EXPECT_FALSE(owner.isOpen());
    EXPECT_EQ(owner.why(), "played out");
    // The same two events that counted once before the end must now leave both totals at 1.
    QCoreApplication::sendEvent(&f->c, &down);
    QCoreApplication::sendEvent(&f->c, &up);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
}

