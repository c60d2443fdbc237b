#pragma once
// Delayed calls for the table: bots answering, turn limits, seats held for
// a reconnect. The server runs them on Qt timers; tests and the benchmark
// on ManualScheduler's virtual clock.

#include <cstdint>
#include <functional>
#include <map>

namespace tablegame {

class Scheduler {
public:
    using TimerId = std::uint64_t;
    virtual ~Scheduler() = default;
    // Calls fn once, `ms` from now (0: as soon as the caller has returned).
    virtual TimerId after(int ms, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;
};

class ManualScheduler : public Scheduler {
public:
    TimerId after(int ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // Moves the clock on by `ms`, running every call that falls due, in
    // time order (calls due at the same time in the order they were made).
    void advance(std::int64_t ms);
    // Runs every call due now, including those that these calls make.
    void runDue() { advance(0); }
    std::int64_t now() const { return now_; }
    std::size_t pending() const { return calls_.size(); }

private:
    struct Key {
        std::int64_t due;
        TimerId id;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    std::map<Key, std::function<void()>> calls_;
    std::map<TimerId, std::int64_t> dueOf_;
    std::int64_t now_ = 0;
    TimerId nextId_ = 1;
};

} // namespace tablegame
