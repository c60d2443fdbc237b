#pragma once
// The fixed 272-byte message of the game protocol, both directions.

#include <array>
#include <cstdint>
#include <string>

namespace protocol {

constexpr int FrameSize = 272;

// Offsets of the header fields.
constexpr int FrameCommandAt = 3;
constexpr int FrameSeatAt = 6;
constexpr int FrameSubCodeAt = 15;
constexpr int FramePayloadAt = 16;
constexpr int FrameSessionAt = 260;

// Command codes.
enum : uint8_t {
    CmdDeal = 1,
    CmdPlayReport = 6,
    CmdMove = 7,
    CmdSettlement = 9,
    CmdSeatState = 16,
    CmdLogin = 18,
    CmdChat = 19,
    CmdPlayerInfo = 20,
    CmdPlayerLeft = 21,
    CmdServerNotice = 22,
    CmdPlayerReady = 23,
    CmdKeepAlive = 24,
    CmdReconnect = 28,
    CmdReconnectResult = 29,
};

struct Frame {
    std::array<uint8_t, FrameSize> bytes{};

    uint8_t& operator[](int i) { return bytes.at(static_cast<size_t>(i)); }
    uint8_t operator[](int i) const { return bytes.at(static_cast<size_t>(i)); }

    uint8_t command() const { return bytes[FrameCommandAt]; }
    uint8_t seat() const { return bytes[FrameSeatAt]; }
    uint8_t subCode() const { return bytes[FrameSubCodeAt]; }
    uint8_t session(int i) const { return bytes[static_cast<size_t>(FrameSessionAt + (i & 1))]; }

    // Single-byte text from `offset`, ended by the first 0 byte, at most
    // `maxLen` bytes and never past the frame's end.
    std::string text(int offset, int maxLen) const;

    // 32-bit numbers.
    uint32_t be32(int offset) const;
    void setBe32(int offset, uint32_t v);
    uint32_t le32(int offset) const;
    void setLe32(int offset, uint32_t v);

    bool operator==(const Frame&) const = default;
};

// A fresh zero-filled frame with the command and the seat bit set.
Frame MakeFrame(uint8_t command, uint8_t seatBit, uint8_t subCode = 0);

} // namespace protocol
