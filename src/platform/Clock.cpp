#include "Clock.h"

#include "InUse.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <unordered_map>

namespace platform {

// ---- Clock ----------------------------------------------------------------

void Clock::hold()
{
    if (holds_++ == 0)
        heldSince_ = nowMs();
}

void Clock::sleepBlocking(int64_t ms)
{
    const int64_t from = nowMs();
    blockFor(ms);
    if (!held())
        heldMs_ += nowMs() - from;
}

void Clock::release()
{
    if (holds_ > 0 && --holds_ == 0) {
        heldMs_ += nowMs() - heldSince_;
        auto pending = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : pending)
            fn();
    }
}

void Clock::whenReleased(std::function<void()> fn)
{
    if (!held())
        fn();
    else
        deferred_.push_back(std::move(fn));
}

bool Clock::runUntil(const std::function<bool()>& cond, int64_t timeoutMs)
{
    const int64_t deadline = nowMs() + timeoutMs;
    while (!cond()) {
        if (nowMs() >= deadline)
            return false;
        pumpOnce(deadline);
    }
    return true;
}

bool Clock::waitUntil(const std::function<bool()>& cond, int64_t timeoutMs)
{
    // The running event's owner may end inside the wait: stop there too.
    bool last = false;
    runUntil([&] { return RunningOwnerEnded() || (last = cond()); }, timeoutMs);
    EndIfOwnerEnded();
    return last;
}

bool Clock::waitUntil(const std::function<bool()>& cond, int64_t timeoutMs,
                      const GenerationToken& token)
{
    runUntil([&] { return RunningOwnerEnded() || !token.stillCurrent() || cond(); }, timeoutMs);
    EndIfOwnerEnded();
    return token.stillCurrent();
}

void Clock::fire(Timer* t)
{
    t->deliver();
}

// ---- Timer ----------------------------------------------------------------

Timer::Timer(Clock& clock, TimerPace pace) : clock_(clock), pace_(pace) {}

Timer::~Timer()
{
    *alive_ = false;
    clock_.disarm(this);
}

void Timer::setInterval(int ms)
{
    interval_ = ms < 0 ? 0 : ms;
    rearm();
}

void Timer::setEnabled(bool on)
{
    enabled_ = on;
    rearm();
}

int64_t Timer::lateMs() const
{
    return clock_.nowMs() - armedAt_ - interval_ - (clock_.heldMs() - heldAtArm_);
}

void Timer::rearm()
{
    if (enabled_ && interval_ > 0) {
        armedAt_ = clock_.nowMs();
        heldAtArm_ = clock_.heldMs();
        clock_.arm(this);
    } else
        clock_.disarm(this);
}

void Timer::deliver()
{
    if (!enabled_ || inHandler_)
        return;
    if (clock_.held()) {
        // One tick waits for the message box; further ticks fold into it.
        if (!pendingWhileHeld_) {
            pendingWhileHeld_ = true;
            std::weak_ptr<bool> alive = alive_;
            clock_.whenReleased([this, alive] {
                if (alive.expired())
                    return;
                pendingWhileHeld_ = false;
                deliver();
            });
        }
        return;
    }
    if (!TimerEvent)
        return;
    std::weak_ptr<bool> alive = alive_;
    inHandler_ = true;
    auto handler = TimerEvent;   // the handler may replace TimerEvent
    RunEvent(gate_, "Timer", handler);
    if (!alive.expired())
        inHandler_ = false;
}

// ---- RealClock ------------------------------------------------------------

struct RealClock::Impl {
    QElapsedTimer elapsed;
    struct Armed {
        std::unique_ptr<QTimer> q;
        // A timer on the system tick is one-shot, set again at each tick for
        // the next tick's time, so the steps keep the ticks' average.
        int64_t due = 0;
        SystemTick tick;
    };
    std::unordered_map<Timer*, Armed> timers;
    InUse use;   // a timer's timeout on the stack
};

RealClock::RealClock() : d_(std::make_unique<Impl>())
{
    d_->elapsed.start();
}

RealClock::~RealClock() = default;

int64_t RealClock::nowMs() const
{
    return d_->elapsed.elapsed();
}

int64_t RealClock::timeOfDayMs() const
{
    return QTime::currentTime().msecsSinceStartOfDay();
}

