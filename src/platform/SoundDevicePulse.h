#pragma once
// The sound device over the system's sound server (PulseAudio, or one that
// speaks its protocol): one output stream, opened once and fed by our mixer
// from the audio client's own thread. The stream is kept half a second
// ahead of the speaker, so that a machine busy on every core does not let it
// run dry; a play, a stop or a change of level mixes that queue again from
// just ahead of the speaker, so it is still heard at once. A play always
// plays out to its last sample; nothing is set up or torn down per sound.

#include "platform/SoundDevice.h"

#include <memory>

namespace platform {

class SoundDeviceMixer;
class PulseOutput;

class PulseSoundDevice final : public SoundDevice {
public:
    // Reaches the system's sound server, waiting at most kConnectWaitMs for
    // its answer; without one every channel creation fails and the program
    // runs silent. The stream opens in the background.
    PulseSoundDevice();
    ~PulseSoundDevice() override;

    // A sound server answered (or had not refused when the wait ended).
    bool HasDevice() const { return mixer_ != nullptr; }

    std::optional<SoundChannel> CreateChannel(const QString& wavPath) override;
    void ReleaseChannel(SoundChannel channel) override;
    bool Play(SoundChannel channel, bool looping) override;
    bool Stop(SoundChannel channel) override;
    bool Rewind(SoundChannel channel) override;
    bool SetVolume(SoundChannel channel, int hundredthsDb) override;
    // As mixed: a one-shot counts as ended up to kQueueMs before its last
    // sample is heard.
    bool IsPlaying(SoundChannel channel) const override;

    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    // How far ahead of the speaker the stream is kept: the longest stall of
    // this program or the sound server that is not heard.
    static constexpr int kQueueMs = 500;
    // How far ahead of the server's read position a change is written.
    static constexpr int kAheadMs = 20;
    // The server's own latency for the stream, and the least it asks for.
    static constexpr int kRequestMs = 20;
    // How often the queue is topped up and changes are written.
    static constexpr int kFeedMs = 5;
    static constexpr int kConnectWaitMs = 2000;

private:
    std::shared_ptr<SoundDeviceMixer> mixer_;
    std::unique_ptr<PulseOutput> output_;
    SoundChannel next_ = 1;
};

} // namespace platform
