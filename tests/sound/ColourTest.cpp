// The table colour switch: the background always, the warning lights and the
// opponents' bubbles on view only during a hand, the location plate and the
// colour button.
#include "SoundRig.h"
#include "TableFixture.h"

#include "platform/Pictures.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

using namespace testsupport;
using sound::ColourSwitch;
using sound::TableBackground;
using sound::VosSet;

namespace {

QByteArray gif(int id) { return platform::ResourceData(id).value_or(QByteArray()); }
QPixmap still(int id) { return platform::LoadStillPicture(id).value_or(QPixmap()); }

struct Colour : ::testing::Test {
    explicit Colour(int w = 1280, int h = 1024) : s(w, h) {}
    void SetUp() override
    {
        ASSERT_TRUE(s.start());
        table.wire(s.snd().Table);
    }
    sound::Sound& snd() { return s.snd(); }
    // The left opponent's warning light and a bubble of kind 1 (炸) on view.
    void leftOpponentOnView(int bubbleIndex = 1)
    {
        s.rig.fl().GameInProgress = -1;
        table.showWarning(0, gif(852));
        table.BubbleIndex = bubbleIndex;
        table.Speak1.setPicture(still(860 + bubbleIndex));
        table.Speak1.setVisible(true);
    }
    SoundRig s;
    TableFixture table{s.rig.clock};
};

struct SmallColour : Colour {
    SmallColour() : Colour(800, 600) {}
};

} // namespace

TEST_F(Colour, DuringAHandTheLightsAndBubblesOnViewTurnBlue)
{
    leftOpponentOnView();
    const QPixmap right = still(864);
    table.Speak2.setPicture(right);   // hidden: not touched
    snd().vosSet();
    snd().SwitchTableColour(ColourSwitch::Button);

    EXPECT_EQ(snd().TableTheme, -1);
    EXPECT_EQ(table.shown, TableBackground::LargeBlue);
    EXPECT_TRUE(TableFixture::same(table.Pic1.Picture(), table.backgrounds[TableBackground::LargeBlue]));
    EXPECT_EQ(table.loaded[0], gif(854));
    EXPECT_FALSE(table.Waring[0]->isHidden());
    EXPECT_EQ(table.Waring[0]->loops(), 0);
    EXPECT_TRUE(table.loaded[1].isEmpty());   // hidden: left alone
    EXPECT_EQ(table.BubbleIndex, 9);
    EXPECT_TRUE(TableFixture::same(table.Speak1.Picture(), still(869)));
    EXPECT_TRUE(TableFixture::same(table.Speak2.Picture(), right));
    EXPECT_EQ(table.imgLocation.Top(), 654);
    EXPECT_EQ(snd().vosSet().pictureOf(VosSet::ColourRow), VosSet::PicMakeGreen);
}

TEST_F(Colour, BetweenHandsOnlyTheBackgroundButtonAndPlate)
{
    leftOpponentOnView();
    s.rig.fl().GameInProgress = 0;
    snd().SwitchTableColour(ColourSwitch::Button);
    EXPECT_EQ(table.shown, TableBackground::LargeBlue);
    EXPECT_EQ(table.loaded[0], gif(852));
    EXPECT_EQ(table.BubbleIndex, 1);
    EXPECT_TRUE(TableFixture::same(table.Speak1.Picture(), still(861)));
    EXPECT_EQ(table.imgLocation.Top(), 654);
}

TEST_F(Colour, SwitchingTwiceIsGreenAgain)
{
    leftOpponentOnView(3);
    snd().SwitchTableColour(ColourSwitch::Button);
    snd().SwitchTableColour(ColourSwitch::Button);
    EXPECT_EQ(snd().TableTheme, 0);
    EXPECT_EQ(table.shown, TableBackground::LargeGreen);
    EXPECT_EQ(table.loaded[0], gif(852));
    EXPECT_EQ(table.BubbleIndex, 3);
    EXPECT_TRUE(TableFixture::same(table.Speak1.Picture(), still(863)));
    EXPECT_EQ(snd().vosSet().pictureOf(VosSet::ColourRow), VosSet::PicMakeBlue);
}

TEST_F(Colour, TheBubbleIndexStaysInTheTargetHalf)
{
    // Whatever the index held, the bubble shows the same kind in the new colour.
    const struct { int before; int blue; } cases[] = {{5, 13}, {13, 13}, {20, 12}, {-3, 13}, {15, 15}};
    for (const auto& c : cases) {
        leftOpponentOnView(0);
        table.BubbleIndex = c.before;
        snd().TableTheme = 0;
        snd().SwitchTableColour(ColourSwitch::Button);
        EXPECT_EQ(table.BubbleIndex, c.blue) << c.before;
        snd().SwitchTableColour(ColourSwitch::Button);
        EXPECT_EQ(table.BubbleIndex, c.blue - 8) << c.before;
    }
    // Both bubbles on view: each stays within range.
    leftOpponentOnView(6);
    table.Speak2.setVisible(true);
    snd().SwitchTableColour(ColourSwitch::Button);
    EXPECT_EQ(table.BubbleIndex, 14);
    snd().SwitchTableColour(ColourSwitch::Cancel);
    EXPECT_EQ(table.BubbleIndex, 6);
}

TEST_F(SmallColour, ButtonThenCancelOnTheSmallDisplay)
{
    s.rig.fl().GameInProgress = -1;
    table.showWarning(0, gif(856));
    table.showWarning(1, gif(857));
    snd().vosSet().Command2Click(VosSet::ColourRow);
    EXPECT_EQ(table.shown, TableBackground::SmallBlue);
    EXPECT_EQ(table.loaded[0], gif(858));
    EXPECT_EQ(table.loaded[1], gif(859));
    snd().vosSet().Command1Click(1);
    EXPECT_EQ(snd().TableTheme, 0);
    EXPECT_EQ(table.shown, TableBackground::SmallGreen);
    EXPECT_EQ(table.loaded[0], gif(856));
    EXPECT_EQ(table.loaded[1], gif(857));
    EXPECT_EQ(table.imgLocation.Top(), 653);   // the plate stays on the small display
    EXPECT_EQ(snd().vosSet().pictureOf(VosSet::ColourRow), VosSet::PicMakeBlue);
}

TEST(ColourWiring, TheAppSwitchesTheWindowsBackground)
{
    SoundRig s;
    ASSERT_TRUE(s.start());
    s.snd().SwitchTableColour(ColourSwitch::Button);
    EXPECT_TRUE(TableFixture::same(s.rig.client->table().Pic1.Picture(), TableFixture::design("table_large_blue.png")));
    s.snd().SwitchTableColour(ColourSwitch::Cancel);
    EXPECT_TRUE(TableFixture::same(s.rig.client->table().Pic1.Picture(), TableFixture::design("table_large_green.png")));
}
