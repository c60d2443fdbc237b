#pragma once
// Pauses of the one UI thread. The two event-handling waits re-enter the
// program: callers that must not be re-entered guard themselves, and a
// handler that waits takes a GenerationToken first and goes on afterwards
// only while it still holds.
//
// Inside an event whose owner ends during the wait, the waits throw
// ProgramEnded (see EventGuard.h): nothing of an ended program runs on.

#include <cstdint>

namespace platform {

class Clock;
class GenerationToken;

// Handles events until strictly more than `seconds` have passed.
void WaitSeconds(Clock& clock, float seconds);
// The same, but it ends early once `token` is stale. Returns whether it holds.
bool WaitSeconds(Clock& clock, float seconds, const GenerationToken& token);

// Handles events until at least `ms` have passed; 0 or less returns at once
// without handling any event.
void WaitMilliseconds(Clock& clock, int16_t ms);
// The same, but it ends early once `token` is stale. Returns whether it holds.
bool WaitMilliseconds(Clock& clock, int16_t ms, const GenerationToken& token);

// Blocks everything for `seconds` (rounded to whole milliseconds).
void SleepSeconds(Clock& clock, float seconds);

} // namespace platform
