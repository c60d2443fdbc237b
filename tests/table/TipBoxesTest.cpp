// The bonus-task tip, the wealth tooltips and the turn clock.

#include "TableRig.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

using tabletest::TableRig;

TEST(TipBoxes, BonusTipSidesOfTheMiddle)
{
    TableRig rig;
    auto& v = *rig.view;
    const double W = v.GifPlayer.Width(), L = v.GifPlayer.Left();
    v.GifPlayer_MouseMove(0, 0, W / 2, 10);
    EXPECT_DOUBLE_EQ(v.lblShow.Left(), L + W / 2);
    EXPECT_DOUBLE_EQ(v.lblShow.Top(), v.GifPlayer.Top() + 10);
    EXPECT_TRUE(v.lblShow.Visible());
    EXPECT_EQ(v.lblShow.Text(), QString::fromUtf8("飞鸽传书任务"));
    EXPECT_DOUBLE_EQ(v.lblShow.FontSize(), 15);
    v.GifPlayer_MouseMove(0, 0, W / 2 + 1, 10);
    EXPECT_DOUBLE_EQ(v.lblShow.Left() + v.lblShow.Width(), L + W / 2 + 1);
}

TEST(TipBoxes, BonusTipAtTheSmallScale)
{
    TableRig rig(0.78125f);
    rig.view->GifPlayer_MouseMove(0, 0, 3, 4);
    EXPECT_DOUBLE_EQ(rig.view->lblShow.Width(), 109.375);
    // 18 x 0.78125 high, or the row of its 11 pt text with the frame when
    // that is higher.
    const auto* edit = qobject_cast<const QLineEdit*>(rig.view->lblShow.widget());
    ASSERT_NE(edit, nullptr);
    EXPECT_DOUBLE_EQ(rig.view->lblShow.Height(), std::max(14.0625, double(edit->minimumSizeHint().height())));
    EXPECT_GT(rig.view->lblShow.Height(), 14.0625) << "an 11 pt row is higher than 14 px";
    EXPECT_DOUBLE_EQ(rig.view->lblShow.FontSize(), 11);
}

TEST(TipBoxes, WealthTooltipsFollowTheCaption)
{
    TableRig rig;
    auto& v = *rig.view;
    v.lbwealth.setCaption("10");
    v.Wealth_MouseMove();
    EXPECT_TRUE(v.lbwealth.ToolTipText().isEmpty());   // no multiplier: left alone
    rig.wealth = 10;
    v.Wealth_MouseMove();
    EXPECT_EQ(v.lbwealth.ToolTipText(), QString::fromUtf8("财富加倍 ×10"));
    EXPECT_EQ(v.Imgwealth.ToolTipText(), QString::fromUtf8("财富加倍 ×10"));
}

TEST(TipBoxes, TurnClockLoadsOnceAndRunsEndlessly)
{
    TableRig rig;
    auto& v = *rig.view;
    rig.form.Show();
    v.Timer1.setEnabled(true);
    rig.clock.advance(16);   // its 1 ms is one system tick
    EXPECT_FALSE(v.Timer1.Enabled());
    EXPECT_EQ(v.Time_Img->FrameCount(), 8);
    EXPECT_EQ(v.Time_Img->loops(), 0);
    v.Time_Img.setVisible(true);
    // Endless: over thirty seconds the frames keep wrapping round.
    int wraps = 0, last = v.Time_Img->CurrentFrame();
    for (int t = 0; t < 600; ++t) {
        rig.clock.advance(50);
        const int now = v.Time_Img->CurrentFrame();
        wraps += now < last;
        last = now;
    }
    EXPECT_GE(wraps, 3);
    // A second deal loads it again from the start.
    v.Timer1.setEnabled(true);
    rig.clock.advance(16);
    EXPECT_LE(v.Time_Img->CurrentFrame(), 1);
    // The reset stops a pending load and hides the clock.
    v.Timer1.setEnabled(true);
    v.ResetTable();
    EXPECT_FALSE(v.Timer1.Enabled());
    EXPECT_FALSE(v.Time_Img.Visible());
}
