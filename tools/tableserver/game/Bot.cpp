/*
 * Picks a move for a seat, as a lead or as an answer to the play on the table. Cards are gathered
 * by rank from the seat's plain cards, and AsPlay turns them into a Move only if a reading of the
 * rules library and Hand::check both accept it. Lead tries its shapes in order and falls back on
 * TimeoutMove, while Follow walks the hints and falls back on a pass. Nothing here changes the
 * Hand or keeps state between calls.
 */
#include "Bot.h"

#include "rules/Rules.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tablegame {

using rules::CardCode;

namespace {

// The chosen plain cards as a play of `type`, ordered by the reading's
// rank cells, or nothing when the rules do not accept it.
std::optional<Move> AsPlay(const Hand& hand, int seat, std::int16_t type, std::vector<CardCode> cards)
{
    rules::Readings readings;
    // A lead is classified with filter 0, an answer with the type it has to beat.
    const auto filter = static_cast<std::int16_t>(hand.leading() ? 0 : hand.toBeat().LastPlayType);
    const auto n = static_cast<std::int16_t>(cards.size());
    rules::ClassifyCards(readings, filter, n, cards);
    for (int r = 0; r < readings.CombCount; ++r) {
        const auto& row = readings.CombResult[r];
        // Type 0 as the wanted type takes whichever reading comes first; any other value must
        // match the row's own type.
        if (type != 0 && row[0] != type)
            continue;
        // Position order: each rank cell takes a card of that rank.
        std::vector<CardCode> ordered, rest = cards;
        for (int k = 0; k < n; ++k) {
            const auto it = std::find_if(rest.begin(), rest.end(), [&](CardCode c) {
                return rules::CardRank(c) == row[rules::kFirstRankCell + k];
            });
            if (it == rest.end())
                break;
            ordered.push_back(*it);
            rest.erase(it);
        }
        // A card left over means some rank cell found no match, so this reading does not describe
        // exactly these cards and the next row is tried.
        if (!rest.empty())
            continue;
        Move m = Move::Play(row[0], std::move(ordered));
        if (hand.check(seat, m).empty())
            return m;
    }
    return std::nullopt;
}

std::vector<CardCode> PlainCards(const Hand& hand, int seat)
{
    std::vector<CardCode> plain;
    for (CardCode c : hand.held(seat))
        if (!rules::IsWildCard(c))
            plain.push_back(c);
    std::sort(plain.begin(), plain.end(), LowerCard);
    return plain;
}

// How many plain cards of each rank the seat holds.
std::array<int, rules::kMaxRank + 1> Counts(const std::vector<CardCode>& plain)
{
    std::array<int, rules::kMaxRank + 1> n{};
    for (CardCode c : plain)
        ++n[rules::CardRank(c)];
    return n;
}

// `per` plain cards of each rank in [from, to].
std::vector<CardCode> Take(const std::vector<CardCode>& plain, int from, int to, int per)
{
    std::vector<CardCode> out;
    for (int r = from; r <= to; ++r) {
        int k = 0;
        for (CardCode c : plain)
            if (rules::CardRank(c) == r && k < per) {
                out.push_back(c);
                ++k;
            }
    }
    return out;
}

// The lowest rank goes out first, in the longest shape it starts: a
// straight, consecutive pairs, a triple with the lowest pair, or its group.
Move Lead(const Hand& hand, int seat)
{
    const std::vector<CardCode> plain = PlainCards(hand, seat);
    if (plain.empty())
        return TimeoutMove(hand, seat);
    // Counts and Take see plain cards only, so wild cards never enter these shapes.
    const auto n = Counts(plain);
    const int low = rules::CardRank(plain.front());
    // Last rank of the unbroken run from the lowest card with at least `per` cards in each rank,
    // not going past the ace.
    auto runEnd = [&](int per) {
        int r = low;
        while (r + 1 <= rules::RankAce && n[r + 1] >= per)
            ++r;
        return r;
    };
    std::vector<std::pair<std::int16_t, std::vector<CardCode>>> tries;
    // Five ranks is the minimum: with low 3 and cards up to 7, 7 - 3 + 1 = 5 qualifies. A rank
    // held twice inside the run gives one card and keeps the other.
    if (low <= rules::RankAce && n[low] == 1 && runEnd(1) - low + 1 >= 5)
        tries.push_back({rules::Straight, Take(plain, low, runEnd(1), 1)});
    if (low <= rules::RankAce && n[low] == 2 && runEnd(2) > low)
        tries.push_back({rules::ConsecutivePairs, Take(plain, low, runEnd(2), 2)});
    // The pair must be a rank held exactly twice, so no triple or four is broken up for it.
    if (low <= rules::RankKing && n[low] == 3)
        for (int p = 3; p <= rules::RankAce; ++p)
            if (p != low && n[p] == 2) {
                auto cards = Take(plain, low, low, 3);
                const auto pair = Take(plain, p, p, 2);
                cards.insert(cards.end(), pair.begin(), pair.end());
                tries.push_back({rules::TriplesWithPairs, cards});
                break;
            }
    // Without a fixed type, one to four cards of the lowest rank go out as whatever they form. The
    // single after it serves when that group is refused.
    tries.push_back({0, Take(plain, low, low, 4)});
    tries.push_back({rules::Single, {plain.front()}});
    for (auto& [type, cards] : tries)
        if (auto m = AsPlay(hand, seat, type, cards))
            return *m;
    return TimeoutMove(hand, seat);
}

Move Follow(const Hand& hand, int seat)
{
    rules::HintList hints;
    rules::FindHints(hints, hand.toBeat(), hand.held(seat));
    const std::vector<CardCode> plain = PlainCards(hand, seat);
    for (int h = 0; h < hints.HintCount; ++h) {
        const auto& cand = hints.Hints[h];
        std::vector<CardCode> pick, rest = plain;
        bool ok = true;
        // Rank cells end at the first zero. A hint of 9, 9 against one plain 9 fails at the second
        // cell, and the next hint is tried.
        for (int k = rules::kFirstRankCell; k < rules::kTableCells && cand[k] != 0 && ok; ++k) {
            const auto it = std::find_if(rest.begin(), rest.end(), [&](CardCode c) { return rules::CardRank(c) == cand[k]; });
            ok = it != rest.end();
            if (ok) {
                pick.push_back(*it);
                rest.erase(it);
            }
        }
        if (ok && !pick.empty())
            if (auto m = AsPlay(hand, seat, cand[0], pick))
                return *m;
    }
    return Move::Pass();
}

} // namespace

Move ChooseBotMove(const Hand& hand, int seat)
{
    if (hand.over() || seat != hand.toMove())
        return Move::Pass();
    return hand.leading() ? Lead(hand, seat) : Follow(hand, seat);
}

// The minimum is taken over the whole hand, wild cards included, so a seat left with only those
// can still lead.
Move TimeoutMove(const Hand& hand, int seat)
{
    if (!hand.leading() || hand.over() || hand.held(seat).empty())
        return Move::Pass();
    const auto& own = hand.held(seat);
    const CardCode lowest = *std::min_element(own.begin(), own.end(), LowerCard);
    return Move::Play(rules::Single, {lowest});
}

} // namespace tablegame
