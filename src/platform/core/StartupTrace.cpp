/*
 * Prints a monotonic time in nanoseconds with a label; the environment is looked up once, at the
 * first call, and that answer stands.
 */
#include "platform/core/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform {

void TraceMark(const char* what)
{
    static const bool on = std::getenv("TC_STARTUP_TRACE") != nullptr;
    if (!on)
        return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "trace %lld %s\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec, what);
}

} // namespace platform
