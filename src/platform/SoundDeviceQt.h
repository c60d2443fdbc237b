#pragma once
// The sound device over Qt Multimedia: one output stream, opened once and
// kept running on a thread of its own, fed by our mixer. A play only puts
// samples into the mixer, so it sounds as soon as what the stream already
// holds has played, and always plays out to its last sample; nothing is set
// up or torn down per sound.

#include "platform/SoundDevice.h"

#include <memory>

class QThread;

namespace platform {

class SoundDeviceMixer;
class SoundOutput;

class QtSoundDevice final : public SoundDevice {
public:
    // Opens the system's default output; without one every channel
    // creation fails and the program runs silent.
    QtSoundDevice();
    ~QtSoundDevice() override;

    // An output was found; its stream opens in the background.
    bool HasDevice() const { return mixer_ != nullptr; }

    std::optional<SoundChannel> CreateChannel(const QString& wavPath) override;
    void ReleaseChannel(SoundChannel channel) override;
    bool Play(SoundChannel channel, bool looping) override;
    bool Stop(SoundChannel channel) override;
    bool Rewind(SoundChannel channel) override;
    bool SetVolume(SoundChannel channel, int hundredthsDb) override;
    bool IsPlaying(SoundChannel channel) const override;

    // How far ahead of the speaker the stream is filled, and how often.
    static constexpr int kBufferMs = 60;
    static constexpr int kFeedMs = 5;
    static constexpr int kCloseWaitMs = 3000;

private:
    std::shared_ptr<SoundDeviceMixer> mixer_;
    std::unique_ptr<QThread> thread_;
    SoundOutput* output_ = nullptr;   // lives on thread_
    int rate_ = 0;
    SoundChannel next_ = 1;
};

} // namespace platform
