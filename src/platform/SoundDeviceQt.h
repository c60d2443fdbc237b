#pragma once
// The sound device over Qt Multimedia: one QSoundEffect per channel.
// Stop then Play starts the sound over (as Rewind had been called); the
// table code always rewinds after a stop anyway.

#include "platform/SoundDevice.h"
#include "platform/WaveFile.h"

#include <map>
#include <memory>

class QSoundEffect;

namespace platform {

class QtSoundDevice final : public SoundDevice {
public:
    // Uses the system's default output; without one every channel creation
    // fails and the program runs silent.
    QtSoundDevice();
    ~QtSoundDevice() override;

    bool HasDevice() const { return hasDevice_; }

    std::optional<SoundChannel> CreateChannel(const QString& wavPath) override;
    void ReleaseChannel(SoundChannel channel) override;
    bool Play(SoundChannel channel, bool looping) override;
    bool Stop(SoundChannel channel) override;
    bool Rewind(SoundChannel channel) override;
    bool SetVolume(SoundChannel channel, int hundredthsDb) override;
    bool IsPlaying(SoundChannel channel) const override;

private:
    QSoundEffect* find(SoundChannel channel) const;

    bool hasDevice_ = false;
    SoundChannel next_ = 1;
    std::map<SoundChannel, std::unique_ptr<QSoundEffect>> channels_;
};

} // namespace platform
