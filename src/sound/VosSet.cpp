/*
 * Builds the settings dialog and carries out its buttons. A press in Command2 flips that row's
 * mark in PendingToggle and acts at once through Sound. Command1 closes the dialog and, for
 * Cancel, reverses the marked music, effects and colour rows; a dialect mark is only cleared. The
 * switches themselves live in Sound as -1 or 0, and each change gives the row its new picture.
 */
#include "sound/VosSet.h"

#include "platform/Pictures.h"
#include "platform/core/Files.h"
#include "sound/FrmDialect.h"
#include "sound/Sound.h"

#include <cmath>

namespace sound {

namespace {

void button(platform::Image& b, double left, double top)
{
    b.setStretch(true);
    b.Move(left, top, 65, 30);
    b.setMousePointer(platform::Pointer::Custom);
    b.setVisible(true);
}

void givePicture(platform::Image& b, int id)
{
    if (auto p = platform::LoadStillPicture(id))
        b.setPicture(*p);
}

} // namespace

VosSet::VosSet(Sound& sound) : sound_(sound)
{
    form.setBorderless(true);
    form.setShowInTaskbar(false);
    form.setCaption(QString::fromUtf8("音效设置"));
    form.setBackColor(platform::colorFromBgr(0x00C0C000));
    form.setScaleMode(platform::Scale::Pixel);
    form.Move(0, 0, 3105, 4020);
    form.setPicture(QPixmap(QStringLiteral(":/design/settings.png")));

    button(Command1[0], 34, 234);
    Command1.Load(1);
    // Needs Command1[0] in place first, as its left and width are read here: 34 + 1.4 * 65 = 125.
    button(Command1[1], Command1[0].Left() + 1.4 * Command1[0].Width(), 234);
    givePicture(Command1[0], PicOk);
    givePicture(Command1[1], PicCancel);
    Command1.Click = [this](int i) { Command1Click(i); };

    for (int i = 1; i <= 3; ++i)
        Command2.Load(i);
    for (int i = 0; i <= 3; ++i) {
        PendingToggle[static_cast<size_t>(i)] = 0;
        // The rows are 48 apart, with the lower three raised by 3, so the tops are 56, 101, 149
        // and 197.
        button(Command2[i], 136, 56 + 48 * i - (i >= 1 ? 3 : 0));
    }
    setPicture(DialectRow, PicChoose);
    // The picture offers the next press, so a switch that is on gets PicSwitchOff.
    setPicture(MusicRow, sound_.MusicOn ? PicSwitchOff : PicSwitchOn);
    setPicture(EffectsRow, sound_.EffectsOn ? PicSwitchOff : PicSwitchOn);
    // The colour button shows the colour it would switch to.
    setPicture(ColourRow, sound_.TableTheme ? PicMakeGreen : PicMakeBlue);
    Command2.Click = [this](int i) { Command2Click(i); };
}

void VosSet::setPicture(int row, int pictureId)
{
    if (row < 0 || row > 3)
        return;
    if (auto p = platform::LoadStillPicture(pictureId)) {
        Command2[row].setPicture(*p);
        shown_[static_cast<size_t>(row)] = pictureId;
    }
}

void VosSet::musicOn(bool on)
{
    // On has to be -1, not 1: Command2Click compares with -1, and Command1Click inverts the bits,
    // where ~(-1) is 0 but ~1 is still nonzero.
    sound_.MusicOn = on ? -1 : 0;
    if (on) {
        sound_.PlayMainSound(sound_.BackgroundMusic(), -1);
        // The play has just made a new channel, so the level is set again, after it.
        sound_.SetMainVolume(3000);
    } else {
        sound_.StopMainSound();
    }
    setPicture(MusicRow, on ? PicSwitchOff : PicSwitchOn);
}

void VosSet::effectsOn(bool on)
{
    sound_.EffectsOn = on ? -1 : 0;
    setPicture(EffectsRow, on ? PicSwitchOff : PicSwitchOn);
}

void VosSet::dialectButton()
{
    FrmDialect& chooser = sound_.frmDialect();
    if (chooser.Visible()) {
        chooser.Hide();
        return;
    }
    chooser.form.setTopMost(true);
    const TableWindowGeometry g = sound_.tableWindow();
    // Two thirds of the table's width, cut to a whole number by the integer division: a width of
    // 10000 gives 20000 / 3 = 6666.
    const double w = double(static_cast<long long>(std::nearbyint(g.Width * 2)) / 3);
    const bool large = g.ScaleX == 1.0f;
    chooser.form.Move(g.PicLeft + w + g.Left + (large ? 1750 : 780) * g.ScaleX, g.Height * (large ? 0.298 : 0.14));
    const QString& path = sound_.DialectIniPath;
    if (!path.isEmpty() && platform::FileExists(path)) {
        chooser.RefreshDialectChooser();
        // A stored choice on a second page of a list that has none.
        const double d = chooser.StoredIndex();
        // Relies on the refresh above for a current DialectCount. A stored 12 with 9 names leaves
        // the chooser hidden.
        if (d >= 10 && d <= 18 && chooser.DialectCount <= FrmDialect::PageRows)
            return;
    }
    chooser.Show();
}

void VosSet::Command2Click(int index)
{
    if (index < 0 || index > 3)
        return;
    auto& mark = PendingToggle[static_cast<size_t>(index)];
    mark = mark ? 0 : -1;
    switch (index) {
    case DialectRow:
        dialectButton();
        break;
    case MusicRow:
        sound_.HideDialectChooser();
        musicOn(sound_.MusicOn != -1);
        break;
    case EffectsRow:
        sound_.HideDialectChooser();
        effectsOn(sound_.EffectsOn != -1);
        break;
    case ColourRow:
        sound_.HideDialectChooser();
        sound_.SwitchTableColour(ColourSwitch::Button);
        break;
    }
}

void VosSet::Command1Click(int index)
{
    Hide();
    sound_.HideDialectChooser();
    if (index == 1) {
        // Calls musicOn directly, since Command2Click would flip the mark again. Music that is on
        // (-1) inverts to 0 and goes off.
        if (PendingToggle[MusicRow])
            musicOn(static_cast<int16_t>(~sound_.MusicOn) != 0);
        if (PendingToggle[EffectsRow])
            effectsOn(static_cast<int16_t>(~sound_.EffectsOn) != 0);
        if (PendingToggle[ColourRow])
            sound_.SwitchTableColour(ColourSwitch::Cancel);
    }
    // Cleared after OK too, so the next presses count from the settings as they now stand. Hiding
    // the dialog from the toolbar does not come through here, and the marks then stay.
    PendingToggle.fill(0);
}

} // namespace sound
