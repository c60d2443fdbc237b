#pragma once
// The sound device over the system's sound server (PulseAudio, or one that
// speaks its protocol, such as PipeWire's). Each sounding channel has a
// stream of its own, taken from a small pool of streams opened corked
// ahead of need: a play writes the sound from its first sample, as far as
// the stream's queue holds, and only then starts the stream, so a start is
// never lost whatever the machine's load. The level is written into the
// samples; the server only mixes the streams, and their volume at the server
// is the user's, left as it is. A one-shot is written whole up to a second
// ahead, so a stall of this program or of the server does not starve it;
// longer and looping sounds are topped up when the server asks. When
// nothing sounds every stream is corked: no wake-ups, and the server may
// suspend its device.
//
// Nothing waits on the server: it is reached on the audio client's own
// thread, and again with a back-off whenever it is lost or does not answer;
// a stream it refuses or loses is opened again with the same back-off.
// Channels are made whether or not it is there; a play asked for while it
// is away starts when it is back, unless the sound would have ended by then
// (as one held unplayed by a suspended sink ends unheard at its time), and a
// sound whose stream is lost goes on from where it was heard to.

#include "platform/SoundDevice.h"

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
    // Streams asked of the server so far, opened or refused.
    int StreamAttempts() const;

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

    // Float stereo at one rate. A sound is decoded to it when its channel is
    // made, which may be before the server is reached and whatever sink it
    // will play on (the default sink can change from one connection to the
    // next): the server converts each stream to its sink's rate.
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    // How far ahead of the server a stream is written: the longest stall of
    // this program that is not heard.
    static constexpr int kQueueMs = 1000;
    // How much room the server waits for before it asks for more.
    static constexpr int kRequestMs = 20;
    // The silence written before a sound: about one cycle of the server.
    static constexpr int kLeadMs = 20;
    // A server that has not answered by then is given up and tried again.
    static constexpr int kAnswerWithinMs = 5000;

private:
    std::unique_ptr<PulseOutput> output_;
    SoundChannel next_ = 1;
};

} // namespace platform
