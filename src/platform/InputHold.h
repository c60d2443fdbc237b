#pragma once
// Holds the user's input to this program while a step that must finish first
// is under way (the table's restore waits on the hall's window with events
// running), then hands it on in the order it came, so that a click acts on
// what the step left rather than on its middle.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

class QEvent;

namespace platform {

class Clock;

class InputHold : public QObject {
public:
    explicit InputHold(Clock& clock);
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Holds nest. Input held by the last release is handed on from the event
    // loop, behind whatever the held step queued there itself; without any,
    // input flows again at once.
    void hold();
    void release();

    // When the input being handled was made, on the clock's base, so that a
    // handler that counts time between inputs sees them as the player made
    // them, however late they were delivered: from the window system's time
    // stamp of the event where it has one (a wait that lets no input through
    // delivers it all at its end), else for input handed on after a hold
    // the time it came, else now.
    int64_t madeAtMs() const;

    // Open while a control's handlers run for an input event: the event
    // madeAtMs() speaks of.
    class Handling {
    public:
        explicit Handling(const QEvent* event);
        ~Handling();
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;
    };

    // Holds for its lifetime, also when the step ends by an exception.
    class Scope {
    public:
        explicit Scope(InputHold& h) : h_(h) { h_.hold(); }
        ~Scope() { h_.release(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        InputHold& h_;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filter(bool on);
    void handOn();

    struct Held {
        QPointer<QObject> to;
        std::unique_ptr<QEvent> event;
        int64_t madeAtMs = 0;
    };
    // The window system's time stamps on the clock's base: the clock's time
    // less the stamp, as first seen. Stamps are compared with stamps, so a
    // first event that came late shifts them all alike.
    int64_t stampedMs(uint64_t stamp) const;

    Clock& clock_;
    mutable std::optional<int64_t> stampOffset_;
    std::optional<int64_t> handingOnMadeAt_;
    int holds_ = 0;
    bool handOnQueued_ = false;
    bool handingOn_ = false;
    bool filtering_ = false;
    std::deque<Held> held_;
};

} // namespace platform
