#include "platform/InputHold.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>
#include <QTimer>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

bool isUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// The stamps of the input events whose handlers run, innermost last; 0 for
// an event without one (made by the program or a test).
std::vector<uint64_t>& handlingStamps()
{
    static std::vector<uint64_t> stamps;
    return stamps;
}

uint64_t stampOf(const QEvent* e)
{
    if (!e || !isUserInput(e->type()) || !e->isInputEvent())
        return 0;
    return static_cast<const QInputEvent*>(e)->timestamp();
}

// Farther than this from the clock, a stamp comes from a window system
// that started again or wrapped its counter: its base is taken afresh.
constexpr int64_t kStampBaseDriftMs = 60000;

} // namespace

InputHold::Handling::Handling(const QEvent* event)
{
    handlingStamps().push_back(stampOf(event));
}

InputHold::Handling::~Handling()
{
    handlingStamps().pop_back();
}

InputHold::InputHold(Clock& clock) : clock_(clock) {}

int64_t InputHold::stampedMs(uint64_t stamp) const
{
    const int64_t now = clock_.nowMs();
    const auto ms = static_cast<int64_t>(stamp);
    if (!stampOffset_ || std::abs(ms + *stampOffset_ - now) > kStampBaseDriftMs)
        stampOffset_ = now - ms;
    return ms + *stampOffset_;
}

int64_t InputHold::madeAtMs() const
{
    const auto& stamps = handlingStamps();
    if (!stamps.empty() && stamps.back() != 0)
        return stampedMs(stamps.back());
    return handingOnMadeAt_ ? *handingOnMadeAt_ : clock_.nowMs();
}

InputHold::~InputHold()
{
    filter(false);
}

void InputHold::hold()
{
    ++holds_;
    filter(true);
}

void InputHold::release()
{
    if (holds_ == 0 || --holds_ > 0)
        return;
    if (held_.empty()) {
        filter(false);   // nothing came: input flows again at once
        return;
    }
    // What came meanwhile goes first; input until then queues behind it.
    if (!handOnQueued_) {
        handOnQueued_ = true;
        QTimer::singleShot(0, this, [this] { handOn(); });
    }
}

void InputHold::filter(bool on)
{
    if (on == filtering_ || !QCoreApplication::instance())
        return;
    filtering_ = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    if (!filtering_ || !isUserInput(event->type()))
        return false;
    // What a handed-on event sends on its way (from the window to the widget
    // under the pointer) is part of it; the user's input comes from the
    // window system, spontaneous, and queues behind what is still held.
    if (handingOn_ && holds_ == 0 && !event->spontaneous())
        return false;
    const uint64_t stamp = stampOf(event);
    held_.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()),
                     stamp != 0 ? stampedMs(stamp) : clock_.nowMs()});
    return true;
}

void InputHold::handOn()
{
    handOnQueued_ = false;
    if (holds_ > 0 || handingOn_)
        return;   // held again meanwhile, or inside a handed-on event: the loop below goes on
    // The filter stays on: a handed-on event may wait with events running,
    // and input that comes meanwhile must not overtake what is still held.
    // A handed-on event may also start a new hold; what is left waits for it.
    handingOn_ = true;
    while (!held_.empty() && holds_ == 0) {
        Held h = std::move(held_.front());
        held_.pop_front();
        if (!h.to)
            continue;
        const std::optional<int64_t> outer = handingOnMadeAt_;
        handingOnMadeAt_ = h.madeAtMs;
        QCoreApplication::sendEvent(h.to, h.event.get());
        handingOnMadeAt_ = outer;
    }
    handingOn_ = false;
    if (holds_ == 0)
        filter(false);
}

} // namespace platform
