// The table colour switch on the assembled client: the background always,
// the warning lights and the opponents' bubbles on view only during a hand,
// the location plate and the colour button. The lights and bubbles are put
// on view by the game flow from play reports, as at a real table.
#include "FlowRig.h"
#include "SoundRig.h"

#include "platform/Pictures.h"
#include "platform/Resources.h"
#include "table/Layout.h"
#include "table/TableView.h"

#include <gtest/gtest.h>

using namespace testsupport;
using sound::ColourSwitch;
using sound::VosSet;

namespace {

QByteArray gif(int id) { return platform::ResourceData(id).value_or(QByteArray()); }
QImage still(int id) { return platform::LoadStillPicture(id).value_or(QPixmap()).toImage(); }
QImage design(const char* name) { return QPixmap(QStringLiteral(":/design/") + name).toImage(); }

struct Colour : ::testing::Test {
    explicit Colour(int w = 1280, int h = 1024) : s(w, h) {}
    void SetUp() override
    {
        ASSERT_TRUE(s.start());
        s.rig.sh().LoggedIn = -1;
        s.rig.sh().allOff();
        s.rig.sh().TimerBong.setEnabled(false);   // no tick takes the bubble away
        fl().setRandom([](int) { return 0; });
        for (auto [bit, account] : {std::pair{1, "user01"}, {2, "left02"}, {4, "right04"}})
            dispatch(Record(1, uint8_t(bit), account));
        fl().GameInProgress = -1;
        fl().HandStartPending = 0;
        for (size_t seat = 1; seat < 3; ++seat) {
            fl().Seats[seat].CardCount = 7;
            for (int k = 0; k < 20; ++k)
                fl().Seats[seat].Slot[size_t(k)].Image = int16_t(k);
        }
    }
    sound::Sound& snd() { return s.snd(); }
    flow::Flow& fl() { return s.rig.fl(); }
    table::Table& tbl() { return s.rig.client->table(); }
    table::TableView& view() { return tbl().view(); }
    anigif::ucAniGIF& light(int i) { return *(*view().Waring[size_t(i)]); }
    // The GIF bytes the light plays.
    QByteArray lightGif(int i)
    {
        const std::vector<uint8_t>& b = light(i).engine().GifBuffer;
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    }
    QImage bubble(int seat) { return view().Speak[seat].Picture().toImage(); }
    void dispatch(const protocol::Frame& f)
    {
        s.rig.client->entry([&] { fl().DispatchServerCommand(f); });
    }
    // The left opponent plays two of its seven cards (its light comes on)
    // and passes on the next trick (its pass bubble, 过).
    void leftOpponentOnView()
    {
        dispatch(Report(2, 4, false, 1, {Card(5, 1, 100), Card(5, 2, 101)}));
        dispatch(Report(2, 4, false));
        ASSERT_TRUE(view().WarningVisible(0));
        ASSERT_TRUE(view().BubbleVisible(1));
    }
    double scale() const { return s.rig.client->mainForm().ScaleX; }
    SoundRig s;
};

struct SmallColour : Colour {
    SmallColour() : Colour(800, 600) {}
};

} // namespace

TEST_F(Colour, DuringAHandTheLightAndBubbleOnViewTurnBlue)
{
    leftOpponentOnView();
    EXPECT_EQ(lightGif(0), gif(852));
    EXPECT_EQ(fl().BubbleIndex, 3);
    EXPECT_EQ(bubble(1), still(863));
    const QImage plate = view().imgLocation.Picture().toImage();
    snd().vosSet().Command2Click(VosSet::ColourRow);

    EXPECT_EQ(snd().TableTheme, -1);
    EXPECT_EQ(tbl().Pic1.Picture().toImage(), design("table_large_blue.png"));
    EXPECT_EQ(lightGif(0), gif(854));
    EXPECT_TRUE(view().WarningVisible(0));
    EXPECT_EQ(light(0).loops(), 0);
    EXPECT_FALSE(view().WarningVisible(1));   // hidden: left alone
    EXPECT_TRUE(light(1).engine().GifBuffer.empty());
    EXPECT_EQ(fl().BubbleIndex, 11);
    EXPECT_EQ(bubble(1), still(871));
    EXPECT_FALSE(view().BubbleVisible(2));
    EXPECT_EQ(view().imgLocation.Top(), 654);
    EXPECT_EQ(view().imgLocation.Picture().toImage(), plate);
    EXPECT_EQ(snd().vosSet().pictureOf(VosSet::ColourRow), VosSet::PicMakeGreen);
}

TEST_F(Colour, BetweenHandsOnlyTheBackgroundButtonAndPlate)
{
    leftOpponentOnView();
    fl().GameInProgress = 0;
    snd().SwitchTableColour(ColourSwitch::Button);
    EXPECT_EQ(tbl().Pic1.Picture().toImage(), design("table_large_blue.png"));
    EXPECT_EQ(lightGif(0), gif(852));
    EXPECT_EQ(fl().BubbleIndex, 3);
    EXPECT_EQ(bubble(1), still(863));
    EXPECT_EQ(view().imgLocation.Top(), 654);
    EXPECT_EQ(snd().vosSet().pictureOf(VosSet::ColourRow), VosSet::PicMakeGreen);
}

