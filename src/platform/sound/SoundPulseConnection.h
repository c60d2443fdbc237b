#pragma once
// The sound device's connection to the sound server: libpulse's own thread
// and the context on it, reached in the background and again with a
// back-off whenever the server is lost or does not answer.

#include <pulse/pulseaudio.h>

#include <QByteArray>
#include <QLoggingCategory>

#include <atomic>
#include <functional>

namespace platform::pulse {

Q_DECLARE_LOGGING_CATEGORY(lcSound)

// Holds the audio thread's lock: the callbacks run with it held, and every
// call from the program takes it.
struct Locked {
    explicit Locked(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
    ~Locked() { pa_threaded_mainloop_unlock(loop); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    pa_threaded_mainloop* loop;
};

inline void Drop(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

// The wait before the next attempt after a failure: 0.25 s, doubled on each
// failure in a row up to 2 s.
class Backoff {
public:
    static constexpr int kFirstMs = 250;
    static constexpr int kMostMs = 2000;
    int next()
    {
        const int ms = ms_;
        ms_ = ms_ * 2 > kMostMs ? kMostMs : ms_ * 2;
        return ms;
    }
    void reset() { ms_ = kFirstMs; }

private:
    int ms_ = kFirstMs;
};

class PulseConnection {
public:
    // Called on the audio thread with its lock held.
    struct Events {
        std::function<void()> connected;
        // Before the context goes: every stream of it must be let go.
        std::function<void()> losing;
    };

    // Nothing runs until start(): the events may reach members of the
    // owner that are built after the connection.
    PulseConnection(Events events, int answerWithinMs);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Starts the audio thread and the first attempt; false when libpulse
    // could not even start its thread.
    bool start();
    bool started() const { return loop_ != nullptr; }
    // Ends the connection for good and stops the thread; before anything
    // the callbacks reach is destroyed.
    void shutDown();

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }
    bool ready() const { return ready_.load(); }

    // A timer on the audio thread; its callback gets `data`.
    pa_time_event* after(int ms, pa_time_event_cb_t cb, void* data);
    void freeTimer(pa_time_event*& e);

private:
    static void onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void onNoAnswer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void onContext(pa_context* c, void* self);
    void connect();
    void retryLater();
    void drop(bool retry);

    Events events_;
    int answerWithinMs_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    QByteArray name_;
    pa_context* context_ = nullptr;
    pa_time_event* retry_ = nullptr;
    pa_time_event* answer_ = nullptr;
    Backoff backoff_;
    std::atomic<bool> ready_{false};
};

} // namespace platform::pulse
