#pragma once
// Start-up timestamps for profiling, printed to stderr only when the
// environment sets TC_STARTUP_TRACE: one line "trace <monotonic ns> <what>"
// a mark, on the same clock as a launcher's, so it can place them.

namespace platform {

void TraceMark(const char* what);

} // namespace platform
