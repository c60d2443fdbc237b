#pragma once
// Pauses of the one UI thread. The two event-handling waits re-enter the
// program: callers that must not be re-entered guard themselves.

#include <cstdint>

namespace platform {

class Clock;

// Handles events until strictly more than `seconds` have passed.
void WaitSeconds(Clock& clock, float seconds);

// Handles events until at least `ms` have passed; 0 or less returns at once
// without handling any event.
void WaitMilliseconds(Clock& clock, int16_t ms);

// Blocks everything for `seconds` (rounded to whole milliseconds).
void SleepSeconds(Clock& clock, float seconds);

} // namespace platform
