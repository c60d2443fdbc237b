/*
 * Sorts a seat's hand slots, takes played cards out of them, and matches a selection of raised
 * cards to the positions of a chosen reading. The free functions work only on the records handed
 * to them, so they need no table on view. The table port's default methods pass sorting and
 * removal on to them, which keeps the hand data in step even when nothing is drawn.
 */
#include "flow/Hand.h"

#include "flow/Ports.h"
#include "rules/CardCode.h"

namespace flow {

int FaceIndex(uint32_t code)
{
    const auto c = static_cast<rules::CardCode>(code);
    // Rank 5 with suit bit index 2 gives 5 + 32 = 37.
    return rules::CardRank(c) + 16 * rules::BitIndex(rules::CardSuit(c));
}

void SortSlotsByValue(SeatRecord& seat, int first, int count, bool wildApart)
{
    if (first < 0 || count <= 0 || first >= 20)
        return;
    // A range from 15 with count 10 ends at 20, so slots 15 to 19 are sorted.
    const int end = first + count > 20 ? 20 : first + count;
    for (int i = first; i < end - 1; ++i) {
        for (int j = i + 1; j < end; ++j) {
            auto& a = seat.Slot[static_cast<size_t>(i)].Card;
            auto& b = seat.Slot[static_cast<size_t>(j)].Card;
            if (rules::CardSortKey(static_cast<rules::CardCode>(a), wildApart)
                < rules::CardSortKey(static_cast<rules::CardCode>(b), wildApart))
                std::swap(a, b);
        }
    }
}

int RemoveFlaggedSlots(SeatRecord& seat, const std::array<int16_t, 20>& flags)
{
    const int n = seat.CardCount < 0 ? 0 : (seat.CardCount > 20 ? 20 : seat.CardCount);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        // Only the value 1 takes a card out; -1, true for other flags, leaves it in the hand.
        if (flags[static_cast<size_t>(i)] == 1)
            continue;
        // kept never passes i, so the copy overwrites no slot still to be read. With slots 1 and 3
        // of five flagged, slots 0, 2 and 4 end up at 0, 1 and 2.
        seat.Slot[static_cast<size_t>(kept++)] = seat.Slot[static_cast<size_t>(i)];
    }
    const int removed = n - kept;
    seat.CardCount = static_cast<int16_t>(kept);
    return removed;
}

std::array<uint8_t, 4> WildEntry(uint32_t code, int rank)
{
    const auto c = static_cast<rules::CardCode>(code);
    return {static_cast<uint8_t>(((rank & 0x0F) << 4) | rules::CardSuit(c)), rules::CardByte(c, 1),
            rules::CardByte(c, 2), rules::CardByte(c, 3)};
}

MovePlan PlaceReading(const Selection& sel, int type, std::span<const int16_t> ranks)
{
    MovePlan plan;
    const int n = sel.n < 0 ? 0 : (sel.n > 20 ? 20 : sel.n);
    plan.type = static_cast<uint8_t>(type);
    plan.count = static_cast<uint8_t>(n);
    std::array<bool, 20> used{};
    int x = 0;
    for (int i = 0; i < n; ++i) {
        const int rank = static_cast<size_t>(i) < ranks.size() ? ranks[static_cast<size_t>(i)] : 0;
        int pick = -1;
        // Each later scan runs only if pick is still -1. Plain 5 and 7 plus a wild card of own
        // rank 9, for ranks 5, 6, 7, give entries 0, 2, 1.
        for (int k = 0; k < n && pick < 0; ++k)
            if (!used[static_cast<size_t>(k)] && rules::CardRank(static_cast<rules::CardCode>(sel.cards[static_cast<size_t>(k)].Card)) == rank)
                pick = k;
        for (int k = 0; k < n && pick < 0; ++k)
            if (!used[static_cast<size_t>(k)] && rules::IsWildCard(static_cast<rules::CardCode>(sel.cards[static_cast<size_t>(k)].Card)))
                pick = k;
        for (int k = 0; k < n && pick < 0; ++k)
            if (!used[static_cast<size_t>(k)])
                pick = k;
        // There are as many cards as positions, so the last scan always finds one and pick is a
        // valid index here.
        used[static_cast<size_t>(pick)] = true;
        const uint32_t code = sel.cards[static_cast<size_t>(pick)].Card;
        plan.entryAt[static_cast<size_t>(i)] = static_cast<int16_t>(pick);
        plan.ids[static_cast<size_t>(i)] = rules::CardId(static_cast<rules::CardCode>(code));
        // Wild entries are packed in position order, and a wild card placed at its own rank gets
        // one too.
        if (rules::IsWildCard(static_cast<rules::CardCode>(code)))
            plan.wildEntries[static_cast<size_t>(x++)] = WildEntry(code, rank);
    }
    plan.wild = static_cast<uint8_t>(x);
    return plan;
}

// The table's defaults: the hand order without the pictures.
void TablePort::SortAndShowCards(SeatRecord& seat, int, int count, bool wildApart, int first)
{
    SortSlotsByValue(seat, first, count, wildApart);
}

void TablePort::RemovePlayedCards(SeatRecord& own, const std::array<int16_t, 20>& flags, int16_t)
{
    RemoveFlaggedSlots(own, flags);
}

void TablePort::LowerAllRaised(const SeatRecord& own)
{
    const double handTop = HandTop();
    for (int i = 0; i < own.CardCount && i < 20; ++i) {
        const int m = own.Slot[static_cast<size_t>(i)].Image;
        if (m >= 0 && m < 20 && CardRect(0, m).Top < handTop)
            MoveCard(0, m, CardRect(0, m).Left, handTop);
    }
}

} // namespace flow
