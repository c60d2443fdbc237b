#pragma once
// The card value and the small helpers every rule uses.

#include <cstdint>
#include <span>

namespace rules {

// One card: byte 0 suit bit (low nibble) and, in a play, the rank a wild
// card stands for (high nibble); byte 1 rank (3..13, 14 ace, 15 two,
// 16 and 17 the jokers); byte 2 low nibble 1 for a wild card; byte 3 the id.
using CardCode = std::int32_t;

enum CombinationType : std::int16_t {
    Single = 1,
    Pair = 2,
    Straight = 3,
    ConsecutivePairs = 4,
    Triples = 5,
    Type6 = 6, // only in the sound and stake tables
    TriplesWithPairs = 7,
    Type8 = 8, // only in the sound and stake tables
    Bomb = 9,
    ThreeAces = 10,
    Type11 = 11, // only in the sound and stake tables
    TwoJokers = 12,
};

inline constexpr int kMaxType = 12;
inline constexpr int kRankCounters = 18; // counter 0 the wild cards, r the plain cards of rank r
inline constexpr int kMaxRank = 17;
inline constexpr int kHandSlots = 20;
inline constexpr int kTableCells = 25;
inline constexpr int kFirstRankCell = 5; // cells 1..4 are not used

inline constexpr int RankTwo = 15;
inline constexpr int RankAce = 14;
inline constexpr int RankKing = 13;
inline constexpr int RankLowJoker = 16;

// Byte access goes through unsigned so a card id of 128 or more never
// drags a sign into a rank or a key.
inline constexpr std::uint8_t CardByte(CardCode c, int i)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(c) >> (8 * i));
}
inline constexpr std::uint8_t CardSuit(CardCode c) { return CardByte(c, 0) & 0x0F; }
inline constexpr std::uint8_t CardStandsFor(CardCode c) { return CardByte(c, 0) >> 4; }
inline constexpr std::uint8_t CardRank(CardCode c) { return CardByte(c, 1); }
inline constexpr bool IsWildCard(CardCode c) { return (CardByte(c, 2) & 0x0F) == 1; }
inline constexpr std::uint8_t CardId(CardCode c) { return CardByte(c, 3); }

inline constexpr CardCode MakeCard(int rank, int suitBit, bool wild = false, int id = 0, int standsFor = 0)
{
    std::uint32_t v = (static_cast<std::uint32_t>(suitBit) & 0x0F) | ((static_cast<std::uint32_t>(standsFor) & 0x0F) << 4)
                      | ((static_cast<std::uint32_t>(rank) & 0xFF) << 8) | ((wild ? 1u : 0u) << 16)
                      | ((static_cast<std::uint32_t>(id) & 0xFF) << 24);
    return static_cast<CardCode>(v);
}

// Hand order keys: rank above suit; with wild apart the wild flag above both.
inline constexpr std::int32_t CardSortKey(CardCode c, bool wildApart)
{
    std::uint32_t mask = wildApart ? 0x00FFFFFFu : 0x0000FFFFu;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(c) & mask);
}

// How often value halves while above 1: 1 -> 0, 2 -> 1, 4 -> 2, 8 -> 3.
std::uint8_t BitIndex(std::int16_t value);

// 1 doubled n times (n <= 0 gives 1); the type masks need at most n = 11.
std::int16_t PowerOfTwo(std::int16_t n);

// Exchange sort into descending order over the first n values (n is
// limited to the span).
void SortValuesDesc(std::span<std::int16_t> values, std::int16_t n);

} // namespace rules