void RealClock::pumpOnce(int64_t deadlineMs)
{
    int64_t left = deadlineMs - nowMs();
    if (left <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Sleep in the event loop until something happens or the deadline.
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    wake.start(static_cast<int>(std::min<int64_t>(left, 10)));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (wake.isActive())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void RealClock::blockFor(int64_t ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void RealClock::arm(Timer* t)
{
    auto& a = d_->timers[t];
    if (!a.q) {
        a.q = std::make_unique<QTimer>();
        a.q->setTimerType(Qt::PreciseTimer);
        QObject::connect(a.q.get(), &QTimer::timeout, [this, t, &a, use = d_->use] {
            const InUse::Scope scope(use);
            if (t->OnSystemTick()) {
                // The next tick counts from the time this one was due, so
                // the event loop's lateness does not add up; from now when
                // this one came more than a tick late.
                const int64_t now = nowMs();
                a.due += a.tick.nextStepMs();
                if (a.due <= now)
                    a.due = now + a.tick.nextStepMs();
                a.q->start(static_cast<int>(a.due - now));
            }
            fire(t);   // may disarm t: nothing of it is touched after
        });
    }
    if (t->OnSystemTick()) {
        a.tick = SystemTick();
        a.due = nowMs() + a.tick.nextStepMs();
        a.q->setSingleShot(true);
        a.q->start(static_cast<int>(a.due - nowMs()));
    } else {
        a.q->setSingleShot(false);
        a.q->start(t->Interval());
    }
}

void RealClock::disarm(Timer* t)
{
    auto it = d_->timers.find(t);
    if (it == d_->timers.end())
        return;
    it->second.q->stop();
    // Maybe from inside its own timeout, or a box or wait nested in one.
    d_->use.dispose(it->second.q.release());
    d_->timers.erase(it);
}

// ---- RealIoWatch ----------------------------------------------------------

namespace {
// Sockets and panes live on the UI thread only. Made on first use, so it
// outlives every watch that registers in it.
std::vector<RealIoWatch*>& watches()
{
    static std::vector<RealIoWatch*> all;
    return all;
}
} // namespace

RealIoWatch::RealIoWatch(std::function<bool()> inFlight) : inFlight_(std::move(inFlight))
{
    watches().push_back(this);
}

RealIoWatch::~RealIoWatch()
{
    auto& all = watches();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool RealIoWatch::anyInFlight()
{
    const auto& all = watches();
    return std::any_of(all.begin(), all.end(), [](const RealIoWatch* w) { return w->inFlight_(); });
}

// ---- TestClock ------------------------------------------------------------

namespace {

// More passes than this in one go: something keeps the event loop busy, and
// that counts as real time spent, not as a reason to wait forever.
constexpr int kDrainPasses = 64;
constexpr int kSliceMs = 5;

// Handles every event that is ready without blocking. False when events
// were still coming after the last pass.
bool drainQt()
{
    if (!QCoreApplication::instance())
        return true;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return true;
    }
    for (int i = 0; i < kDrainPasses; ++i) {
        QCoreApplication::sendPostedEvents();
        if (!d->processEvents(QEventLoop::AllEvents))
            return true;
    }
    return false;
}

} // namespace

TestClock::TestClock() = default;
TestClock::~TestClock() = default;

void TestClock::pumpQt()
{
    // One pass, not a drain: a step of advance() lets a loopback exchange
    // move one step, as a tick of real time would.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TestClock::defaultRealSlice(int ms)
{
    // Wakes at the first event (the I/O, usually) or when the slice is over.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

int64_t TestClock::nextStep(Entry& e)
{
    return e.timer->OnSystemTick() ? e.tick.nextStepMs() : std::max(1, e.timer->Interval());
}

void TestClock::arm(Timer* t)
{
    disarm(t);
    Entry e{t, 0, seq_++, SystemTick()};
    e.due = now_ + nextStep(e);
    entries_.push_back(e);
}

void TestClock::disarm(Timer* t)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [t](const Entry& e) { return e.timer == t; }),
                   entries_.end());
}

bool TestClock::fireNextDue(int64_t limit)
{
    auto best = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->due > limit || it->timer->inHandler_)
            continue;
        if (best == entries_.end() || it->due < best->due
            || (it->due == best->due && it->seq < best->seq))
            best = it;
    }
    if (best == entries_.end())
        return false;
    Timer* t = best->timer;
    if (best->due > now_)
        now_ = best->due;
    // Periodic: the next tick counts from this one.
    best->due = now_ + nextStep(*best);
    best->seq = seq_++;
    fire(t);
    pumpQt();
    return true;
}

void TestClock::advance(int64_t ms)
{
    const int64_t target = now_ + std::max<int64_t>(0, ms);
    pumpQt();
    while (fireNextDue(target)) {
    }
    if (now_ < target)
        now_ = target;
    pumpQt();
}

void TestClock::pumpOnce(int64_t deadlineMs)
{
    pumpQt();
    if (!fireNextDue(deadlineMs) && now_ < deadlineMs)
        now_ = deadlineMs;
}

bool TestClock::runUntil(const std::function<bool()>& cond, int64_t timeoutMs)
{
    const int64_t deadline = now_ + std::max<int64_t>(0, timeoutMs);
    int64_t realSpent = 0;   // real time given while virtual time stood still
    QElapsedTimer real;
    while (!cond()) {
        if (now_ >= deadline)
            return false;
        // Timers already due run first, in order.
        if (fireNextDue(now_))
            continue;
        real.start();
        const bool drained = drainQt();
        if (cond())
            return true;
        const bool patient = realSpent < realPatienceMs_;
        if (!drained && patient) {
            realSpent += real.elapsed();
            continue;
        }
        if (patient && RealIoWatch::anyInFlight()) {
            if (realSlice_)
                realSlice_(kSliceMs);
            else
                defaultRealSlice(kSliceMs);
            realSpent += real.elapsed();
            continue;
        }
        // Nothing real to wait for: virtual time jumps to what comes next.
        if (!fireNextDue(deadline))
            now_ = deadline;
    }
    return true;
}

} // namespace platform
