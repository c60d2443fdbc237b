#pragma once
// The frames one person's client gets for a whole hand against bots, made
// on a virtual clock without a connection: its records, the readies, the
// deal, every report and, last, the settlement. The person plays as a bot
// would.
// For the benchmark of the client's dispatch and the tests.

#include "protocol/Frame.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tableserver {

// Empty when the hand did not come to its settlement.
std::vector<protocol::Frame> RecordHand(int seats, std::uint64_t seed, std::array<uint8_t, 2> session = {7, 9});

} // namespace tableserver
