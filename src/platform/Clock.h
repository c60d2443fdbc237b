#pragma once
// Time source and timer scheduler for the whole client.
//
// Every timer and every event-handling wait goes through a Clock, so that a
// test can swap in the virtual TestClock and run a 15-second countdown in
// microseconds, deterministically.

#include <cstdint>
#include <functional>
#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

class Timer;

class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic milliseconds since the clock was made.
    virtual int64_t nowMs() const = 0;

    // Handles pending events once. May block until `deadlineMs` (clock time)
    // or until something happens, whichever comes first; never past it.
    virtual void pumpOnce(int64_t deadlineMs) = 0;

    // Handles events until cond() holds or timeoutMs of clock time pass.
    // Returns cond()'s last answer. For waits on sockets and peers: under the
    // test clock, real I/O is given real time before virtual time jumps.
    virtual bool waitUntil(const std::function<bool()>& cond, int64_t timeoutMs);

    // Blocks the thread: no event, timer or message is handled meanwhile.
    virtual void sleepBlocking(int64_t ms) = 0;

    // Message boxes hold back the program's own timers and socket events.
    void hold() { ++holds_; }
    void release();
    bool held() const { return holds_ > 0; }

    // Runs `fn` once the clock is no longer held (at once when it is not).
    void whenReleased(std::function<void()> fn);

protected:
    friend class Timer;
    virtual void arm(Timer* t) = 0;     // (re)start t's interval from now
    virtual void disarm(Timer* t) = 0;
    void fire(Timer* t);                // delivers a due tick to t

private:
    int holds_ = 0;
    std::vector<std::function<void()>> deferred_;
};

// Real time: QTimer underneath, QElapsedTimer for nowMs.
class RealClock final : public Clock {
public:
    RealClock();
    ~RealClock() override;
    int64_t nowMs() const override;
    void pumpOnce(int64_t deadlineMs) override;
    void sleepBlocking(int64_t ms) override;

protected:
    void arm(Timer* t) override;
    void disarm(Timer* t) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Virtual time for tests: nothing moves until advance() is called.
class TestClock final : public Clock {
public:
    TestClock();
    ~TestClock() override;
    int64_t nowMs() const override { return now_; }

    // Moves time forward by ms, firing due timers in time order (ties in the
    // order they were armed) and pumping Qt events between them.
    void advance(int64_t ms);

    // A wait inside a handler moves virtual time to the next due timer (or the
    // deadline) and fires it, so nested waits progress.
    void pumpOnce(int64_t deadlineMs) override;
    bool waitUntil(const std::function<bool()>& cond, int64_t timeoutMs) override;
    void sleepBlocking(int64_t ms) override { now_ += std::max<int64_t>(0, ms); }

    // Longest real time waitUntil gives I/O before virtual time jumps.
    void setRealPatienceMs(int ms) { realPatienceMs_ = ms; }

    // Number of armed timers, for tests that check a timer was stopped.
    int armedCount() const;

protected:
    void arm(Timer* t) override;
    void disarm(Timer* t) override;

private:
    struct Entry {
        Timer* timer;
        int64_t due;
        uint64_t seq;
    };
    bool fireNextDue(int64_t limit);
    static void pumpQt();

    int64_t now_ = 0;
    int realPatienceMs_ = 5000;
    uint64_t seq_ = 0;
    std::vector<Entry> entries_;
};

// A timer in the style the table code expects: Interval in ms, Enabled, and
// a Timer event. Changing Interval or Enabled restarts the count.
class Timer {
public:
    explicit Timer(Clock& clock);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

    std::function<void()> TimerEvent;   // the control's Timer event

    Clock& clock() const { return clock_; }

private:
    friend class Clock;
    friend class RealClock;
    friend class TestClock;
    void deliver();
    void rearm();

    Clock& clock_;
    int interval_ = 0;
    bool enabled_ = false;
    bool inHandler_ = false;   // a handler is never re-entered for one timer
    bool pendingWhileHeld_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
