#pragma once
// The player record (command 20, server to client): one frame per player at
// the table, the receiver's own included.

#include "protocol/Frame.h"

#include <cstdint>
#include <optional>
#include <string>

namespace protocol {

// Texts are GBK bytes as the field's form reads them: Nickname mixed text
// (a lead byte in byte 47 alone), Location, LevelTitle and Tag double-byte
// pairs; single-byte for the others.
struct PlayerRecord {
    uint8_t ReceiverSeatByte = 0;   // offset 6, whole byte (see below)
    bool TwoSeats = false;          // offset 8 is 1
    std::string Nickname;           // 16..47
    std::string PortraitCode;       // 48..63, "m1".."m10", "w1".."w10" or empty
    uint8_t Sex = 0;                // 64
    std::string Location;           // 72..79
    uint64_t Score = 0;             // 80..87
    uint64_t Credit = 0;            // 88..95
    uint64_t Coins = 0;             // 96..103
    uint64_t Value104 = 0;
    std::string LevelTitle;         // 112..127
    uint64_t Value128 = 0;
    uint64_t Value136 = 0;
    uint64_t Value144 = 0;
    int32_t Logins = 0;             // 152..167, signed: negative past 2^31, which no record may carry
    int32_t Drops = 0;
    int32_t Wins = 0;
    int32_t Losses = 0;
    std::string AccountId;          // 168..183, the key of 21 and 23
    std::string Tag;                // 184..207
    bool Ready = false;             // offset 208 is 1
    std::string VoiceCodeText;      // 210..217
    uint32_t DialectCode = 0;       // 214..217, big-endian: the last four bytes of the voice code
    uint64_t Value226 = 0;          // 226..233; its low nibble is the player's seat bit
    int32_t Wealth = 0;             // 234..237, signed as the counters; 0 for none, and unread unless it counts

    // The receiver's own seat bit (taken while the own bit is not known).
    uint8_t receiverSeatBit() const { return ReceiverSeatByte & 0x0F; }
    // The wealth value counts only when offset 6 is 16 or less.
    bool wealthCounts() const { return ReceiverSeatByte <= 16; }
    // The seat bit of the player described.
    uint8_t seatBit() const { return static_cast<uint8_t>(Value226 & 0x0F); }

    bool operator==(const PlayerRecord&) const = default;
};

// Nothing only for another command. Every field is taken as it stands:
// what the seat bits mean at this table, and what to do with a counter
// past 2^31, is the caller's.
std::optional<PlayerRecord> DecodePlayerRecord(const Frame& f);

// The voice code is written first and the dialect code over its last four
// bytes; the usual record has an empty text and the dialect alone.
Frame EncodePlayerRecord(const PlayerRecord& r);

// The voice code the client shows for a record: the dialect as four digits
// ("0010" for 0 and 10), or the text when the dialect is 1000 or more.
std::string VoiceCodeOf(const PlayerRecord& r);

} // namespace protocol
