#pragma once
// The one way the platform calls into the program. Every timer tick, socket
// event, control and window event, window message and web-pane event runs
// through RunEvent, so no exception ever reaches Qt's event loop:
//
// - ProgramEnded ends the event where it stands and closes the gate of the
//   event's owner, after which no event of that owner is delivered again,
//   even while its windows still exist.
// - Any other exception is logged with its source and handed to the
//   process-wide failure hook (by default the process aborts with the
//   message: a handler that failed half-way leaves state nobody can trust).
//
// Owners. Each event source (Timer, Socket, Control, MessageWindow ...)
// belongs to the gate that was current when it was made: the gate of an
// OwnerScope, or of the event that was running. A control placed on a gated
// container belongs to the container's gate. A client opens a scope with its
// own gate while it builds itself, so two clients in one process never stop
// each other's events; sources made outside any scope belong to no owner and
// are always delivered.
//
// Callbacks that run synchronously inside one of our own calls (Form::Load
// inside Show, QueryUnload and Unload inside UnloadForm) are not boundaries:
// what they throw goes to that caller, who is inside an event already.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

class QObject;

namespace platform {

// Thrown to end the program where it stands.
struct ProgramEnded {
    std::string why;
};

// Whether an owner still takes events. Copies share one state; a
// default-made gate belongs to no owner and never closes.
class EventGate {
public:
    EventGate() = default;
    static EventGate make();

    bool isOpen() const { return !state_ || state_->open; }
    bool owned() const { return state_ != nullptr; }
    // Closes it for good; the first reason given is kept.
    void close(const std::string& why);
    std::string why() const { return state_ ? state_->why : std::string(); }

    bool operator==(const EventGate& o) const { return state_ == o.state_; }

    // The gate that sources made now belong to.
    static EventGate current();

private:
    struct State {
        bool open = true;
        std::string why;
    };
    std::shared_ptr<State> state_;
};

// While it lives, new sources belong to `gate`.
class OwnerScope {
public:
    explicit OwnerScope(const EventGate& gate);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    EventGate previous_;
};

// Receives a failed event's source and message. It must not throw.
using EventFailureHook = std::function<void(const char* source, const std::string& what)>;
// Installs the hook for the whole process; an empty hook restores the default.
void SetEventFailureHook(EventFailureHook hook);

namespace detail {
void runEvent(const EventGate& gate, const char* source, void (*call)(void*), void* fn) noexcept;
}

// Runs one event of a source owned by `gate` (see above). Returns at once,
// running nothing, when the gate is closed.
template <class Fn>
void RunEvent(const EventGate& gate, const char* source, Fn&& fn) noexcept
{
    using F = std::remove_reference_t<Fn>;
    detail::runEvent(gate, source, [](void* f) { (*static_cast<F*>(f))(); },
                     const_cast<void*>(static_cast<const void*>(&fn)));
}

// For a source that belongs to no owner.
template <class Fn>
void RunEvent(const char* source, Fn&& fn) noexcept
{
    RunEvent(EventGate(), source, std::forward<Fn>(fn));
}

// Runs `fn` from the event loop once the running event is over, as an event
// of the owner current now; not at all when `context` is gone by then.
void RunLater(QObject* context, const char* source, std::function<void()> fn);

// True inside an event whose owner has ended meanwhile (during a wait that
// handled other events).
bool RunningOwnerEnded();
// Then throws ProgramEnded, so that the event stops there too; anywhere else
// it does nothing.
void EndIfOwnerEnded();

} // namespace platform
