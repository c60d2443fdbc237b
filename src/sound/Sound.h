#pragma once
// Sound, voices and settings: the switches, the main channel and the
// login's dialect code.

#include "shell/Host.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace shell { class Shell; }

namespace sound {

class Sound {
public:
    Sound(shell::Host& host, shell::Shell& shell) : host_(host), shell_(shell) {}

    int16_t MusicOn = -1, EffectsOn = -1, VoiceOn = -1;
    int16_t TableTheme = 0;
    QString DialectIniPath;
    int redLabel = -1;   // the chooser label turned red, -1 none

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

    // Not built yet.
    void InitSoundPaths() {}
    void InitDirectSound() {}
    void PlayMainSound(const QString& /*path*/, int16_t /*loop*/) {}
    void StopMainSound() {}
    void SetMainVolume(int16_t /*level*/) {}
    void StopMidi() {}
    QString BackgroundMusic() const { return {}; }

    // The own seat's account id (empty after a return to the hall).
    std::function<QString()> ownAccountId;

    // The dialect code to log in with (10 when nothing better is found).
    uint32_t GetDialectCode();

private:
    // Reads the per-user file: the code, or 10 with the faulty-file notice.
    uint32_t readDialectFile(const QString& path);
    void show(const char* message);

    shell::Host& host_;
    shell::Shell& shell_;
};

} // namespace sound
