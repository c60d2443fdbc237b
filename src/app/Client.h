#pragma once
// The one client object: owns the platform services it was built with and
// one instance of each subsystem's state. Tests build a fresh one each.

#include "platform/Clock.h"

#include <memory>

namespace app {

class Client {
public:
    explicit Client(platform::Clock& clock);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    platform::Clock& clock() const { return clock_; }

private:
    platform::Clock& clock_;
};

} // namespace app
