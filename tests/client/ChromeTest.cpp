// The window frame and its buttons.
#include "ClientRig.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const std::string Line = "user01$key01$127.0.0.1$6000$loc$3$$0$$$1$大厅$牌桌$";

} // namespace

TEST(Chrome, FramePlacesTheButtonsAndTheStrip)
{
    ClientRig rig(1280, 1024);
    ASSERT_TRUE(rig.start(Line));
    auto& v = rig.form().view;
    EXPECT_EQ(v.ImgClose[0]->Left(), 15600 - 240 - 70);
    EXPECT_EQ(v.ImgClose[0]->Top(), 25);
    EXPECT_EQ(v.ImgMin[0]->Left(), 15600 - 240 - 70 - 240 - 30);
    EXPECT_EQ(v.LbMove.Left(), 290);
    EXPECT_EQ(v.LbMove.Width(), v.ImgMin[0]->Left() - 290);
    EXPECT_EQ(v.LbMove.Height(), 290);
    EXPECT_EQ(v.lcaption.Left(), 300);
    // The skin is painted where the table does not cover the window.
    const QImage shot = v.form.widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_NE(shot.pixelColor(2, 400), QColor(Qt::black));
}

TEST(Chrome, HoverPicturesUntilThePointerLeavesTheButtons)
{
    ClientRig rig(1280, 1024);
    ASSERT_TRUE(rig.start(Line));
    auto& v = rig.form().view;
    auto is = [](platform::Image& img, platform::Image& pic) {
        return img.Picture().toImage() == pic.Picture().toImage();
    };
    v.ImgClose[0]->MouseMove(0, 0, 1, 1);
    EXPECT_EQ(v.ChromeNormal, 0);
    EXPECT_TRUE(is(*v.ImgClose[0], *v.ImgClose[2]));
    v.ImgMin[0]->MouseMove(0, 0, 1, 1);   // no hover picture until the form is passed
    EXPECT_TRUE(is(*v.ImgMin[0], *v.ImgMin[1]));
    v.ImgClose[0]->MouseDown(2, 0, 1, 1);
    EXPECT_TRUE(is(*v.ImgClose[0], *v.ImgClose[3]));
    v.ImgClose[0]->MouseUp(2, 0, 1, 1);
    EXPECT_TRUE(is(*v.ImgClose[0], *v.ImgClose[2]));
    v.LbMove.MouseMove(0, 0, 1, 1);
    EXPECT_EQ(v.ChromeNormal, -1);
    EXPECT_TRUE(is(*v.ImgClose[0], *v.ImgClose[1]));
    v.LbMove.MouseDown(2, 0, 1, 1);   // right button on the strip: nothing
    EXPECT_NE(v.LbMove.MousePointer(), platform::Pointer::SizeAll);
}

TEST(Chrome, CloseTogglesTheExitDialogAndMinimiseMinimises)
{
    ClientRig rig(1280, 1024);
    ASSERT_TRUE(rig.start(Line));
    rig.form().setMinimized(false);
    rig.form().view.ImgClose[0]->Click();
    EXPECT_TRUE(rig.form().dialogs.exitShown());
    rig.form().view.ImgClose[0]->Click();
    EXPECT_FALSE(rig.form().dialogs.exitShown());
    rig.fl().GameInProgress = -1;
    rig.form().view.ImgClose[0]->Click();
    EXPECT_TRUE(rig.form().dialogs.exitWindow()->inHand());
    rig.form().view.ImgMin[0]->Click();
    EXPECT_TRUE(rig.form().minimized());
}
