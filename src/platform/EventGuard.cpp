#include "EventGuard.h"

#include <QTimer>
#include <QtGlobal>

#include <exception>
#include <utility>

namespace platform {

namespace {

// The event loop is one thread's; so are the owner of new sources and the
// event that runs.
thread_local EventGate tOwner;
thread_local EventGate tRunning;

EventFailureHook& failureHook()
{
    static EventFailureHook hook;
    return hook;
}

void failed(const char* source, const std::string& what) noexcept
{
    qCritical("event %s failed: %s", source, what.c_str());
    if (const EventFailureHook& hook = failureHook())
        hook(source, what);
    else
        qFatal("event %s failed: %s", source, what.c_str());
}

// Restores the owner and the running event however the event ends.
struct Running {
    explicit Running(const EventGate& g) : owner(std::move(tOwner)), running(std::move(tRunning))
    {
        tOwner = g;
        tRunning = g;
    }
    ~Running()
    {
        tOwner = std::move(owner);
        tRunning = std::move(running);
    }
    EventGate owner, running;
};

} // namespace

EventGate EventGate::make()
{
    EventGate g;
    g.state_ = std::make_shared<State>();
    return g;
}

void EventGate::close(const std::string& why)
{
    if (!state_ || !state_->open)
        return;
    state_->open = false;
    state_->why = why;
}

EventGate EventGate::current()
{
    return tOwner;
}

OwnerScope::OwnerScope(const EventGate& gate) : previous_(std::move(tOwner))
{
    tOwner = gate;
}

OwnerScope::~OwnerScope()
{
    tOwner = std::move(previous_);
}

void SetEventFailureHook(EventFailureHook hook)
{
    failureHook() = std::move(hook);
}

namespace detail {

void runEvent(const EventGate& gate, const char* source, void (*call)(void*), void* fn) noexcept
{
    if (!gate.isOpen())
        return;
    // The gate may be the source's own member, and the source may be
    // destroyed by the event: keep a copy.
    EventGate g = gate;
    Running running(g);
    try {
        call(fn);
    } catch (const ProgramEnded& e) {
        g.close(e.why);
    } catch (const std::exception& e) {
        failed(source, e.what());
    } catch (...) {
        failed(source, "unknown exception");
    }
}

} // namespace detail

void RunLater(QObject* context, const char* source, std::function<void()> fn)
{
    QTimer::singleShot(0, context, [gate = EventGate::current(), source, fn = std::move(fn)] {
        RunEvent(gate, source, fn);
    });
}

bool RunningOwnerEnded()
{
    return tRunning.owned() && !tRunning.isOpen();
}

void EndIfOwnerEnded()
{
    if (RunningOwnerEnded())
        throw ProgramEnded{tRunning.why()};
}

} // namespace platform
