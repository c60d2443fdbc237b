#pragma once
// The tables the rules fill and the play they are asked to beat. They are
// plain values so the game flow and the table server each hold their own.

#include "rules/CardCode.h"

#include <array>
#include <cstdint>

namespace rules {

inline constexpr int kCombRows = 10;
inline constexpr int kHintRows = 31;

using RankHistogram = std::array<std::int16_t, kRankCounters>;

// Readings of the last classified selection: cell 0 the type, cells 5..
// the effective rank of each card. Rows below CombCount are valid.
struct Readings {
    std::int16_t CombResult[kCombRows][kTableCells] = {};
    std::int16_t CombCount = 0;
};

// Candidates of the last hint search: cell 0 the type, cells 5.. the rank
// of each card to raise. The hint button walks them in this order.
struct HintList {
    std::int16_t Hints[kHintRows][kTableCells] = {};
    std::int16_t HintCount = 0;
};

// The play to beat; LastPlayType 0 when the own seat leads.
struct PlayToBeat {
    std::int16_t LastPlayType = 0;
    std::int16_t LastPlayCount = 0;
    std::array<std::int16_t, kHandSlots> LastPlayRanks = {};
};

} // namespace rules
