#pragma once
// The mixer behind the sound device: every channel's samples, decoded once
// at the output's rate, summed at their levels into the one output stream.
// The UI thread changes channels while the output thread mixes, so
// everything goes through one lock. A one-shot sound ends only when its
// last sample has been mixed; nothing here cuts a sound short.
//
// The output queues far ahead of the speaker, so that a stalled machine
// never runs it dry. For a change to be heard at once the mixer can go back:
// with a history kept, it remembers each voice's state at every chunk it
// mixed and every change since, and rewindTo() mixes again from a chunk just
// ahead of the speaker with the changes applied there.

#include "platform/SoundDevice.h"
#include "platform/WaveFile.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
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
    // nothing plays. With a history kept, each call is one chunk a rewind
    // can go back to.
    void mix(int16_t* out, std::size_t frames);

    // Frames mixed so far, counted from the first.
    int64_t mixed() const;

    // Starts remembering chunks and changes, for as long as the output asks
    // for them and at most maxFrames back.
    void keepHistory(int64_t maxFrames);
    // A change (play, stop, rewind, level, a sounding voice removed) made
    // since the last rewindTo().
    bool changedSinceRewind() const;
    // Goes back to the first chunk that starts at or after `frame`, puts
    // every voice as it was there, applies every change made since, and
    // returns that chunk's frame: the output writes again from there. When
    // no chunk mixed so far starts there, nothing goes back and mixed() is
    // returned.
    int64_t rewindTo(int64_t frame);
    // The output has played up to `frame`: nothing before it is rewound to.
    void forgetBefore(int64_t frame);

private:
    // All a rewind needs to put a voice back.
    struct VoiceState {
        std::size_t at = 0;   // next sample index (interleaved)
        bool playing = false;
        bool looping = false;
        float gain = 1.0f;
    };
    struct Voice {
        std::shared_ptr<const MixerSamples> samples;
        VoiceState state;
    };
    struct Change {
        enum Kind { Play, Stop, Rewind, Gain };
        uint64_t seq;
        SoundChannel id;
        Kind kind;
        bool looping;
        float gain;
    };
    // The voices as they were when a chunk began, and how many changes had
    // been made by then.
    struct Chunk {
        int64_t frame;
        uint64_t seq;
        std::vector<std::pair<SoundChannel, VoiceState>> voices;
    };

    static void apply(VoiceState& v, const Change& c);
    bool change(SoundChannel id, Change::Kind kind, bool looping = false, float gain = 1.0f);
    void pruneChanges();

    const int outChannels_;
    mutable std::mutex lock_;
    std::map<SoundChannel, Voice> voices_;
    std::vector<float> sum_;
    int64_t mixed_ = 0;
    bool history_ = false;
    int64_t historyFrames_ = 0;
    uint64_t seq_ = 0;           // changes made so far
    uint64_t rewoundSeq_ = 0;    // of them, applied by the last rewind
    std::deque<Chunk> chunks_;
    std::deque<Change> changes_;
};

} // namespace platform
