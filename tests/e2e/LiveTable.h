#pragma once
// A fresh client logged in to a live table server on loopback.
#include "ClientRig.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

namespace testsupport {

struct LiveTable : ::testing::Test {
    ClientRig rig;
    ServerProcess server;

    void SetUp() override
    {
        ASSERT_TRUE(server.start({"--account", "user01:key01"}));
        ASSERT_TRUE(rig.start(LaunchLine(server.port())));
        ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }));
    }
};

} // namespace testsupport
