#pragma once
// What a selection of cards may be played as.

#include "rules/RuleTables.h"

#include <cstdint>
#include <span>

namespace rules {

// Reads the first n cards (plain cards first, wild cards after) against the
// type to follow (0 for any). Returns the mask of readable types, bit
// PowerOfTwo(type - 1) per type, 0 when not playable; every reading is a
// row of out. n outside 1..20 or a rank above 17 gives 0.
std::int16_t ClassifyCards(Readings& out, std::int16_t filter, std::int16_t n, std::span<const CardCode> cards);

// General search for one type: a run of L groups of g cards on consecutive
// ranks up to top, each other rank attached as c cards (wild cards make up
// missing ones). Appends one row per start rank that accounts for every
// card. Returns -1 when a row was recorded and the row limit did not stop
// the search, else 0. The histogram is handed back unchanged.
std::int16_t FindCardGroups(Readings& out, std::int16_t type, std::int16_t g, std::int16_t c, std::int16_t L,
                            std::int16_t top, RankHistogram& histogram);

} // namespace rules
