#pragma once
// Plays from the own hand that beat the play on the table.

#include "rules/RuleTables.h"

#include <cstdint>
#include <span>

namespace rules {

// Lists candidates in out: plays of the same type by rising start rank, then
// the lowest bomb, then three aces. Only plain cards are proposed. hand holds
// the own seat's cards (CardCount of them, at most 20). Leading (type 0) and
// any out-of-range play to beat give no candidates.
void FindHints(HintList& out, std::int16_t lastType, std::int16_t lastCount, std::span<const std::int16_t> lastRanks,
               std::span<const CardCode> hand);

inline void FindHints(HintList& out, const PlayToBeat& last, std::span<const CardCode> hand)
{
    FindHints(out, last.LastPlayType, last.LastPlayCount, last.LastPlayRanks, hand);
}

// One scan for candidates of n cards: a run of L groups of g cards from
// start up to top, for type 7 with pairs attached (c = 2). Appends to out;
// handCount is the number of cards in the own hand. The histogram is handed
// back unchanged.
void FindHintsOfType(HintList& out, std::int16_t type, std::int16_t n, std::int16_t g, std::int16_t c, std::int16_t L,
                     std::int16_t start, std::int16_t top, RankHistogram& histogram, std::int16_t handCount);

} // namespace rules
