// The animated pictures on the assembled client's table: every repaint runs
// the control's paint step, so the last-frame report comes at each one and
// the play-once picture shows nothing once it has cleared itself.
#include "ClientRig.h"
#include "GifTestUtil.h"

#include "table/TableView.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Three 8 x 8 frames of 100 ms in colours 1, 2, 3 of a four-colour table.
giftest::Bytes ThreeFrames()
{
    using namespace giftest;
    Bytes b = header(8, 8, 2);
    for (int i = 0; i < 3; ++i) {
        gce(b, 1, 10);
        image(b, 0, 0, 8, 8, solid(8, 8, uint8_t(i + 1)));
    }
    trailer(b);
    return b;
}

struct Animations : ::testing::Test {
    ClientRig rig;
    void SetUp() override
    {
        ASSERT_TRUE(rig.start(NoServerLine()));
        rig.form().setMinimized(false);
    }
    table::TableView& view() { return rig.client->table().view(); }
    QImage table() { return rig.client->table().Pic1.widget()->grab().toImage(); }
};

} // namespace

TEST_F(Animations, ThePlayOnceIntroShowsTheTableAgainOnceItClearedItself)
{
    auto& gif = view().GifPlayer;
    gif.Move(100, 100, 8, 8);
    gif.setVisible(true);
    gif.ZOrder(0);
    const QImage before = table().copy(100, 100, 8, 8);
    gif->setDelayAnimation(0);
    ASSERT_TRUE(gif->LoadAnimatedGIF_Array(ThreeFrames()));
    rig.clock.advance(100);
    ASSERT_EQ(gif->CurrentFrame(), 2);
    EXPECT_NE(table().copy(100, 100, 8, 8), before);
    rig.clock.advance(100);
    rig.clock.advance(100);
    ASSERT_EQ(gif->CurrentFrame(), 0);   // cleared at the last frame's paint
    EXPECT_EQ(table().copy(100, 100, 8, 8), before);
}

TEST_F(Animations, APausedLastFrameReportsAtEveryRepaint)
{
    auto& clock = view().Time_Img;
    clock.Move(200, 100, 8, 8);
    clock.setVisible(true);
    clock.ZOrder(0);
    std::vector<int> over;
    clock->reportOver = [&](int32_t f) { over.push_back(f); };
    clock->setDelayAnimation(0);
    ASSERT_TRUE(clock->LoadAnimatedGIF_Array(ThreeFrames()));
    rig.clock.advance(100);
    rig.clock.advance(100);
    ASSERT_EQ(clock->CurrentFrame(), 3);
    clock->setAction(2);   // paused on the last frame
    over.clear();
    for (int i = 0; i < 3; ++i)
        table();   // repaints the control did not ask for
    EXPECT_EQ(over, (std::vector<int>{3, 3, 3}));
}
