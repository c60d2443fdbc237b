#pragma once
// Sound, voices and settings: the switches, the sound folders and channels,
// the login's dialect code, the dialect chooser, the settings dialog and the
// table colour. The pop-up windows are made on first use.

#include "shell/Host.h"
#include "sound/SoundChannels.h"
#include "sound/TableSkin.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace shell { class Shell; }

namespace sound {

class FrmDialect;
class VosSet;

enum class ColourSwitch { Button, Cancel };

// The table window and its table picture, in twips, with the display scale.
struct TableWindowGeometry {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    double PicLeft = 0, PicTop = 0, PicWidth = 0, PicHeight = 0;
    float ScaleX = 1, ScaleY = 1;
};

class Sound {
public:
    Sound(shell::Host& host, shell::Shell& shell);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    int16_t MusicOn = -1, EffectsOn = -1, VoiceOn = -1;
    int16_t TableTheme = 0;        // 0 green, -1 blue
    QString DialectIniPath;        // the per-user dialect file in use

    // Wired by the app: the sound device (none: a silent machine), what the
    // game flow knows of the own seat and the hand, and the table's controls.
    SoundChannels::DeviceFactory MakeDevice;
    std::function<QString()> ownAccountId;   // the command line's, kept across tables
    std::function<uint8_t()> ownSeatBit;
    std::function<bool()> gameInProgress;
    TableSkin Table;

    // The switches back to their start, at start-up.
    void startupStateCleared()
    {
        MusicOn = EffectsOn = VoiceOn = -1;
        TableTheme = 0;
    }
    // Paths, device and the background music, at start-up.
    void startup();
    // Music stops when the table is minimised or closed.
    void onTableMinimized() { StopMainSound(); }
    void onTableClosing();

    // The device and its channels.
    void InitSoundPaths();
    void InitDirectSound();
    void PlayMainSound(const QString& path, int16_t loop);
    void StopMainSound();
    void SetMainVolume(int32_t level);
    void PlayVoice(const QString& path, long long channel);
    void StopMidi();
    QString BackgroundMusic() const { return folders_.SoundFiles[1]; }
    const SoundFolders& folders() const { return folders_; }
    SoundChannels& channels() { return channels_; }

    // The login's dialect code (10 when nothing better is found).
    uint32_t GetDialectCode();

    // The dialect chooser, made hidden (and loaded) on first use.
    FrmDialect& frmDialect();
    FrmDialect* frmDialectIfMade() const { return frmDialect_.get(); }
    // The settings dialog, made hidden on first use.
    VosSet& vosSet();
    VosSet* vosSetIfMade() const { return vosSet_.get(); }

    // The toolbar's settings button: hides the dialog when on view, else
    // shows it at the lower right of the table; the chooser goes either way.
    void ToolbarSettingsClick();
    // The other pop-up closers (boss key, minimise, a press on the table).
    void HideSettings();
    void HideDialectChooser();
    void HideDialectTip();

    void SwitchTableColour(ColourSwitch how);

    // The table reset between hands: no notice pending, no tip on view.
    void ResetTable();
    // The table's first layout: no per-user dialect file until a login reads one.
    void ForgetDialectFile() { DialectIniPath.clear(); }

    TableWindowGeometry tableWindow() const;

private:
    uint32_t readDialectFile(const QString& path);
    void show(const char* message);
    void announceDialect(uint32_t code);

    shell::Host& host_;
    shell::Shell& shell_;
    SoundFolders folders_;
    SoundChannels channels_;
    std::unique_ptr<FrmDialect> frmDialect_;
    std::unique_ptr<VosSet> vosSet_;
};

} // namespace sound
