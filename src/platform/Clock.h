#pragma once
// Time source and timer scheduler for the whole client.
//
// Every timer and every event-handling wait goes through a Clock, so that a
// test can swap in the virtual TestClock and run a 15-second countdown in
// microseconds, deterministically.

#include "platform/EventGuard.h"
#include "platform/Generation.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Timer;

// The system tick the table's timers were written against: 64 a second, so
// 15.625 ms. A timer set shorter fired once a tick there, and the table's
// short intervals (a 1 ms fade step, a 1 ms one-shot) count on that pace.
// Clocks count whole milliseconds, so a tick is a step of 16 or 15 ms; the
// steps never come before the tick they stand for and make eight ticks in
// 125 ms, so they average 15.625 ms.
class SystemTick {
public:
    static constexpr int kEighthsOfMs = 125;   // one tick, in eighths of a ms
    int nextStepMs()
    {
        const int want = kEighthsOfMs - ahead_;
        const int ms = (want + 7) / 8;
        ahead_ = ms * 8 - want;
        return ms;
    }

private:
    int ahead_ = 0;   // eighths of a ms the steps so far ran past the ticks
};

// Which pace a timer keeps below the system tick.
enum class TimerPace {
    SystemTick,   // the table's timers: at most one tick per system tick
    Exact,        // our own internals and probes: the interval as set
};

// Real I/O in flight that the process is waiting on: a socket connecting or
// with bytes still to send, a web request without its answer. Each source
// keeps a watch for its life; waits on the test clock ask them all whether
// real time is needed before virtual time may move. Real I/O is the whole
// process's, so the watches are too (the UI thread's).
class RealIoWatch {
public:
    explicit RealIoWatch(std::function<bool()> inFlight);
    ~RealIoWatch();
    RealIoWatch(const RealIoWatch&) = delete;
    RealIoWatch& operator=(const RealIoWatch&) = delete;

    static bool anyInFlight();

private:
    std::function<bool()> inFlight_;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic milliseconds since the clock was made.
    virtual int64_t nowMs() const = 0;
    // Local time of day in milliseconds since midnight, for texts that show it.
    virtual int64_t timeOfDayMs() const = 0;

    // Handles pending events once. May block until `deadlineMs` (clock time)
    // or until something happens, whichever comes first; never past it.
    virtual void pumpOnce(int64_t deadlineMs) = 0;

    // Handles events until cond() holds or timeoutMs of clock time pass.
    // Returns cond()'s last answer. When the owner of the running event
    // ends during the wait, ProgramEnded is thrown (see EventGuard.h).
    bool waitUntil(const std::function<bool()>& cond, int64_t timeoutMs);
    // The same, but it also ends as soon as `token` is no longer current.
    // Returns whether the token still holds; cond() is the caller's to ask.
    bool waitUntil(const std::function<bool()>& cond, int64_t timeoutMs,
                   const GenerationToken& token);

    // Blocks the thread: no event, timer or message is handled meanwhile.
    // The program's own pause: it counts as held time.
    void sleepBlocking(int64_t ms);

    // Message boxes hold back the program's own timers and socket events.
    void hold();
    void release();
    bool held() const { return holds_ > 0; }

    // Milliseconds the program itself stood still so far: the clock held
    // (a box open, a wait on the hall) and its blocking pauses. Time lost to
    // anything else (a busy machine, the process stopped) is not in it.
    int64_t heldMs() const { return heldMs_ + (holds_ > 0 ? nowMs() - heldSince_ : 0); }

    // Runs `fn` once the clock is no longer held (at once when it is not).
    void whenReleased(std::function<void()> fn);

protected:
    friend class Timer;
    virtual void arm(Timer* t) = 0;     // (re)start t's interval from now
    virtual void disarm(Timer* t) = 0;
    void fire(Timer* t);                // delivers a due tick to t
    virtual void blockFor(int64_t ms) = 0;
    // The wait itself: handles events until cond() or the timeout.
    virtual bool runUntil(const std::function<bool()>& cond, int64_t timeoutMs);

private:
    int holds_ = 0;
    int64_t heldMs_ = 0;
    int64_t heldSince_ = 0;
    std::vector<std::function<void()>> deferred_;
};

