#pragma once
// The voice-code notice: a chat frame that tells the table the sender's
// dialect. Tag 2 at 16, the code at 17..20 and the marker 2305 at 236..239,
// both big-endian; every other byte 0 but the command and the seat bit.

#include "protocol/Frame.h"

#include <cstdint>

namespace sound {

constexpr uint32_t VoiceCodeMarker = 2305;

protocol::Frame PackVoiceCodeNotice(uint8_t ownSeatBit, uint32_t dialectCode);

} // namespace sound
