#pragma once
// The sound device over the system's sound server (PulseAudio, or one that
// speaks its protocol, such as PipeWire's). Each sounding channel has a
// stream of its own, taken from a small pool of streams opened corked
// ahead of need: a play writes the sound from its first sample, as far as
// the stream's queue holds, and only then starts the stream, so a start is
// never lost whatever the machine's load; the server mixes the streams and
// applies each one's level. A one-shot is written whole up to a second
// ahead, so a stall of this program or of the server does not starve it;
// longer and looping sounds are topped up when the server asks. When
// nothing sounds every stream is corked: no wake-ups, and the server may
// suspend its device.
//
// Nothing waits on the server: it is reached on the audio client's own
// thread, and again with a back-off whenever it is lost or does not answer.
// Channels are made whether or not it is there; a play asked for while it
// is away starts when it is back, unless the sound would have ended by then.

#include "platform/SoundDevice.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace platform {

class PulseOutput;

class PulseSoundDevice final : public SoundDevice {
public:
    // Starts reaching the system's sound server in the background.
    PulseSoundDevice();
    ~PulseSoundDevice() override;

    // A sound server is connected now and takes plays.
    bool HasDevice() const;
    // Sound-server underruns of a sound that still had samples to give.
    int Underruns() const;

    std::optional<SoundChannel> CreateChannel(const QString& wavPath) override;
    void ReleaseChannel(SoundChannel channel) override;
    bool Play(SoundChannel channel, bool looping) override;
    bool Stop(SoundChannel channel) override;
    bool Rewind(SoundChannel channel) override;
    bool SetVolume(SoundChannel channel, int hundredthsDb) override;
    // True from the play until the server has read the last sample of a
    // one-shot, or until a stop.
    bool IsPlaying(SoundChannel channel) const override;

    // Holds the audio thread for that long, as a machine too busy to run it
    // would (for tests; call it from a thread of its own).
    void StallFeeding(std::chrono::milliseconds howLong);

    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    // How far ahead of the server a stream is written: the longest stall of
    // this program that is not heard.
    static constexpr int kQueueMs = 1000;
    // How much room the server waits for before it asks for more.
    static constexpr int kRequestMs = 20;
    // The silence written before a sound: about one cycle of the server.
    static constexpr int kLeadMs = 20;
    // The back-off between attempts to reach the server.
    static constexpr int kRetryFirstMs = 250;
    static constexpr int kRetryMostMs = 2000;
    // A server that has not answered by then is given up and tried again.
    static constexpr int kAnswerWithinMs = 5000;

private:
    std::unique_ptr<PulseOutput> output_;
    SoundChannel next_ = 1;
};

} // namespace platform
