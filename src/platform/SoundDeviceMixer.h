#pragma once
// The mixer behind the Qt sound device: every channel's samples, decoded
// once at the output's rate, summed at their levels into the one output
// stream. The UI thread changes channels while the output thread mixes, so
// everything goes through one lock. A one-shot sound ends only when its
// last sample has been mixed; nothing here cuts a sound short.

#include "platform/SoundDevice.h"
#include "platform/WaveFile.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Interleaved samples in -1..1 at the output's rate and channel count.
using MixerSamples = std::vector<float>;

// The file's samples converted to outRate (linear interpolation) and to
// outChannels (1 or 2: mono is copied to both sides, stereo averaged for one).
MixerSamples DecodeWave(const QByteArray& file, const WaveFormat& format, int outRate, int outChannels);

class SoundDeviceMixer {
public:
    explicit SoundDeviceMixer(int outChannels) : outChannels_(outChannels) {}

    int outChannels() const { return outChannels_; }

    void add(SoundChannel id, std::shared_ptr<const MixerSamples> samples);
    void remove(SoundChannel id);
    // Each false for an unknown channel.
    bool play(SoundChannel id, bool looping);
    bool stop(SoundChannel id);   // keeps the position
    bool rewind(SoundChannel id);
    bool setGain(SoundChannel id, float gain);
    bool playing(SoundChannel id) const;
    bool has(SoundChannel id) const;

    // The next frames of the output, 16-bit interleaved; silence where
    // nothing plays.
    void mix(int16_t* out, std::size_t frames);

private:
    struct Voice {
        std::shared_ptr<const MixerSamples> samples;
        std::size_t at = 0;   // next sample index (interleaved)
        bool playing = false;
        bool looping = false;
        float gain = 1.0f;
    };

    const int outChannels_;
    mutable std::mutex lock_;
    std::map<SoundChannel, Voice> voices_;
    std::vector<float> sum_;
};

} // namespace platform
