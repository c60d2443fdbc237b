// One typed frame's decoder over arbitrary frames: whatever it accepts must
// encode to a frame that decodes and encodes again to the same struct and
// bytes. Built once per decoder: FRAME_KIND names the struct
// (DecodeFRAME_KIND / EncodeFRAME_KIND), FRAME_COMMAND the command byte that
// every input is given so that the fuzzer spends its time past that check.
#include "protocol/ChatFrame.h"
#include "protocol/ConnectionFrames.h"
#include "protocol/HandFrames.h"
#include "protocol/PlayerRecordFrame.h"
#include "protocol/SeatFrames.h"
#include "protocol/SettlementFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#define FRAME_CAT(a, b) a##b
#define FRAME_XCAT(a, b) FRAME_CAT(a, b)

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The encoders of the login and reconnect frames may refuse; a decoded
// request must never be refused.
[[maybe_unused]] protocol::Frame encoded(const protocol::Frame& f) { return f; }
[[maybe_unused]] protocol::Frame encoded(const std::optional<protocol::Frame>& f)
{
    check(f.has_value());
    return *f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    protocol::Frame f;
    std::copy_n(data, std::min<size_t>(size, protocol::FrameSize), f.bytes.begin());
    f[protocol::FrameCommandAt] = FRAME_COMMAND;

    const auto first = protocol::FRAME_XCAT(Decode, FRAME_KIND)(f);
    if (!first)
        return 0;
    // Text read from arbitrary bytes (a broken pair, a pair across the end of
    // its field) may not be writable as it was read, so the first trip may
    // change it; what the encoder writes must then decode and encode exactly.
    const protocol::Frame out = encoded(protocol::FRAME_XCAT(Encode, FRAME_KIND)(*first));
    const auto again = protocol::FRAME_XCAT(Decode, FRAME_KIND)(out);
    check(again.has_value());
    const protocol::Frame out2 = encoded(protocol::FRAME_XCAT(Encode, FRAME_KIND)(*again));
    const auto third = protocol::FRAME_XCAT(Decode, FRAME_KIND)(out2);
    check(third.has_value() && *third == *again);
    check(encoded(protocol::FRAME_XCAT(Encode, FRAME_KIND)(*third)) == out2);
    return 0;
}
