/*
 * Maps timer ids to single-shot Qt timers, which leave the map when they fire or are cancelled.
 */
#include "QtScheduler.h"

#include <QTimer>

namespace tableserver {

tablegame::Scheduler::TimerId QtScheduler::after(int ms, std::function<void()> fn)
{
    const TimerId id = nextId_++;
    auto* t = new QTimer(this);
    t->setSingleShot(true);
    connect(t, &QTimer::timeout, this, [this, id, fn = std::move(fn)] {
        const auto it = timers_.find(id);
        if (it == timers_.end())
            return;
        // The entry goes before fn runs, so fn may schedule again or cancel its own id harmlessly.
        // The timer is emitting here, hence the deferred delete.
        it->second->deleteLater();
        timers_.erase(it);
        fn();
    });
    timers_[id] = t;
    t->start(std::max(ms, 0));
    return id;
}

void QtScheduler::cancel(TimerId id)
{
    const auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

} // namespace tableserver
