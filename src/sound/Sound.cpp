#include "sound/Sound.h"

namespace sound {

void Sound::startup()
{
    InitSoundPaths();
    InitDirectSound();
    StopMainSound();
    PlayMainSound(BackgroundMusic(), -1);
    SetMainVolume(3000);
}

void Sound::onTableClosing()
{
    if (MusicOn)
        StopMidi();
    if (VoiceOn)
        StopMainSound();
}

} // namespace sound
