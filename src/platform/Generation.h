#pragma once
// A generation counter for re-entry checks. Its owner bumps it whenever what
// a handler may be working on goes away (a new session, a new hand); a
// handler takes a token before a wait that handles events and, after it,
// goes on only while the token is still current.

#include <cstdint>
#include <memory>

namespace platform {

class Generation;

class GenerationToken {
public:
    // A token taken from no generation is never current.
    GenerationToken() = default;

    // True while its generation exists and has not been bumped since.
    bool stillCurrent() const
    {
        const auto counter = counter_.lock();
        return counter && *counter == taken_;
    }

private:
    friend class Generation;
    GenerationToken(std::weak_ptr<const uint64_t> counter, uint64_t taken)
        : counter_(std::move(counter)), taken_(taken)
    {
    }
    std::weak_ptr<const uint64_t> counter_;
    uint64_t taken_ = 0;
};

class Generation {
public:
    Generation() = default;
    // One owner, one counter: tokens must not outlive it silently in a copy.
    Generation(const Generation&) = delete;
    Generation& operator=(const Generation&) = delete;

    void bump() { ++*counter_; }
    uint64_t value() const { return *counter_; }
    GenerationToken token() const { return GenerationToken(counter_, *counter_); }

private:
    // Shared with the tokens only weakly, so a token outliving its owner
    // (destroyed inside a wait) reads as stale, never as a dangling pointer.
    std::shared_ptr<uint64_t> counter_ = std::make_shared<uint64_t>(0);
};

} // namespace platform
