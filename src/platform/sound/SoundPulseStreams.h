#pragma once
// The sound device's streams: a small pool opened corked ahead of need, so
// that a play never waits for one to open. A stream the server refuses, or
// loses, is opened again only after a back-off, as a lost server is reached
// again: with no stream to be had (no sink, a server that refuses them)
// nothing is spent until the next attempt.

#include "platform/sound/SoundDevicePulse.h"
#include "platform/sound/SoundPulseConnection.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>

namespace platform::pulse {

using SteadyClock = std::chrono::steady_clock;

constexpr int kRate = PulseSoundDevice::kRate;
constexpr int kChannels = PulseSoundDevice::kChannels;
constexpr std::size_t kFrameBytes = kChannels * sizeof(float);
constexpr std::size_t Frames(int ms) { return std::size_t(kRate) * std::size_t(ms) / 1000; }

struct Stream {
    pa_stream* s = nullptr;
    bool ready = false;
    bool corked = true;
    SoundChannel voice = 0;          // 0: free
    std::size_t next = 0;            // the voice's next frame to write
    float writtenGain = 1.0f;        // the level its samples are written at
    pa_operation* drain = nullptr;
    pa_operation* starting = nullptr; // the uncork, until the server answers it
    pa_time_event* ending = nullptr; // a stopped sound's last moments
    pa_time_event* due = nullptr;    // a one-shot's time up
    // The run: what has been written since the stream last started empty,
    // silence included, and how much of it has been heard.
    std::size_t runWritten = 0;
    std::size_t seekBack = 0;        // frames the next write goes back over
    SteadyClock::time_point runBegan;
    bool heardKnown = false;         // from the server's timing
    std::size_t heard = 0;
    SteadyClock::time_point heardAt;
    SteadyClock::time_point timingAsked;
    class StreamPool* pool = nullptr;
};

class StreamPool {
public:
    // Called on the audio thread with its lock held.
    struct Events {
        std::function<void()> streamFree;              // a stream is ready for a sound
        std::function<void(Stream&)> lost;             // a sounding stream failed
        std::function<void(Stream&)> wantsSamples;     // a sounding stream has room
        std::function<void(Stream&)> drained;          // a one-shot's last sample read
        std::function<void(Stream&)> underflow;
        // A sounding stream's time is up, its sink was suspended or resumed,
        // or the server answered its start.
        std::function<void(Stream&)> checkDue;
    };

    StreamPool(PulseConnection& connection, Events events) : connection_(connection), events_(std::move(events)) {}
    ~StreamPool() { closeAll(); }
    StreamPool(const StreamPool&) = delete;
    StreamPool& operator=(const StreamPool&) = delete;

    // Keeps spare streams opening beside the sounding ones, unless a stream
    // failed lately: then at the back-off's next attempt.
    void topUp();
    // Every stream closed, as the connection goes; each sounding one is
    // reported lost first.
    void closeAll();
    // A ready stream with no sound, or none.
    Stream* free();
    int attempts() const { return attempts_; }

    // Writes at the end of what is queued (or over the last seekBack frames).
    bool write(Stream& st, const float* data, std::size_t frames);
    // Starts an empty stream's run; what is written next is its first frame.
    void beginRun(Stream& st);
    void uncork(Stream& st);
    // Corked, then emptied: a free stream waits so, and a stream is emptied
    // so before it is written again from the top.
    void corkAndFlush(Stream& st);
    // Gives a stopped stream back after ms, so that the end of its sound
    // plays out beside the next one.
    void endAfter(Stream& st, int ms);
    void drain(Stream& st);
    void cancelDrain(Stream& st);
    // checkDue for the stream after ms, in place of any sooner or later one.
    void dueAfter(Stream& st, int ms);
    // Its sink is suspended: what is written waits unplayed.
    static bool suspended(const Stream& st) { return st.ready && pa_stream_is_suspended(st.s) == 1; }
    // The server has answered the stream's last start. A sink suspended for
    // want of streams wakes for the start before the server answers it
    // (PulseAudio's suspend-on-idle, which a slow device can hold for
    // hundreds of ms); one still suspended after the answer is held so by
    // someone else.
    static bool startAnswered(const Stream& st) { return !st.starting; }
    // Frames of the run heard by now, by the server's timing (the clock
    // from its last answer, or from the run's start, until it gives one).
    std::size_t heard(Stream& st);
    // Frames of the run written and not yet heard.
    std::size_t queued(Stream& st) { const std::size_t h = heard(st); return st.runWritten > h ? st.runWritten - h : 0; }
    // Asks the server for the stream's timing, at most every few cycles.
    void askTiming(Stream& st, bool now = false);

private:
    static void onState(pa_stream* s, void* self);
    static void onWrite(pa_stream*, std::size_t, void* self);
    static void onUnderflow(pa_stream*, void* self);
    static void onDrained(pa_stream*, int, void* self);
    static void onStarted(pa_stream*, int, void* self);
    static void onSuspended(pa_stream*, void* self);
    static void onEnded(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void onDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    bool open();
    void close(Stream& st);
    void cancelStart(Stream& st);
    void failed();

    PulseConnection& connection_;
    Events events_;
    std::list<Stream> streams_;   // a stream's place never moves: callbacks hold it
    Backoff backoff_;
    pa_time_event* retry_ = nullptr;
    bool probing_ = false;
    int attempts_ = 0;
};

} // namespace platform::pulse
