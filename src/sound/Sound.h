#pragma once
// Sound, voices and settings as far as the shell needs them: the switches,
// the main channel's routines (with the sound issue) and the login's
// dialect code.

#include <QString>

#include <cstdint>

namespace app { class Client; }

namespace sound {

class Sound {
public:
    explicit Sound(app::Client& client) : client_(client) {}

    int16_t MusicOn = -1, EffectsOn = -1, VoiceOn = -1;
    int16_t TableTheme = 0;
    int16_t DialectChanged = 0;
    QString DialectIniPath;
    int redLabel = -1;   // the chooser label turned red, -1 none

    // Built with the sound issue.
    void InitSoundPaths() {}
    void InitDirectSound() {}
    void PlayMainSound(const QString& /*path*/, int16_t /*loop*/) {}
    void StopMainSound() {}
    void SetMainVolume(int16_t /*level*/) {}
    void StopMidi() {}
    QString BackgroundMusic() const { return {}; }

    // The dialect code to log in with (10 when nothing better is found).
    uint32_t GetDialectCode();

private:
    // Reads the per-user file: the code, or 10 with the faulty-file notice.
    uint32_t readDialectFile(const QString& path);
    void show(const char* message);

    app::Client& client_;
};

} // namespace sound
