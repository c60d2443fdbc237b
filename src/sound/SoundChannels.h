#pragma once
// The sound device with its five channels: the main channel (the music and
// every effect, one sound at a time) and four voice channels (0 to 2 the
// seats' lines, 3 the announcements). Every play reads its file anew; a
// missing device or file leaves the channel silent and says nothing.

#include "platform/SoundDevice.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace sound {

// The shared sound folders, each the program's folder followed by a
// literal, so all of them lie under "common" beside the program's folder.
struct SoundFolders {
    std::array<QString, 7> SoundFiles;   // entries 1 to 6; 1 the music, 6 the countdown tick
    QString CardSoundDir;                // npelk: announcements and result voices
    QString EffectsDir;                  // pk: effects and the standard phrase voices
    QString CommonSoundDir;              // the root of the dialect folders
    QString VoiceDir;                    // qnpelk: the seat voice lines

    static SoundFolders For(const QString& programFolder);
};

class SoundChannels {
public:
    using DeviceFactory = std::function<std::unique_ptr<platform::SoundDevice>()>;
    static constexpr int VoiceChannels = 4;
    static constexpr int SeatVoiceLevel = -800;          // channels 0 to 2
    static constexpr int AnnouncementLevel = -1200;      // channel 3

    // makeDevice runs once, on the first InitDirectSound; an empty factory,
    // or one that gives nothing, is a machine without sound.
    explicit SoundChannels(DeviceFactory makeDevice);
    ~SoundChannels();

    void InitDirectSound();
    // Replaces whatever the main channel held; loop nonzero plays looping.
    void PlayMainSound(const QString& path, int16_t loop);
    // Stops and rewinds; the sound stays in the channel.
    void StopMainSound();
    // 0 to 3000 sets the main channel to level - 3000; anything else is ignored.
    void SetMainVolume(int32_t level);
    // Once, on voice channel 0 to 3; any other channel is ignored. The line
    // that was playing there stops first, even when the new file is missing.
    void PlayVoice(const QString& path, long long channel);
    // No music segment is ever loaded, so there is nothing to stop.
    void StopMidi() {}

    platform::SoundDevice* device() const { return device_.get(); }
    std::optional<platform::SoundChannel> mainChannel() const { return main_; }
    std::optional<platform::SoundChannel> voiceChannel(int channel) const;

private:
    DeviceFactory makeDevice_;
    bool deviceMade_ = false;
    std::unique_ptr<platform::SoundDevice> device_;
    std::optional<platform::SoundChannel> main_;
    std::array<std::optional<platform::SoundChannel>, VoiceChannels> voices_;
};

} // namespace sound
