#pragma once
// Server frames about the seats and the end of a table: the seat-state
// command 16 with its sub-codes, a player's departure (21), the closing
// notice (22) and a player's readiness (23).

#include "protocol/Frame.h"

#include <cstdint>
#include <optional>
#include <string>

namespace protocol {

// What command 16 from the server means, by its sub-code.
enum class SeatStateKind {
    WealthUpdate,   // 0
    LeftInPlay,     // 1
    Ignored,        // 2
    OutOfCoins,     // any other
};
SeatStateKind SeatStateKindOf(uint8_t subCode);

// 16 / 0: the table's new wealth multiplier (offsets 16..19), the signed
// 32-bit sum of the four bytes: negative when byte 19 is 128 or more, which
// the multiplier cannot hold.
struct SeatWealthUpdate {
    int32_t Wealth = 0;

    bool operator==(const SeatWealthUpdate&) const = default;
};
std::optional<SeatWealthUpdate> DecodeSeatWealthUpdate(const Frame& f);
Frame EncodeSeatWealthUpdate(const SeatWealthUpdate& u);

// 16 / 1: a player left during the hand. Offset 6 as sent: 15 or more
// makes the frame one to ignore, else its low four bits name the seat.
struct SeatLeftInPlay {
    uint8_t Seat = 0;

    bool operator==(const SeatLeftInPlay&) const = default;
};
std::optional<SeatLeftInPlay> DecodeSeatLeftInPlay(const Frame& f);
Frame EncodeSeatLeftInPlay(const SeatLeftInPlay& l);

// 16 / 3 and above: a player is short of coins (offset 6, its low four
// bits); offset 11 is a set of seat bits, which decides the text the short
// player sees when it holds the own bit.
struct SeatOutOfCoins {
    uint8_t SubCode = 3;   // 3..255
    uint8_t Seat = 0;
    uint8_t SeatSet = 0;   // the whole byte

    bool operator==(const SeatOutOfCoins&) const = default;
};
std::optional<SeatOutOfCoins> DecodeSeatOutOfCoins(const Frame& f);
Frame EncodeSeatOutOfCoins(const SeatOutOfCoins& o);

// 21: the account id (offsets 16..31, single-byte) of a player who left
// between hands.
struct PlayerLeft {
    std::string AccountId;

    bool operator==(const PlayerLeft&) const = default;
};
std::optional<PlayerLeft> DecodePlayerLeft(const Frame& f);
Frame EncodePlayerLeft(const PlayerLeft& l);

// 22: the text the table ends with, GBK mixed text from offset 16 while
// the position is below 216; a lead byte at 215 takes 216 as its trail.
struct ServerNotice {
    std::string Text;

    bool operator==(const ServerNotice&) const = default;
};
std::optional<ServerNotice> DecodeServerNotice(const Frame& f);
Frame EncodeServerNotice(const ServerNotice& n);

// 23: a player (account id at 16..31) is ready, when offset 15 is 1.
struct PlayerReady {
    bool Ready = true;
    std::string AccountId;

    bool operator==(const PlayerReady&) const = default;
};
std::optional<PlayerReady> DecodePlayerReady(const Frame& f);
Frame EncodePlayerReady(const PlayerReady& r);

} // namespace protocol
