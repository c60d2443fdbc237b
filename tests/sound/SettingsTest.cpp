// The settings dialog: every row acts at once, Cancel takes the marked rows
// back, OK keeps them.
#include "SoundRig.h"
#include "TestSupport.h"
#include "platform/Pictures.h"
#include "table/Table.h"

#include <gtest/gtest.h>

using namespace testsupport;
using sound::VosSet;

namespace {

// Each test gets its own rig, already started with the music looping. The tests call the dialog's
// click handlers directly and then compare the flags, the button pictures and the recorded plays.
struct Settings : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.start());
        s.rig.form().setMinimized(false);
        // Starting the rig may itself record plays. With the log emptied here, a count such as one
        // play in a test covers only what its own presses caused.
        s.rec->ClearPlays();
    }
    VosSet& dlg() { return s.snd().vosSet(); }
    void press(int row) { dlg().Command2Click(row); }
    // A playing main channel is not enough, since an effect can hold it too: the sound must also
    // loop and be the music file. With no main state the answer is false.
    bool musicPlaying()
    {
        auto st = s.mainState();
        return st && st->playing && st->looping && st->file == s.folders().SoundFiles[1];
    }
    // The table picture against a designed background.
    bool tableShows(const char* background)
    {
        // QPixmap has no equality operator, so both sides are turned into images and compared by
        // content.
        return s.rig.client->table().Pic1.Picture().toImage()
            == QPixmap(QStringLiteral(":/design/") + background).toImage();
    }
    SoundRig s;
};

} // namespace

// A button pictures the action its next press takes, not the present state: with the music on, its
// row shows the switch-off picture.
TEST_F(Settings, LoadsWithTheButtonsOfWhatAPressWouldDo)
{
    EXPECT_FALSE(dlg().Visible());
    EXPECT_EQ(dlg().form.Width(), 3105);
    EXPECT_EQ(dlg().form.Height(), 4020);
    EXPECT_EQ(dlg().form.Caption(), u8("音效设置"));
    EXPECT_EQ(dlg().pictureOf(VosSet::DialectRow), VosSet::PicChoose);
    EXPECT_EQ(dlg().pictureOf(VosSet::MusicRow), VosSet::PicSwitchOff);
    EXPECT_EQ(dlg().pictureOf(VosSet::EffectsRow), VosSet::PicSwitchOff);
    EXPECT_EQ(dlg().pictureOf(VosSet::ColourRow), VosSet::PicMakeBlue);   // the green table's next colour
    EXPECT_EQ(dlg().Command2[VosSet::ColourRow].Picture().toImage(),
              platform::LoadStillPicture(VosSet::PicMakeBlue).value_or(QPixmap()).toImage());
    const double tops[] = {56, 101, 149, 197};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dlg().Command2[i].Top(), tops[i]);
        EXPECT_EQ(dlg().Command2[i].Left(), 136);
        EXPECT_EQ(dlg().Command2[i].Width(), 65);
    }
    EXPECT_EQ(dlg().Command1[1].Left(), 125);
    dlg().Show();
    const QPixmap shot = dlg().form.widget()->grab();
    // The form measures 15 units to the pixel: 3105 / 15 = 207 and 4020 / 15 = 268.
    EXPECT_EQ(shot.size(), QSize(207, 268));
    shot.save(ArtifactPath("sound-settings.png"));
}

TEST_F(Settings, MusicThenCancelStartsItAgain)
{
    press(VosSet::MusicRow);
    EXPECT_EQ(s.snd().MusicOn, 0);
    EXPECT_EQ(dlg().pictureOf(VosSet::MusicRow), VosSet::PicSwitchOn);
    EXPECT_FALSE(s.mainState()->playing);
    dlg().Command1Click(1);
    EXPECT_EQ(s.snd().MusicOn, -1);
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(s.mainState()->volume, 0);
    // The press that switched the music off recorded no play, so the single entry is the restart
    // made by Cancel.
    EXPECT_EQ(s.rec->Plays().size(), 1u);   // from the beginning of the loop
    EXPECT_EQ(dlg().pictureOf(VosSet::MusicRow), VosSet::PicSwitchOff);
    EXPECT_EQ(dlg().PendingToggle, (std::array<int16_t, 4>{}));
    EXPECT_FALSE(dlg().Visible());
}

// Two presses on a row cancel each other out, so Cancel must find nothing to take back. The one
// recorded play comes from the second press.
TEST_F(Settings, MusicTwiceThenCancelChangesNothing)
{
    press(VosSet::MusicRow);
    press(VosSet::MusicRow);
    ASSERT_TRUE(musicPlaying());
    // Taken before Cancel, so that a stop and restart would show as another channel or a second
    // play, even though music would be heard either way.
    const auto channel = s.snd().channels().mainChannel();
    dlg().Command1Click(1);
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(s.snd().channels().mainChannel(), channel);
    EXPECT_EQ(s.rec->Plays().size(), 1u);
}

TEST_F(Settings, EffectsOffThenOkStayOff)
{
    press(VosSet::EffectsRow);
    EXPECT_EQ(s.snd().EffectsOn, 0);
    EXPECT_EQ(dlg().pictureOf(VosSet::EffectsRow), VosSet::PicSwitchOn);
    EXPECT_TRUE(s.rec->Plays().empty());   // nothing played or stopped
    dlg().Command1Click(0);
    EXPECT_EQ(s.snd().EffectsOn, 0);
    dlg().Command1Click(1);   // nothing marked any more
    EXPECT_EQ(s.snd().EffectsOn, 0);
    // OK has made "off" the state to return to. This press switches the effects on, and Cancel
    // goes back to off, not to the setting the test began with.
    press(VosSet::EffectsRow);
    dlg().Command1Click(1);
    EXPECT_EQ(s.snd().EffectsOn, 0);
    EXPECT_EQ(dlg().pictureOf(VosSet::EffectsRow), VosSet::PicSwitchOn);
}

