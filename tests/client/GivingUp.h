#pragma once
// The end of a silent reconnect that never gets through: the dialog opens,
// then the client gives up after its 21 attempts.

#include "ClientRig.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace testsupport {

// Call right after the link is lost: the client gives up after 21 attempts,
// fromMs to toMs after the dialog opened on the virtual clock.
inline void AwaitGivingUp(ClientRig& rig, int64_t fromMs, int64_t toMs)
{
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }));
    const int64_t lost = rig.clock.nowMs();
    ASSERT_TRUE(rig.tickUntil([&] { return rig.client->ended(); }, 2000, 1));
    EXPECT_EQ(rig.client->endReason(), "reconnect failed 21 times");
    EXPECT_EQ(rig.sh().ReconnectAttempts, 21);
    const int64_t took = rig.clock.nowMs() - lost;
    EXPECT_GE(took, fromMs);
    EXPECT_LE(took, toMs);
}

} // namespace testsupport
