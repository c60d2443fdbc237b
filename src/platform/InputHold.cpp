#include "platform/InputHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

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

} // namespace

InputHold::InputHold() = default;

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
    held_.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone())});
    return true;
}

void InputHold::handOn()
{
    handOnQueued_ = false;
    if (holds_ > 0)
        return;   // held again meanwhile: its release hands on
    filter(false);
    // A handed-on event may start a new hold; what is left waits for it.
    while (!held_.empty() && holds_ == 0 && !handOnQueued_) {
        Held h = std::move(held_.front());
        held_.pop_front();
        if (h.to)
            QCoreApplication::sendEvent(h.to, h.event.get());
    }
}

} // namespace platform
