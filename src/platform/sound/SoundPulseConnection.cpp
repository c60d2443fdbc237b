/*
 * Runs libpulse's threaded main loop and keeps a context connected on it. start() sets a timer of
 * 0 ms whose callback connects on the audio thread; from there state callbacks and timers drive
 * the rest. A ready context calls connected(), while a failure or a missing answer goes through
 * drop(), which sets the next attempt. Timers and context are used by the audio thread, so another
 * thread must hold the loop's lock to touch them.
 */
#include "platform/sound/SoundPulseConnection.h"

#include <QCoreApplication>

namespace platform::pulse {

Q_LOGGING_CATEGORY(lcSound, "tc.sound")

PulseConnection::PulseConnection(Events events, int answerWithinMs)
    : events_(std::move(events)), answerWithinMs_(answerWithinMs)
{
}

bool PulseConnection::start()
{
    if (loop_)
        return true;
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return false;
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    name_ = name.isEmpty() ? QByteArray("tableclient") : name;
    api_ = pa_threaded_mainloop_get_api(loop_);
    if (pa_threaded_mainloop_start(loop_) < 0) {
        // With loop_ null again, started() is false and start() may be called anew.
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return false;
    }
    // Even reaching the server (reading its address, the socket) is the
    // audio thread's work: the caller goes on at once.
    Locked g(loop_);
    retry_ = after(0, &PulseConnection::onRetry, this);
    return true;
}

PulseConnection::~PulseConnection() { shutDown(); }

void PulseConnection::shutDown()
{
    if (!loop_)
        return;
    {
        // The lock must be released before the stop below, which waits for the audio thread to
        // end: that thread needs the lock to get there.
        Locked g(loop_);
        drop(false);
        freeTimer(retry_);
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

pa_time_event* PulseConnection::after(int ms, pa_time_event_cb_t cb, void* data)
{
    struct timeval tv;
    pa_timeval_add(pa_gettimeofday(&tv), pa_usec_t(ms) * PA_USEC_PER_MSEC);
    return api_->time_new(api_, &tv, cb, data);
}

void PulseConnection::freeTimer(pa_time_event*& e)
{
    if (e)
        api_->time_free(e);
    e = nullptr;
}

void PulseConnection::onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* o = static_cast<PulseConnection*>(self);
    // The event has fired but still has to be freed, and that before connect(), which may store a
    // new one in retry_.
    o->freeTimer(o->retry_);
    o->connect();
}

void PulseConnection::connect()
{
    // What a desktop's mixer shows for the program, and what its policies
    // (restore, ducking) know it by; every stream carries them.
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, name_.constData());
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, name_.constData());
    // The program installs no icon in the desktop's theme: the theme's own
    // for games.
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "applications-games");
    context_ = pa_context_new_with_proplist(api_, name_.constData(), props);
    pa_proplist_free(props);
    if (!context_) {
        retryLater();
        return;
    }
    pa_context_set_state_callback(context_, &PulseConnection::onContext, this);
    // With NOAUTOSPAWN libpulse starts no server itself; it only looks for one that runs.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        drop(true);
        return;
    }
    answer_ = after(answerWithinMs_, &PulseConnection::onNoAnswer, this);
}

void PulseConnection::retryLater()
{
    freeTimer(retry_);
    // Failures in a row wait 250, 500, 1000, 2000 and again 2000 ms; a context that gets ready
    // starts the row over at 250.
    retry_ = after(backoff_.next(), &PulseConnection::onRetry, this);
}

void PulseConnection::onNoAnswer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* o = static_cast<PulseConnection*>(self);
    o->freeTimer(o->answer_);
    if (!o->ready_)
        o->drop(true);
}

void PulseConnection::onContext(pa_context* c, void* self)
{
    auto* o = static_cast<PulseConnection*>(self);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        o->freeTimer(o->answer_);
        o->backoff_.reset();
        // Set before connected(), so that what it calls already finds ready() true.
        o->ready_ = true;
        o->events_.connected();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        o->drop(true);
        break;
    default:
        break;
    }
}

void PulseConnection::drop(bool retry)
{
    ready_ = false;
    freeTimer(answer_);
    if (context_) {
        events_.losing();
        // The callback is removed first because disconnecting moves the context to TERMINATED,
        // which would lead back into drop().
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    if (retry)
        retryLater();
}

} // namespace platform::pulse
