#pragma once
// The connection frames of both directions: login (18) and its answer,
// reconnect (28) and its answer (29), keep-alive (24), and the client's
// ready (16/1) and leave (16/0). The login and reconnect frames are the
// ones LoginFrame.h builds, byte for byte.

#include "protocol/Frame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace protocol {

// 18, client to server: the account id (16..31), the verification string
// (from 32) and the dialect code (8..11, big-endian; 0 through SOCKS5).
struct LoginRequest {
    std::string AccountId;
    std::string LoginKey;
    uint32_t DialectCode = 0;

    bool operator==(const LoginRequest&) const = default;
};

// Accepts: single-byte id and key (no byte of 0x80 or more); the key is read
// up to 228 bytes, short of the session bytes. Offsets 260..261 of a login
// are not read.
std::optional<LoginRequest> DecodeLoginRequest(const Frame& f);
// Nothing when the id or the key does not fit (see BuildLoginPacket).
std::optional<Frame> EncodeLoginRequest(const LoginRequest& r);

// 28, client to server: the login frame with the session bytes.
struct ReconnectRequest {
    LoginRequest Login;
    std::array<uint8_t, 2> Session{};

    bool operator==(const ReconnectRequest&) const = default;
};
std::optional<ReconnectRequest> DecodeReconnectRequest(const Frame& f);
std::optional<Frame> EncodeReconnectRequest(const ReconnectRequest& r);

// Sub-codes of the login answer.
enum : uint8_t {
    LoginAccepted = 1,
    LoginStartRefused = 2,   // any other value: rejected
};

// 18, server to client. The address (16..115, single-byte, at most 100) is
// read only from an accepted login.
struct LoginAnswer {
    uint8_t SubCode = LoginAccepted;
    std::string AdUrl;

    bool accepted() const { return SubCode == LoginAccepted; }
    bool operator==(const LoginAnswer&) const = default;
};
std::optional<LoginAnswer> DecodeLoginAnswer(const Frame& f);
Frame EncodeLoginAnswer(const LoginAnswer& a);

// 29, server to client: sub-code 1 grants the reconnect, any other refuses.
// The receiver keeps its session bytes; this frame's are not taken.
struct ReconnectAnswer {
    bool Granted = true;

    bool operator==(const ReconnectAnswer&) const = default;
};
std::optional<ReconnectAnswer> DecodeReconnectAnswer(const Frame& f);
Frame EncodeReconnectAnswer(const ReconnectAnswer& a);

// Client to server frames with nothing but the sender's seat bit at offset
// 6: 0 before the client has its first player record, else 1, 2 or 4. The
// sender stamps the session bytes when it queues them (not for a leave).
struct KeepAlive {   // 24
    uint8_t Seat = 0;
    bool operator==(const KeepAlive&) const = default;
};
struct SeatReady {   // 16 / 1
    uint8_t Seat = 0;
    bool operator==(const SeatReady&) const = default;
};
struct SeatLeave {   // 16 / 0
    uint8_t Seat = 0;
    bool operator==(const SeatLeave&) const = default;
};

std::optional<KeepAlive> DecodeKeepAlive(const Frame& f);
Frame EncodeKeepAlive(const KeepAlive& k);
std::optional<SeatReady> DecodeSeatReady(const Frame& f);
Frame EncodeSeatReady(const SeatReady& r);
std::optional<SeatLeave> DecodeSeatLeave(const Frame& f);
Frame EncodeSeatLeave(const SeatLeave& l);

} // namespace protocol
