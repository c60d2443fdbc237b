#pragma once
// What the table reads and changes of a seat record: the anchors it sets at
// every reset and the hand slots its sorts and removals rearrange. The
// flow's seat record is built on it, so both work on the same slots.

#include <array>
#include <cstdint>

namespace table {

struct HandSlot {
    uint32_t Card = 0;
    int16_t Image = -1;   // index of the seat's card image, -1 none
};

struct SeatCards {
    int16_t PlayAnchorX = 0, PlayAnchorY = 0;
    int16_t RevealAnchorX = 0, RevealAnchorY = 0;
    std::array<HandSlot, 20> Slot{};
    int16_t CardCount = 0;
};

// The three seat records by relative seat (0 own, 1 left, 2 right).
using SeatCardsRefs = std::array<SeatCards*, 3>;

} // namespace table
