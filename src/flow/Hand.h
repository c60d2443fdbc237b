#pragma once
// The own move's card work as plain functions: the selection, the cards
// given to the positions of a reading, and the move it makes.

#include "flow/GameState.h"

#include <array>
#include <cstdint>
#include <span>

namespace flow {

// The face picture index of a card: its rank + 16 x the suit's bit index.
int FaceIndex(uint32_t code);

// Value order: the exchange sort of slots first.. first + count - 1 by key,
// highest first; codes move, images stay with their slots. Slots past 19
// are never touched.
void SortSlotsByValue(SeatRecord& seat, int first, int count, bool wildApart);

// Takes the slots flagged 1 out of the hand, later slots moving down.
// Returns how many were taken.
int RemoveFlaggedSlots(SeatRecord& seat, const std::array<int16_t, 20>& flags);

struct SelectedCard {
    uint32_t Card = 0;
    int16_t Image = -1;
    int16_t Slot = -1;
};

// The raised cards: plain ones first, then the wild ones, each in slot order.
struct Selection {
    std::array<SelectedCard, 20> cards{};
    int n = 0;
    int wild = 0;
};

// A move as command 7 carries it.
struct MovePlan {
    uint8_t type = 0;
    uint8_t count = 0;
    uint8_t wild = 0;
    std::array<uint8_t, 20> ids{};
    std::array<std::array<uint8_t, 4>, 20> wildEntries{};
    // The selection entry placed at each position.
    std::array<int16_t, 20> entryAt{};
};

// Gives each position i (rank ranks[i]) the first unused selected card of
// that own rank, else the first unused wild card, else the first unused
// card. A wild card's entry carries the position's rank in its high nibble.
MovePlan PlaceReading(const Selection& sel, int type, std::span<const int16_t> ranks);

// The wild entry of a card standing for `rank`.
std::array<uint8_t, 4> WildEntry(uint32_t code, int rank);

} // namespace flow
