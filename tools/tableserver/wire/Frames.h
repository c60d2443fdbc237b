#pragma once
// The frames the server sends, one writer per command, each laid out from
// the protocol's offset tables (docs: the tableserver README) and marking
// the bytes the client reads. Texts are GBK bytes as they go on the wire.

#include "wire/Frame.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wire {

// 18: 1 accepted (16..115 the address of the first web pane, read only
// then), 2 start refused, any other value rejected.
Frame LoginAnswer(std::uint8_t subCode, std::string_view adUrl = {});
// 29: 1 granted; nothing else is read, not even the session bytes.
Frame ReconnectAnswer(bool granted);
// 24 back to the client: it has no handler for it and reads only the
// session bytes.
Frame KeepAliveEcho(std::uint8_t seatBit);

// 20, one player's record for one receiver.
struct Record {
    std::uint8_t receiverByte = 0;   // 6: the receiver's own seat bit (16 or less: the wealth counts)
    bool twoSeats = false;           // 8 is 1
    std::string nickname;            // 16..47, mixed text
    std::string portrait;            // 48..63
    std::uint8_t sex = 1;            // 64
    std::string location;            // 72..79, double-byte
    std::uint64_t score = 0, credit = 0, coins = 0;   // 80, 88, 96
    std::string levelTitle;          // 112..127, double-byte
    std::int32_t logins = 0, drops = 0, wins = 0, losses = 0;   // 152..167
    std::string account;             // 168..183
    std::string tag;                 // 184..207, double-byte
    bool ready = false;              // 208 is 1
    std::uint32_t dialect = 0;       // 214..217, big-endian (210..213 stay 0)
    std::uint8_t seatBit = 0;        // 226: the described player's bit (226..233 one number)
    std::int32_t wealth = 0;         // 234..237
};
Frame PlayerRecord(const Record& r);
// 23: the player with this account is ready (15 = 1).
Frame PlayerReady(std::string_view account);
// 21: the player with this account left between hands.
Frame PlayerLeft(std::string_view account);
// 22: the table ends with this notice (16..215; a pair may start at 215).
Frame ServerNotice(std::string_view gbk);

// 1: the receiver's 16 cards and the hand's bonus task.
Frame Deal(const std::array<std::uint32_t, 16>& cards, std::uint8_t bonusTask);
// 6: `seatBit` played `cards` of `type`, or passed when there are none;
// `next` is the whole byte at 11; `newTrick` puts 1 at 15.
Frame PlayReport(std::uint8_t seatBit, std::uint8_t next, bool newTrick, std::uint8_t type,
                 const std::vector<std::uint32_t>& cards);

// 9, for one receiver (whose own revealed block it does not read).
struct SettlementRow {
    std::uint8_t seatBit = 0;
    bool positive = true;           // 191+i
    std::uint64_t score = 0;        // 195+8i, magnitude
    std::uint64_t coins = 0;        // 220+8i, magnitude
    bool smallSweep = false;        // 150+i
    bool grandSweep = false;        // 153+i
    std::uint8_t level = 0;         // 244+i: 1..40 a new level
};
struct Settlement {
    std::int32_t roomMultiplier = 0;       // 8..11, big-endian
    std::uint8_t roomType = 1;             // 15: 1 coins, any other gold bars
    std::uint8_t revealA = 0, revealB = 0; // 144, 145
    std::vector<std::uint32_t> cardsA, cardsB;   // 16+4k, 80+4k: what those seats still hold
    std::uint8_t taxPercent = 0;           // 146
    std::vector<SettlementRow> rows;       // one per seat
    std::uint8_t pigeon = 0;               // 249
    bool cap = false;                      // 250
    std::uint8_t receiverBit = 0;          // whose own block is not read
};
Frame SettlementFrame(const Settlement& s);

// 16 from the server.
Frame WealthUpdate(std::int32_t wealth);                    // 16/0, 16..19
Frame SeatLeftInPlay(std::uint8_t seatBit);                 // 16/1, 6
Frame OutOfCoins(std::uint8_t subCode, std::uint8_t seatBit, std::uint8_t seatSet);   // 16/3.., 6 and 11

// 19: a system text (seat byte 0), and a player's line relayed with the
// sender's seat bit, read as the client classifies it.
Frame SystemText(std::string_view gbk);
Frame ChatRelay(const std::array<std::uint8_t, FrameSize>& sent, std::uint8_t senderBit);

// GBK bytes cut to `room` without splitting a pair (a byte of 0x80 or more
// and the one after it).
std::string FitGbk(std::string_view gbk, int room);

} // namespace wire
