#include "Waits.h"

#include "Clock.h"

#include <cmath>

namespace platform {

// Elapsed time is measured on the monotonic clock, so a wait that spans
// midnight or a counter wrap still ends after its length.

void WaitSeconds(Clock& clock, float seconds)
{
    const int64_t start = clock.nowMs();
    // "Strictly greater": the deadline is the first millisecond past it.
    const int64_t need = seconds > 0 ? static_cast<int64_t>(std::floor(seconds * 1000.0)) + 1 : 1;
    while (clock.nowMs() - start < need)
        clock.pumpOnce(start + need);
}

void WaitMilliseconds(Clock& clock, int16_t ms)
{
    const int64_t start = clock.nowMs();
    while (clock.nowMs() < start + ms)
        clock.pumpOnce(start + ms);
}

void SleepSeconds(Clock& clock, float seconds)
{
    const auto ms = static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 1000.0));
    clock.sleepBlocking(ms);
}

} // namespace platform
