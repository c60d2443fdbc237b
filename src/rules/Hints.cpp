#include "rules/Hints.h"

#include <algorithm>

namespace rules {

namespace {

// At most 21 candidates come from one scan of a type without attachments.
constexpr int kScanLimit = 20;

void ClearColumn(std::int16_t (&cells)[kTableCells]) { std::fill(std::begin(cells), std::end(cells), std::int16_t{0}); }

// Cards per rank of a play of this type; 0 where the type has none.
int GroupSize(int type)
{
    switch (type) {
    case Single: case Straight: return 1;
    case Pair: case ConsecutivePairs: return 2;
    case Triples: case Type6: case TriplesWithPairs: case ThreeAces: return 3;
    case Type8: case Bomb: return 4;
    default: return 0;
    }
}

struct SameTypeSearch {
    std::int16_t g, c, top;
};

// Types 6 and 8 have no same-type search.
bool SearchFor(int type, SameTypeSearch& p)
{
    switch (type) {
    case Single: p = {1, 0, RankTwo}; return true;
    case Pair: p = {2, 0, RankAce}; return true;
    case Straight: p = {1, 0, RankAce}; return true;
    case ConsecutivePairs: p = {2, 0, RankAce}; return true;
    case Triples: p = {3, 0, RankKing}; return true;
    case TriplesWithPairs: p = {3, 2, RankKing}; return true;
    default: return false;
    }
}

} // namespace

void FindHintsOfType(HintList& out, std::int16_t type, std::int16_t n, std::int16_t g, std::int16_t c, std::int16_t L,
                     std::int16_t start, std::int16_t top, RankHistogram& histogram, std::int16_t handCount)
{
    if (handCount < n)
        return;
    // The scan never reaches counter 0 (the wild cards) nor past the two,
    // and a candidate must fit its column.
    if (n < 1 || n > kHandSlots || g < 1 || L < 1 || L * g > n || start < 1 || top > RankTwo)
        return;
    const RankHistogram saved = histogram;
    for (int s = start; s <= top - L + 1; ++s) {
        if (out.HintCount < 0 || out.HintCount >= kHintRows)
            return;
        auto& cand = out.Hints[out.HintCount];
        ClearColumn(cand);
        RankHistogram& h = histogram;
        int k = 0;
        bool ok = true;
        for (int j = 0; j < L; ++j) {
            const int r = s + j;
            if (h[r] < g) {
                ok = false;
                break;
            }
            // A larger group may be broken up.
            h[r] = static_cast<std::int16_t>(h[r] - g);
            for (int i = 0; i < g; ++i)
                cand[kFirstRankCell + k++] = static_cast<std::int16_t>(r);
        }
        if (ok && type == Bomb) {
            cand[0] = Bomb;
            ++out.HintCount;
            histogram = saved;
            return; // only the lowest bomb
        }
        if (ok && c == 0) {
            if (out.HintCount > kScanLimit) {
                ClearColumn(cand);
                histogram = saved;
                return;
            }
            cand[0] = type;
            ++out.HintCount;
        } else if (ok) {
            bool used[RankTwo + 1] = {};
            for (int a = 3; a <= RankAce && k < n; ++a) {
                if (h[a] < 2 || used[a])
                    continue;
                used[a] = true;
                if (n == 10) {
                    // Two triples take two pairs of adjacent ranks.
                    if (h[a + 1] < 2 || k + 4 > kHandSlots)
                        continue;
                    for (int r : {a, a, a + 1, a + 1})
                        cand[kFirstRankCell + k++] = static_cast<std::int16_t>(r);
                } else {
                    if (k + 2 > kHandSlots)
                        break;
                    cand[kFirstRankCell + k++] = static_cast<std::int16_t>(a);
                    cand[kFirstRankCell + k++] = static_cast<std::int16_t>(a);
                }
            }
            if (k >= n) {
                cand[0] = type;
                ++out.HintCount;
            } else {
                ClearColumn(cand);
            }
        } else {
            ClearColumn(cand);
        }
        histogram = saved;
    }
}

void FindHints(HintList& out, std::int16_t lastType, std::int16_t lastCount, std::span<const std::int16_t> lastRanks,
               std::span<const CardCode> hand)
{
    out.HintCount = 0;
    for (auto& cand : out.Hints)
        ClearColumn(cand);

    // Leading, or a play to beat the server could not have sent.
    if (lastType < 1 || lastType > kMaxType || lastCount < 1 || lastCount > kHandSlots
        || static_cast<std::size_t>(lastCount) > lastRanks.size() || hand.size() > kHandSlots)
        return;
    RankHistogram last{};
    for (int i = 0; i < lastCount; ++i) {
        if (lastRanks[i] < 0 || lastRanks[i] > kMaxRank)
            return;
        ++last[lastRanks[i]];
    }

    // The scan starts just above the lowest group of the play to beat; after
    // a straight from the two it starts with the lowest straight.
    const int size = GroupSize(lastType);
    int start = 0; // 0: no group of that size, no same-type or bomb scan
    if (size > 0)
        for (int r = 3; r <= kMaxRank; ++r)
            if (last[r] == size) {
                start = r + 1;
                break;
            }
    if (lastType == Straight && last[RankTwo] == 1)
        start = 2;

    RankHistogram own{};
    for (CardCode card : hand) {
        const int r = CardRank(card);
        if (IsWildCard(card))
            ++own[0];
        else if (r <= kMaxRank)
            ++own[r];
    }
    const auto handCount = static_cast<std::int16_t>(hand.size());

    SameTypeSearch p{};
    if (lastType < Bomb && start != 0 && SearchFor(lastType, p)) {
        const int perGroup = lastType == TriplesWithPairs ? 5 : p.g;
        const auto L = static_cast<std::int16_t>(lastCount / perGroup);
        FindHintsOfType(out, lastType, lastCount, p.g, p.c, L, static_cast<std::int16_t>(start), p.top, own, handCount);
    }
    if (lastType < ThreeAces) {
        const int s = lastType == Bomb ? start : 3;
        if (s != 0)
            FindHintsOfType(out, Bomb, 4, 4, 0, 1, static_cast<std::int16_t>(s), RankKing, own, handCount);
    }
    if (lastType <= ThreeAces && own[RankAce] == 3 && out.HintCount < kHintRows) {
        auto& cand = out.Hints[out.HintCount];
        ClearColumn(cand);
        cand[0] = ThreeAces;
        cand[kFirstRankCell] = cand[kFirstRankCell + 1] = cand[kFirstRankCell + 2] = RankAce;
        ++out.HintCount;
    }
}

} // namespace rules
