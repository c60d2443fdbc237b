#pragma once
// The login frame (command 18) and what changes in it later: the dialect
// code at 8..11 and the reconnect form (command 28 with the session bytes).

#include "protocol/Frame.h"

#include <cstdint>
#include <optional>
#include <string>

namespace protocol {

constexpr int AccountIdAt = 16;
constexpr int AccountIdRoom = 16;     // 16..31
constexpr int LoginKeyAt = 32;
constexpr int LoginKeyRoom = 228;     // 32..259, short of the session bytes
constexpr int LoginDialectCodeAt = 8;

// Builds the login frame from the account id and the verification string.
// Both must be single-byte text that fits its room; otherwise nothing is
// built and `error` says why.
std::optional<Frame> BuildLoginPacket(const std::string& accountId, const std::string& loginKey,
                                      std::string* error = nullptr);

// Dialect code, 32-bit big-endian at 8..11.
void WriteDialectCode(Frame& packet, uint32_t code);

// The reconnect frame: command 28 and the session bytes, nothing else changed.
void MakeReconnect(Frame& packet, uint8_t session0, uint8_t session1);

} // namespace protocol
