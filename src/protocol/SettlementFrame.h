#pragma once
// The settlement (command 9, server to client): the hands the losers still
// hold and one result row per seated player.

#include "protocol/Frame.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace protocol {

struct SettlementRow {
    uint8_t Seat = 0;          // offset 147+i
    bool SmallSweep = false;   // offset 150+i not 0: the "小关" line
    bool GrandSweep = false;   // offset 153+i not 0: the "大通关" line
    bool Positive = true;      // offset 191+i: 0 makes score and coin change negative
    uint64_t Score = 0;        // offset 195+8i, magnitude
    uint64_t CoinChange = 0;   // offset 220+8i, magnitude
    uint8_t Level = 0;         // offset 244+i; 1..40 is a new level, others keep it

    bool operator==(const SettlementRow&) const = default;
};

struct Settlement {
    int32_t RoomMultiplier = 0;   // offsets 8..11, big-endian
    bool CoinRoom = true;         // offset 15 is 1; else a gold-bar room
    uint8_t RevealSeatA = 0;      // offset 144
    uint8_t RevealSeatB = 0;      // offset 145; 0 at a two-seat table
    std::vector<int32_t> RevealA; // offsets 16+4k: the cards seat A still holds
    std::vector<int32_t> RevealB; // offsets 80+4k
    uint8_t TaxPercent = 0;       // offset 146
    std::vector<SettlementRow> Rows;   // two or three
    uint8_t PigeonTaskMult = 0;   // offset 249, 0 for none
    bool CapAllowed = false;      // offset 250 not 0

    bool operator==(const Settlement&) const = default;
};

// Accepts: a room multiplier below 2^31; three rows when offset 149 is not
// 0, else two, with distinct seat bits (1 and 2 only at two rows); seat A
// one of the rows' seats, and at three rows seat B another one (at two rows
// offset 145 and the second block are not read); each revealed block is up
// to 16 held cards (IsHeldCard) with unique ids, ended by a zero code, with
// nothing but zeros after it. Whether a block holds as many cards as the
// caller counts for that seat is the caller's check.
std::optional<Settlement> DecodeSettlement(const Frame& f);
Frame EncodeSettlement(const Settlement& s);

} // namespace protocol
