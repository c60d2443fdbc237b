#pragma once
// Whether a classified play beats the play on the table.

#include "rules/RuleTables.h"

#include <cstdint>
#include <span>

namespace rules {

// -1 when the new play (its first newCount ranks and its type) beats the
// last one, else 0. Counts outside 1..20 (the last count may be 0 only when
// leading), types outside the codes or ranks outside 0..17 never beat.
std::int16_t CanBeat(std::span<const std::int16_t> newRanks, std::int16_t newCount, std::int16_t newType,
                     std::span<const std::int16_t> lastRanks, std::int16_t lastCount, std::int16_t lastType);

inline std::int16_t CanBeat(std::span<const std::int16_t> newRanks, std::int16_t newCount, std::int16_t newType,
                            const PlayToBeat& last)
{
    return CanBeat(newRanks, newCount, newType, last.LastPlayRanks, last.LastPlayCount, last.LastPlayType);
}

} // namespace rules
