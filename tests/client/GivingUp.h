#pragma once
// The end of a silent reconnect that never gets through: the dialog opens,
// then the client gives up after its 21 attempts.

#include "ClientRig.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace testsupport {

// Call right after the link is lost; `took` is the time from the dialog
// to the end on the virtual clock. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void AwaitGivingUp(ClientRig& rig, int64_t& took)
{
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }));
    const int64_t lost = rig.clock.nowMs();
    ASSERT_TRUE(rig.tickUntil([&] { return rig.client->ended(); }, 2000, 1));
    EXPECT_EQ(rig.client->endReason(), "reconnect failed 21 times");
    EXPECT_EQ(rig.sh().ReconnectAttempts, 21);
    took = rig.clock.nowMs() - lost;
}

} // namespace testsupport