// Real time: QTimer underneath, QElapsedTimer for nowMs.
class RealClock final : public Clock {
public:
    RealClock();
    ~RealClock() override;
    int64_t nowMs() const override;
    int64_t timeOfDayMs() const override;
    void pumpOnce(int64_t deadlineMs) override;

protected:
    void arm(Timer* t) override;
    void disarm(Timer* t) override;
    void blockFor(int64_t ms) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Virtual time for tests: nothing moves until advance() or a wait moves it.
//
// A wait (waitUntil, WaitSeconds, WaitMilliseconds) loops until its
// condition holds or its deadline passes. Each round fires the timers that
// are already due, in order, then handles every Qt event that is ready,
// without blocking. When real I/O is in flight (RealIoWatch) the round
// gives it a short real slice and starts again with virtual time standing
// still, as a loopback exchange takes no time worth counting; at most
// realPatienceMs of real time per wait, after which virtual time moves on
// regardless. Otherwise virtual time moves at once to the next due timer,
// which fires, or to the deadline when none falls due before it.
// So a wait that depends only on virtual time never idles in real time,
// while sockets, local sockets and web requests on loopback still get the
// real time they need. A peer in another process that has not answered yet
// is not I/O in flight: tests wait for such peers with real time themselves.
class TestClock final : public Clock {
public:
    TestClock();
    ~TestClock() override;
    int64_t nowMs() const override { return now_; }
    // Virtual time of day: starts at kStartOfDayMs and moves with nowMs.
    static constexpr int64_t kStartOfDayMs = 12 * 3600 * 1000;
    int64_t timeOfDayMs() const override { return (kStartOfDayMs + now_) % (24 * 3600 * 1000); }

    // Moves time forward by ms, firing due timers in time order (ties in the
    // order they were armed) and handling Qt events between them.
    void advance(int64_t ms);

    // One step of a wait without real time: the next due timer up to the
    // deadline, or the deadline.
    void pumpOnce(int64_t deadlineMs) override;

    // Time lost to something outside the program (another process took the
    // machine, or this one was stopped): time moves, no timer fires, and it
    // is not held time.
    void stall(int64_t ms) { now_ += std::max<int64_t>(0, ms); }

    // Longest real time one wait gives I/O in flight.
    void setRealPatienceMs(int ms) { realPatienceMs_ = ms; }

    // How a wait spends a real slice of at most `ms`; by default
    // defaultRealSlice, which sleeps in Qt's event loop until an event comes
    // or the slice is over.
    using RealSlice = std::function<void(int ms)>;
    void setRealSlice(RealSlice slice) { realSlice_ = std::move(slice); }
    static void defaultRealSlice(int ms);

protected:
    void arm(Timer* t) override;
    void disarm(Timer* t) override;
    void blockFor(int64_t ms) override { stall(ms); }
    bool runUntil(const std::function<bool()>& cond, int64_t timeoutMs) override;

private:
    struct Entry {
        Timer* timer;
        int64_t due;
        uint64_t seq;
        SystemTick tick;
    };
    static int64_t nextStep(Entry& e);
    bool fireNextDue(int64_t limit);
    static void pumpQt();

    int64_t now_ = 0;
    int realPatienceMs_ = 5000;
    RealSlice realSlice_;
    uint64_t seq_ = 0;
    std::vector<Entry> entries_;
};

// A timer in the style the table code expects: Interval in ms, Enabled, and
// a Timer event. Changing Interval or Enabled restarts the count. Below the
// system tick it fires once a tick unless made with TimerPace::Exact.
class Timer {
public:
    explicit Timer(Clock& clock, TimerPace pace = TimerPace::SystemTick);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

    std::function<void()> TimerEvent;   // the control's Timer event

    Clock& clock() const { return clock_; }

    // How much later than its interval this tick came, counted from when
    // the timer was last enabled or set, without the time the program held
    // itself meanwhile. For a timer its handler restarts at every tick.
    int64_t lateMs() const;

    // Fires once a system tick rather than at its interval.
    bool OnSystemTick() const
    {
        return pace_ == TimerPace::SystemTick && int64_t{interval_} * 8 < SystemTick::kEighthsOfMs;
    }

private:
    friend class Clock;
    friend class RealClock;
    friend class TestClock;
    void deliver();
    void rearm();

    Clock& clock_;
    TimerPace pace_;
    int interval_ = 0;
    bool enabled_ = false;
    bool inHandler_ = false;   // a handler is never re-entered for one timer
    bool pendingWhileHeld_ = false;
    int64_t armedAt_ = 0;     // clock time and held time when last armed
    int64_t heldAtArm_ = 0;
    EventGate gate_ = EventGate::current();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
