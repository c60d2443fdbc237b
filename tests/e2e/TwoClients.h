#pragma once
// A second client at the same live table: its own hall window and captions,
// and ticks that move both virtual clocks in turn.
#include "ClientRig.h"

#include <string>

namespace testsupport {

// A player's launch line with its own hall and table captions.
inline std::string PlayerLine(int port, const std::string& account, const std::string& key, const std::string& hall,
                              const std::string& table)
{
    return account + "$" + key + "$127.0.0.1$" + std::to_string(port) + "$北京$0$127.0.0.1$0$$$1$" + hall + "$"
        + table + "$";
}

// A watcher's launch line: no trailing "$", the watched table's number last.
inline std::string WatcherLine(int port, const std::string& account, const std::string& key)
{
    return account + "$" + key + "$127.0.0.1$" + std::to_string(port) + "$北京$1";
}

// Ticks both clients until cond holds; real I/O gets a little time per tick.
inline bool TickBoth(ClientRig& a, ClientRig& b, const std::function<bool()>& cond, int maxTicks = 400,
                     int realMsPerTick = 5)
{
    for (int i = 0; i < maxTicks; ++i) {
        if (a.tickUntil(cond, 1, realMsPerTick))
            return true;
        b.clock.advance(50);
    }
    return cond();
}

} // namespace testsupport
