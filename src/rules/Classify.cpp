/*
 * Finds which combination types a set of cards can form and writes each reading as a row, with the
 * type in cell 0 and the ranks from cell 5 on. ClassifyCards counts the cards by rank, with wild
 * cards apart in counter 0, and first tries the fixed shapes of ExplicitCase. If none fits, it
 * works out a run length for each general type and lets FindCardGroups search the counters for it.
 * The result is a mask with bit type-1 set for each type found, or 0. TwoJokers, ThreeAces and
 * Bomb are accepted whatever type the filter asks for.
 */
#include "rules/Classify.h"

#include <algorithm>

namespace rules {

namespace {

// Filter 0 stands for a free choice of type.
bool Follows(std::int16_t filter, std::int16_t type) { return filter == 0 || filter == type; }

void ClearRow(std::int16_t (&row)[kTableCells]) { std::fill(std::begin(row), std::end(row), std::int16_t{0}); }

// The fixed shapes, chosen by the card count. Returns the type found, 0 for
// none; row gets the rank cells (the given cards' own ranks unless the
// shape says otherwise).
std::int16_t ExplicitCase(std::int16_t filter, int n, std::span<const CardCode> cards, const std::uint8_t* rank,
                          const RankHistogram& h, std::int16_t (&row)[kTableCells])
{
    // The cells are filled before any shape is known, so a failed case leaves ranks behind and the
    // caller has to clear the row.
    for (int i = 0; i < n; ++i)
        row[kFirstRankCell + i] = rank[i];

    switch (n) {
    case 1:
        return Follows(filter, Single) ? Single : 0;
    case 2: {
        const bool joker0 = rank[0] >= RankLowJoker, joker1 = rank[1] >= RankLowJoker;
        if (joker0 && joker1)
            return TwoJokers;
        // From here on a joker rules the pair out, even beside a wild card.
        if (!Follows(filter, Pair) || joker0 || joker1)
            return 0;
        if (rank[0] == rank[1])
            return Pair;
        if (IsWildCard(cards[0]) || IsWildCard(cards[1])) {
            // The wild card takes the plain card's rank; two wild cards the second's.
            const std::int16_t r = IsWildCard(cards[0]) ? rank[1] : rank[0];
            // A wild card of rank 9 beside a plain 5 is written as 5 5.
            row[kFirstRankCell] = row[kFirstRankCell + 1] = r;
            return Pair;
        }
        return 0;
    }
    case 3:
        // The cards' own ranks are compared here, whether wild or not.
        if (rank[0] != rank[1] || rank[1] != rank[2])
            return 0;
        if (rank[0] == RankAce)
            return ThreeAces;
        return Follows(filter, Triples) ? Triples : 0;
    case 4:
        for (int r = 3; r <= RankTwo; ++r) {
            if (h[r] == 4)
                return Bomb;
            // Three plain aces count with any fourth card.
            if (r == RankAce && h[r] == 3)
                return ThreeAces;
            // At rank 15 this looks at counter 16, still inside the 18 counters. Aces with twos
            // also pass, as ranks 14 and 15.
            if (h[r] == 2 && h[r + 1] == 2)
                return ConsecutivePairs;
        }
        return 0;
    case 5:
        if (Follows(filter, TriplesWithPairs)) {
            bool triple = false, pair = false;
            for (int r = 3; r <= RankTwo; ++r) {
                // The triple goes up to the king only, while the pair may be aces or twos. Wild
                // cards are not in these counters, so a hand that needs one is left to the general
                // search.
                triple = triple || (r <= RankKing && h[r] == 3);
                pair = pair || h[r] == 2;
            }
            if (triple && pair)
                return TriplesWithPairs;
        }
        // A four of rank 3 to 13 with one card beside it is still a Bomb.
        for (int r = 3; r <= RankKing; ++r)
            if (h[r] == 4)
                return Bomb;
        return 0;
    case 6:
        if (Follows(filter, Triples))
            for (int r = 3; r <= 12; ++r)
                if (h[r] == 3 && h[r + 1] == 3)
                    return Triples;
        return 0;
    case 10:
        // Ten cards are two neighbouring triples and two neighbouring pairs, such as 7 7 7 8 8 8
        // with 3 3 4 4. The general search skips this type at ten cards, so it is found here or
        // not at all.
        if (Follows(filter, TriplesWithPairs)) {
            bool triples = false, pairs = false;
            for (int r = 3; r <= 12; ++r)
                triples = triples || (h[r] == 3 && h[r + 1] == 3);
            for (int p = 3; p <= RankKing; ++p)
                pairs = pairs || (h[p] == 2 && h[p + 1] == 2);
            if (triples && pairs)
                return TriplesWithPairs;
        }
        return 0;
    default:
        return 0;
    }
}

// g is the size of each group in the main run, c the size of each side group (0 for none), and top
// the highest rank the run may reach.
struct GeneralType {
    std::int16_t type, g, c, top;
};

} // namespace

// Tries each starting rank for a run of L neighbouring ranks with exactly g plain cards each, then
// needs the other cards to form groups of c. Wild cards fill up side groups but not the run. Each
// start that works adds a row, so one type can have several readings. The histogram is back in its
// first state on return.
std::int16_t FindCardGroups(Readings& out, std::int16_t type, std::int16_t g, std::int16_t c, std::int16_t L,
                            std::int16_t top, RankHistogram& histogram)
{
    if (out.CombCount < 0 || out.CombCount >= kCombRows || g < 1 || c < 0 || L < 1 || top > RankTwo)
        return 0;
    bool found = false;
    const RankHistogram saved = histogram;
    // The last start leaves room for L ranks up to top: with top 14 and L = 5 it is 10, the run 10
    // to 14.
    for (int s = 2; s <= top - L + 1; ++s) {
        auto& row = out.CombResult[out.CombCount];
        ClearRow(row);
        RankHistogram& h = histogram;
        int k = 0;
        bool ok = true;
        for (int j = 0; j < L && ok; ++j) {
            const int r = s + j;
            if (h[r] != g || k + g > kHandSlots) {
                ok = false;
                break;
            }
            // Used counters drop to 0, so the side groups and the final check see just what is
            // left.
            h[r] = 0;
            // Only a straight starts at rank 2: the two moved down for it.
            const std::int16_t cell = static_cast<std::int16_t>(r == 2 ? RankTwo : r);
            for (int i = 0; i < g; ++i)
                row[kFirstRankCell + k++] = cell;
        }
        for (int a = 3; a <= RankTwo && ok; ++a) {
            if (h[a] < 1)
                continue;
            // With c = 0 one leftover card is enough to reject this start.
            if (h[a] > c) {
                ok = false;
                break;
            }
            // For 7 7 7 9 and a wild card, the run takes the sevens, the 9 lacks one card of its
            // pair, and the wild card supplies it.
            const int missing = c - h[a];
            if (missing > h[0] || k + c > kHandSlots) {
                ok = false;
                break;
            }
            h[0] = static_cast<std::int16_t>(h[0] - missing);
            h[a] = 0;
            for (int i = 0; i < c; ++i)
                row[kFirstRankCell + k++] = static_cast<std::int16_t>(a);
        }
        // Every card must be accounted for: jokers and spare wild cards left
        // over would leave the reading with fewer rank cells than cards.
        if (ok)
            ok = std::all_of(h.begin(), h.end(), [](std::int16_t v) { return v == 0; });
        // This start used up counters, and the next start, or the caller's next type, needs them
        // whole.
        histogram = saved;
        if (!ok) {
            // The same row serves the next start, so no cells of a failed try may remain.
            ClearRow(row);
            continue;
        }
        row[0] = type;
        ++out.CombCount;
        if (out.CombCount >= kCombRows)
            return 0;
        found = true;
    }
    return found ? -1 : 0;
}

std::int16_t ClassifyCards(Readings& out, std::int16_t filter, std::int16_t n, std::span<const CardCode> cards)
{
    out.CombCount = 0;
    if (n < 1 || n > kHandSlots || static_cast<std::size_t>(n) > cards.size())
        return 0;

    RankHistogram h{};
    std::uint8_t rank[kHandSlots];
    for (int i = 0; i < n; ++i) {
        rank[i] = CardRank(cards[i]);
        // The rank indexes the 18 counters, so a larger one must be turned away before the count.
        if (rank[i] > kMaxRank)
            return 0;
        ++h[IsWildCard(cards[i]) ? 0 : rank[i]];
    }

    auto& row0 = out.CombResult[0];
    ClearRow(row0);
    if (const std::int16_t type = ExplicitCase(filter, n, cards, rank, h, row0)) {
        row0[0] = type;
        out.CombCount = 1;
        // A fixed shape ends the work with one reading and one bit: a Pair gives 2 and a Bomb 256.
        return PowerOfTwo(static_cast<std::int16_t>(type - 1));
    }
    ClearRow(row0);

    static constexpr GeneralType kOrder[] = {
        {TriplesWithPairs, 3, 2, RankKing},
        {Triples, 3, 0, RankKing},
        {ConsecutivePairs, 2, 0, RankAce},
        {Straight, 1, 0, RankAce},
    };
    std::int16_t mask = 0;
    for (const GeneralType& t : kOrder) {
        if (filter != 0 && filter != t.type)
            continue;
        std::int16_t L = 0;
        switch (t.type) {
        // Each triple goes with one pair, five cards in all, so 15 cards mean a run of three
        // triples.
        case TriplesWithPairs: L = (n % 5 == 0 && n != 10) ? n / 5 : 0; break;
        case Triples: L = (n % 3 == 0) ? n / 3 : 0; break;
        case ConsecutivePairs: L = (n % 2 == 0 && n >= 4) ? n / 2 : 0; break;
        // Thirteen is the longest straight, from the two moved down to rank 2 up to the ace at 14.
        case Straight: L = (n >= 5 && n <= 13) ? n : 0; break;
        }
        if (L == 0)
            continue;
        if (filter == 0) {
            if (out.CombCount >= kCombRows)
                return 0;
            // A lone two may start a straight when leading; straights come
            // last, so no other type sees the two moved down.
            if (t.type == Straight && h[RankTwo] == 1) {
                h[RankTwo] = 0;
                h[2] = 1;
            }
        }
        // Types add their bits, so the caller can see each type that gave a reading.
        if (FindCardGroups(out, t.type, t.g, t.c, L, t.top, h))
            mask = static_cast<std::int16_t>(mask | PowerOfTwo(static_cast<std::int16_t>(t.type - 1)));
    }
    return mask;
}

} // namespace rules
