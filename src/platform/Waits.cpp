#include "Waits.h"

#include "Clock.h"

#include <cmath>

namespace platform {

// Elapsed time is measured on the monotonic clock, so a wait that spans
// midnight or a counter wrap still ends after its length.

namespace {

// "Strictly greater": the deadline is the first millisecond past it.
int64_t strictlyPast(float seconds)
{
    return seconds > 0 ? static_cast<int64_t>(std::floor(seconds * 1000.0)) + 1 : 1;
}

} // namespace

void WaitSeconds(Clock& clock, float seconds)
{
    const int64_t end = clock.nowMs() + strictlyPast(seconds);
    clock.waitUntil([&] { return clock.nowMs() >= end; }, end - clock.nowMs());
}

bool WaitSeconds(Clock& clock, float seconds, const GenerationToken& token)
{
    const int64_t end = clock.nowMs() + strictlyPast(seconds);
    return clock.waitUntil([&] { return clock.nowMs() >= end; }, end - clock.nowMs(), token);
}

void WaitMilliseconds(Clock& clock, int16_t ms)
{
    const int64_t end = clock.nowMs() + ms;
    clock.waitUntil([&] { return clock.nowMs() >= end; }, ms);
}

bool WaitMilliseconds(Clock& clock, int16_t ms, const GenerationToken& token)
{
    const int64_t end = clock.nowMs() + ms;
    return clock.waitUntil([&] { return clock.nowMs() >= end; }, ms, token);
}

void SleepSeconds(Clock& clock, float seconds)
{
    const auto ms = static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 1000.0));
    clock.sleepBlocking(ms);
}

} // namespace platform
