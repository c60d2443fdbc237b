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
    int64_t RoomMultiplier = 0;   // offsets 8..11, big-endian, unsigned
    bool CoinRoom = true;         // offset 15 is 1; else a gold-bar room
    uint8_t RevealSeatA = 0;      // offset 144
    uint8_t RevealSeatB = 0;      // offset 145; 0 at a two-seat table
    std::vector<int32_t> RevealA; // offsets 16+4k: the cards seat A still holds, first one first
    std::vector<int32_t> RevealB; // offsets 80+4k
    uint8_t TaxPercent = 0;       // offset 146
    std::vector<SettlementRow> Rows;   // two or three
    uint8_t PigeonTaskMult = 0;   // offset 249, 0 for none
    bool CapAllowed = false;      // offset 250 not 0

    bool operator==(const Settlement&) const = default;
};

// The settlement as a table of `playerCount` seats reads it: one row per
// seat, and at two seats neither offset 145 nor the second block. Each
// block comes whole, 16 codes: how many of them a seat shows is the count
// of cards the receiver holds for it, which only the caller knows. Nothing
// only for another command; nothing is checked.
std::optional<Settlement> DecodeSettlement(const Frame& f, int playerCount);

// For a reader that does not know the table (the server's tools and tests):
// three rows when offset 149 names a seat, else two, and each block up to
// its first zero code, the way a server that pads with zeros writes it.
std::optional<Settlement> DecodeSettlement(const Frame& f);
Frame EncodeSettlement(const Settlement& s);

} // namespace protocol
