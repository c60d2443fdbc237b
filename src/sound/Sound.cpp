/*
 * Joins the sound channels, the table window and the two pop-up windows. Channel calls pass
 * straight to channels_, while the chooser and the settings dialog are built on first request and
 * then kept as long as this object. The chooser reaches the client through callbacks that fetch
 * folder, scale and ini path at each call, so it holds no stale copy. Nothing can be heard before
 * startup has set the paths and made the device.
 */
#include "sound/Sound.h"

#include "protocol/ChatFrame.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/FrmDialect.h"
#include "sound/SoundNames.h"
#include "sound/VosSet.h"

namespace sound {

Sound::Sound(shell::Host& host, shell::Shell& shell)
    : host_(host), shell_(shell), channels_([this]() -> std::unique_ptr<platform::SoundDevice> {
          // MakeDevice is read when the factory runs, not here, so it can be wired after
          // construction as long as that happens before startup.
          return MakeDevice ? MakeDevice() : nullptr;
      })
{
}

Sound::~Sound() = default;

void Sound::startup()
{
    InitSoundPaths();
    InitDirectSound();
    StopMainSound();
    PlayMainSound(BackgroundMusic(), -1);
    // Must follow the play: the level goes to the channel just made, and is dropped while the main
    // channel is empty.
    SetMainVolume(3000);
}

void Sound::onTableClosing()
{
    if (MusicOn)
        StopMidi();
    if (VoiceOn)
        StopMainSound();
}

void Sound::InitSoundPaths()
{
    folders_ = SoundFolders::For(host_.programFolder());
}

void Sound::InitDirectSound() { channels_.InitDirectSound(); }
void Sound::PlayMainSound(const QString& path, int16_t loop) { channels_.PlayMainSound(path, loop); }
void Sound::StopMainSound() { channels_.StopMainSound(); }
void Sound::SetMainVolume(int32_t level) { channels_.SetMainVolume(level); }
void Sound::PlayVoice(const QString& path, long long channel) { channels_.PlayVoice(path, channel); }
void Sound::StopMidi() { channels_.StopMidi(); }

void Sound::announceDialect(uint32_t code)
{
    protocol::Frame f = protocol::EncodeVoiceCodeNotice({ownSeatBit ? ownSeatBit() : uint8_t(0), code});
    shell_.DialectChanged = -1;   // the queue sends the frame as built and clears it
    shell_.SendCommand(f);
}

FrmDialect& Sound::frmDialect()
{
    if (!frmDialect_) {
        DialectChooserEnv env;
        env.ProgramFolder = [this] { return host_.programFolder(); };
        env.ScaleX = [this] { return tableWindow().ScaleX; };
        env.ScaleY = [this] { return tableWindow().ScaleY; };
        env.Translucent = [] { return false; };   // NT 5.x only; the platform reports a later one
        env.DialectIniPath = [this] { return DialectIniPath; };
        env.SendNotice = [this](uint32_t code) { announceDialect(code); };
        frmDialect_ = std::make_unique<FrmDialect>(std::move(env));
    }
    return *frmDialect_;
}

VosSet& Sound::vosSet()
{
    if (!vosSet_)
        vosSet_ = std::make_unique<VosSet>(*this);
    return *vosSet_;
}

void Sound::ToolbarSettingsClick()
{
    VosSet& dlg = vosSet();
    if (dlg.Visible()) {
        dlg.Hide();
    } else {
        const TableWindowGeometry g = tableWindow();
        dlg.form.setTopMost(true);
        // The right edges of dialog and table picture meet; the dialog's bottom edge ends 1700
        // twips, times the scale, above the picture's.
        dlg.form.Move(g.Left + g.PicLeft + g.PicWidth - dlg.form.Width(),
                      g.Top + g.PicTop + g.PicHeight - dlg.form.Height() - 1700 * g.ScaleX);
        dlg.Show();
    }
    HideDialectChooser();
}

void Sound::HideSettings()
{
    vosSet().Hide();   // the first use loads the window, hidden
}

void Sound::HideDialectChooser()
{
    // Tests the pointer instead of calling frmDialect(), which would load the whole window just to
    // hide it.
    if (frmDialect_)
        frmDialect_->Hide();
}

void Sound::HideDialectTip()
{
    if (frmDialect_)
        frmDialect_->HideTip();
}

void Sound::ResetTable()
{
    shell_.DialectChanged = 0;
    if (frmDialect_)
        frmDialect_->DialectTipIndex = -1;
}

TableWindowGeometry Sound::tableWindow() const
{
    const shell::MainForm& f = shell_.form();
    return {f.Left, f.Top, f.Width, f.Height, f.Pic1.Left, f.Pic1.Top, f.Pic1.Width, f.Pic1.Height,
            f.ScaleX, f.ScaleY};
}

} // namespace sound
