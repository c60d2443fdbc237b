/*
 * Decides whether one classified play beats another. Both rank lists are checked and copied in
 * descending order, so the callers' lists stay untouched and may come in any order. Plays of the
 * same type are compared by one deciding rank, and plays of different types by their type codes
 * when a bomb or ThreeAces is involved.
 */
#include "rules/Beat.h"

#include <algorithm>
#include <array>

namespace rules {

namespace {

using SortedRanks = std::array<std::int16_t, kHandSlots>;

// CanBeat limits the count to 20 before calling; a larger one would run past the fixed array.
bool CopySorted(std::span<const std::int16_t> ranks, int count, SortedRanks& out)
{
    if (static_cast<std::size_t>(count) > ranks.size())
        return false;
    for (int i = 0; i < count; ++i) {
        if (ranks[i] < 0 || ranks[i] > kMaxRank)
            return false;
        out[i] = ranks[i];
    }
    SortValuesDesc(out, static_cast<std::int16_t>(count));
    return true;
}

// The rank of the first run of `size` equal values, or of position 0.
std::int16_t FirstGroupRank(const SortedRanks& r, int count, int size)
{
    // In sorted values, equal ends mean the whole stretch is equal. For 9 9 8 8 8 and size 3 the
    // first match is the 8, so the higher pair does not count.
    for (int i = 0; i + size - 1 < count; ++i)
        if (r[i] == r[i + size - 1])
            return r[i];
    return r[0];
}

} // namespace

std::int16_t CanBeat(std::span<const std::int16_t> newRanks, std::int16_t newCount, std::int16_t newType,
                     std::span<const std::int16_t> lastRanks, std::int16_t lastCount, std::int16_t lastType)
{
    if (newType < 1 || newType > kMaxType || lastType < 0 || lastType > kMaxType)
        return 0;
    if (newCount < 1 || newCount > kHandSlots || lastCount < 0 || lastCount > kHandSlots)
        return 0;
    // No cards on the table goes only with type 0.
    if (lastCount == 0 && lastType != 0)
        return 0;
    SortedRanks a{}, b{};
    if (!CopySorted(newRanks, newCount, a) || !CopySorted(lastRanks, lastCount, b))
        return 0;

    bool beats = false;
    if (newType == lastType && newType == Bomb) {
        // Bombs go by the four, whatever else either play carries.
        beats = FirstGroupRank(a, newCount, 4) > FirstGroupRank(b, lastCount, 4);
    } else if (newType == lastType) {
        if (newCount != lastCount)
            beats = false;
        else if (newType <= 6) {
            // After sorting, position 0 holds the highest card. The straight 15 6 5 4 3 is
            // therefore worth 2 and loses to 7 6 5 4 3, worth 7.
            std::int16_t va = a[0], vb = b[0];
            if (newType == Straight) {
                // A straight from the two is worth its two, the lowest card.
                if (va == RankTwo)
                    va = 2;
                if (vb == RankTwo)
                    vb = 2;
            }
            beats = va > vb;
        } else if (newType == TriplesWithPairs || newType == Type8) {
            beats = FirstGroupRank(a, newCount, 3) > FirstGroupRank(b, lastCount, 3);
        }
    } else if (newType == Bomb || newType == ThreeAces || lastType == Bomb || lastType == ThreeAces) {
        // The higher code wins, so ThreeAces (10) beats a Bomb (9), and a Straight (3) fails
        // against either.
        beats = newType > lastType;
    }
    return beats ? -1 : 0;
}

} // namespace rules
