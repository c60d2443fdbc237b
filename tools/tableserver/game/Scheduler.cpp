/*
 * A virtual clock that moves only in advance(). calls_ orders the pending calls by due time and
 * id, while dueOf_ finds a call's key from its id for cancel(); both must change together.
 */
#include "Scheduler.h"

#include <algorithm>

namespace tablegame {

Scheduler::TimerId ManualScheduler::after(int ms, std::function<void()> fn)
{
    const TimerId id = nextId_++;
    const std::int64_t due = now_ + std::max(ms, 0);
    calls_[{due, id}] = std::move(fn);
    dueOf_[id] = due;
    return id;
}

void ManualScheduler::cancel(TimerId id)
{
    const auto it = dueOf_.find(id);
    // An id that has run or been cancelled is ignored.
    if (it == dueOf_.end())
        return;
    calls_.erase({it->second, id});
    dueOf_.erase(it);
}

void ManualScheduler::advance(std::int64_t ms)
{
    const std::int64_t until = now_ + std::max<std::int64_t>(ms, 0);
    while (!calls_.empty() && calls_.begin()->first.due <= until) {
        // The entry leaves both maps before it runs, so the call may schedule or cancel freely.
        auto node = calls_.extract(calls_.begin());
        dueOf_.erase(node.key().id);
        now_ = node.key().due;
        node.mapped()();
    }
    now_ = until;
}

} // namespace tablegame