TEST_F(Colour, SwitchingTwiceIsGreenAgain)
{
    leftOpponentOnView();
    snd().SwitchTableColour(ColourSwitch::Button);
    snd().SwitchTableColour(ColourSwitch::Button);
    EXPECT_EQ(snd().TableTheme, 0);
    EXPECT_EQ(tbl().Pic1.Picture().toImage(), design("table_large_green.png"));
    EXPECT_EQ(lightGif(0), gif(852));
    EXPECT_EQ(fl().BubbleIndex, 3);
    EXPECT_EQ(bubble(1), still(863));
    EXPECT_EQ(view().imgLocation.Top(), 654);   // the button form keeps the plate at 654
    EXPECT_EQ(snd().vosSet().pictureOf(VosSet::ColourRow), VosSet::PicMakeBlue);
}

TEST_F(Colour, WhatTheFlowShowsAfterASwitchIsBlue)
{
    snd().SwitchTableColour(ColourSwitch::Button);
    leftOpponentOnView();
    EXPECT_EQ(lightGif(0), gif(854));
    EXPECT_EQ(fl().BubbleIndex, 11);
    EXPECT_EQ(bubble(1), still(871));
    dispatch(Report(4, 1, false));   // the right opponent passes: one bubble on view
    EXPECT_FALSE(view().BubbleVisible(1));
    EXPECT_EQ(fl().BubbleIndex, 15);
    EXPECT_EQ(bubble(2), still(875));
}

TEST_F(Colour, TheBubbleIndexStaysInTheTargetHalf)
{
    leftOpponentOnView();
    // Whatever the index held, the bubble shows the same kind in the new colour.
    const struct { int before; int blue; } cases[] = {{5, 13}, {13, 13}, {20, 12}, {-3, 13}, {15, 15}};
    for (const auto& c : cases) {
        fl().BubbleIndex = int16_t(c.before);
        snd().TableTheme = 0;
        snd().SwitchTableColour(ColourSwitch::Button);
        EXPECT_EQ(fl().BubbleIndex, c.blue) << c.before;
        EXPECT_EQ(bubble(1), still(860 + c.blue)) << c.before;
        snd().SwitchTableColour(ColourSwitch::Button);
        EXPECT_EQ(fl().BubbleIndex, c.blue - 8) << c.before;
    }
    // Both bubbles on view: the index stays within range.
    fl().BubbleIndex = 6;
    view().Speak[2].setVisible(true);
    snd().SwitchTableColour(ColourSwitch::Button);
    EXPECT_EQ(fl().BubbleIndex, 14);
    snd().SwitchTableColour(ColourSwitch::Cancel);
    EXPECT_EQ(fl().BubbleIndex, 6);
}

TEST_F(SmallColour, ButtonThenCancelOnTheSmallDisplay)
{
    ASSERT_LT(scale(), 1.0);
    const double plateTop = view().imgLocation.Top();
    EXPECT_DOUBLE_EQ(plateTop, 654 * scale());
    leftOpponentOnView();
    dispatch(Report(4, 1, false, 1, {Card(6, 1, 110), Card(6, 2, 111)}));   // the right one's light too
    EXPECT_EQ(lightGif(0), gif(856));
    EXPECT_EQ(lightGif(1), gif(857));
    const QImage plate = view().imgLocation.Picture().toImage();
    EXPECT_EQ(plate, still(876));

    snd().vosSet().Command2Click(VosSet::ColourRow);
    EXPECT_EQ(tbl().Pic1.Picture().toImage(), design("table_small_blue.png"));
    EXPECT_EQ(lightGif(0), gif(858));
    EXPECT_EQ(lightGif(1), gif(859));
    snd().vosSet().Command1Click(1);
    EXPECT_EQ(snd().TableTheme, 0);
    EXPECT_EQ(tbl().Pic1.Picture().toImage(), design("table_small_green.png"));
    EXPECT_EQ(lightGif(0), gif(856));
    EXPECT_EQ(lightGif(1), gif(857));
    EXPECT_DOUBLE_EQ(view().imgLocation.Top(), plateTop);   // the plate stays on the small display
    EXPECT_EQ(view().imgLocation.Picture().toImage(), plate);
    EXPECT_EQ(snd().vosSet().pictureOf(VosSet::ColourRow), VosSet::PicMakeBlue);
}

TEST_F(SmallColour, TheTableResetHidesWhatWasRecoloured)
{
    leftOpponentOnView();
    snd().SwitchTableColour(ColourSwitch::Button);
    s.rig.client->entry([&] { fl().ResetTable(); });
    EXPECT_FALSE(view().WarningVisible(0));
    EXPECT_FALSE(view().BubbleVisible(1));
    EXPECT_EQ(fl().BubbleIndex, 0);
    // Nothing on view: a switch back only changes the background.
    snd().SwitchTableColour(ColourSwitch::Button);
    EXPECT_FALSE(view().WarningVisible(0));
    EXPECT_FALSE(view().BubbleVisible(1));
    EXPECT_EQ(tbl().Pic1.Picture().toImage(), design("table_small_green.png"));
}