// TableTheme is 0 for green and -1 for blue. The table is repainted at the press itself, before OK
// or Cancel.
TEST_F(Settings, ColourThenCancelIsGreenAgain)
{
    press(VosSet::ColourRow);
    EXPECT_EQ(s.snd().TableTheme, -1);
    EXPECT_EQ(dlg().pictureOf(VosSet::ColourRow), VosSet::PicMakeGreen);
    EXPECT_TRUE(tableShows("table_large_blue.png"));
    dlg().Command1Click(1);
    EXPECT_EQ(s.snd().TableTheme, 0);
    EXPECT_TRUE(tableShows("table_large_green.png"));
    EXPECT_EQ(dlg().pictureOf(VosSet::ColourRow), VosSet::PicMakeBlue);
}

TEST_F(Settings, TheDialectButtonOpensAndClosesTheChooser)
{
    WriteFile(s.prog("dialect.ini"), "[dialect1]\r\nnum=2\r\n1=a\r\n2=b\r\n[dialect2]\r\nnum=2\r\n1=10\r\n2=27\r\n");
    press(VosSet::DialectRow);
    sound::FrmDialect& chooser = s.snd().frmDialect();
    EXPECT_TRUE(chooser.Visible());
    EXPECT_TRUE(chooser.form.TopMost());
    // 1280 x 1024: the framed window, 15600 wide and 11940 high.
    EXPECT_DOUBLE_EQ(chooser.form.Top(), 11940 * 0.298);
    // The terms add up to 12270 from the left; the top above is 11940 * 0.298 = 3558.12.
    EXPECT_DOUBLE_EQ(chooser.form.Left(), 120 + 10400 + 0 + 1750);
    press(VosSet::DialectRow);
    EXPECT_FALSE(chooser.Visible());
    // Opened a third time so that Cancel has a visible chooser to close. No other row was pressed,
    // so the three settings below must keep their starting values.
    press(VosSet::DialectRow);
    dlg().Command1Click(1);
    EXPECT_FALSE(chooser.Visible());
    EXPECT_EQ(s.snd().MusicOn, -1);
    EXPECT_EQ(s.snd().EffectsOn, -1);
    EXPECT_EQ(s.snd().TableTheme, 0);
    EXPECT_TRUE(s.rec->Plays().empty());
}

TEST_F(Settings, AStoredChoiceOnAMissingSecondPageKeepsTheChooserHidden)
{
    WriteFile(s.prog("dialect.ini"), "[dialect1]\r\nnum=2\r\n1=a\r\n2=b\r\n[dialect2]\r\nnum=2\r\n1=10\r\n2=27\r\n");
    // The stored default is 12, but the first section lists only entries 1 and 2; just the second
    // section has a key 12. The press must then leave the chooser hidden.
    WriteFile(s.prog("user01_dialect.ini"),
              "[dialect1]\r\nnum=2\r\n1=a\r\n2=b\r\n[dialect2]\r\nnum=12\r\n12=27\r\n[default]\r\nnum=12\r\n");
    s.snd().DialectIniPath = s.prog("user01_dialect.ini");
    press(VosSet::DialectRow);
    EXPECT_FALSE(s.snd().frmDialect().Visible());
}

// The toolbar click shows the dialog or hides it, and hiding counts as neither OK nor Cancel. The
// music row marked before it can still be taken back after the dialog is shown again.
TEST_F(Settings, HiddenAnotherWayTheMarksStay)
{
    s.snd().ToolbarSettingsClick();
    ASSERT_TRUE(dlg().Visible());
    const auto g = s.snd().tableWindow();
    // The dialog's right edge meets the right edge of the table picture, and its bottom edge lies
    // 1700 units above the picture's bottom.
    EXPECT_DOUBLE_EQ(dlg().form.Left(), g.Left + g.PicLeft + g.PicWidth - 3105);
    EXPECT_DOUBLE_EQ(dlg().form.Top(), g.Top + g.PicTop + g.PicHeight - 4020 - 1700);
    press(VosSet::MusicRow);
    s.snd().ToolbarSettingsClick();
    EXPECT_FALSE(dlg().Visible());
    s.snd().ToolbarSettingsClick();
    dlg().Command1Click(1);
    EXPECT_TRUE(musicPlaying());
}

TEST_F(Settings, MusicOnReplacesAnEffect)
{
    press(VosSet::MusicRow);
    // The effect takes the main channel while the music is off. Switching the music on must then
    // leave one live channel, with the loop in place of the effect.
    s.snd().PlayMainSound(s.folders().EffectsDir + "sys080.wav", 0);
    s.snd().SetMainVolume(3000);
    press(VosSet::MusicRow);
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(s.rec->LiveChannels(), 1u);
    // And switching off stops an effect too.
    s.snd().PlayMainSound(s.folders().EffectsDir + "sys080.wav", 0);
    // The music flag is still on here although an effect has taken over the channel, so this press
    // switches off and must silence whatever is playing there.
    press(VosSet::MusicRow);
    EXPECT_FALSE(s.mainState()->playing);
}
