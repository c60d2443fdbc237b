#pragma once
// The sound device's inside: every channel's voice, when its sound is due
// (SoundPulseVoices.cpp), and the writing of its sound onto the streams
// (SoundPulseOutput.cpp). Everything runs with the audio client's lock held:
// the callbacks on its thread, the device's calls on the caller's.

#include "platform/sound/SoundDevicePulse.h"
#include "platform/sound/SoundPulseConnection.h"
#include "platform/sound/SoundPulseStreams.h"
#include "platform/sound/WaveDecode.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class PulseOutput {
public:
    // The connection's thread starts last, once every member its events
    // reach is built.
    PulseOutput();
    ~PulseOutput();

    bool started() const { return connection_.started(); }
    bool connected() const { return connection_.ready(); }
    int underruns() const { return underruns_.load(); }
    int attempts() const;

    void add(SoundChannel id, std::shared_ptr<const WaveSamples> samples);
    void remove(SoundChannel id);
    bool play(SoundChannel id, bool looping);
    bool stop(SoundChannel id);
    bool rewind(SoundChannel id);
    bool setGain(SoundChannel id, float gain);
    bool playing(SoundChannel id) const;
    void stall(std::chrono::milliseconds howLong);

private:
    using Stream = pulse::Stream;

    struct Voice {
        std::shared_ptr<const WaveSamples> samples;
        std::size_t frames = 0;
        bool playing = false;
        bool looping = false;
        float gain = 1.0f;
        std::size_t at = 0;          // where the next play starts, in frames
        Stream* stream = nullptr;    // while sounding on one
        // When the play was asked for; for a sound resumed after its stream
        // was lost, as long before as it had played.
        pulse::SteadyClock::time_point asked;
        std::size_t runFrom = 0;     // where its stream's run began in it
    };

    // The voices and their due time.
    Voice* find(SoundChannel id);
    static bool expired(const Voice& v, pulse::SteadyClock::time_point now);
    void lost(Stream& st);
    void attachWaiting();
    void attach(Voice& v, SoundChannel id, Stream& st);
    void armDue(Stream& st, const Voice& v);
    void checkDue(Stream& st);

    // The writing.
    void begin(Stream& st, Voice& v, std::size_t from);
    static std::size_t frameAt(const Voice& v, std::size_t run);
    std::size_t position(const Voice& v) { return frameAt(v, pool_.heard(*v.stream)); }
    void rewriteAtLevel(Stream& st, Voice& v);
    void detach(Stream& st);
    void drained(Stream& st);
    void playedOut(Stream& st, Voice& v);
    void underflow(Stream& st);
    void fill(Stream& st, std::size_t room = 0);

    pulse::PulseConnection connection_;
    pulse::StreamPool pool_;
    std::atomic<int> underruns_{0};
    std::vector<float> scaled_;
    std::vector<float> silence_;
    std::map<SoundChannel, Voice> voices_;
};

} // namespace platform
