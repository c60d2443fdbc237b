// The two controls as widgets on the virtual clock: timer, loops, passes and
// the Action state machine.
#include "ControlFixture.h"

#include "TestSupport.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace giftest;
using namespace anigif;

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

