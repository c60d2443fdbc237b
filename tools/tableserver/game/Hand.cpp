/*
 * Keeps one hand as a small state machine over toMove_, toBeat_, passesInRow_ and winner_. check()
 * judges a move against that state without changing it: first the turn and form, then whether the
 * seat holds the cards, then the readings the rules library finds. apply() runs check() itself,
 * stores the ranks it hands back as the next play to beat, and reports who moves next. The hand
 * ends when a seat holds no more cards.
 */
#include "Hand.h"

#include "rules/Rules.h"

#include <algorithm>

namespace tablegame {

using rules::CardCode;

int EffectiveRank(CardCode card)
{
    const int stands = rules::CardStandsFor(card);
    if (rules::IsWildCard(card) && stands >= 3 && stands <= rules::RankTwo)
        return stands;
    return rules::CardRank(card);
}

// held_ is declared before dealt_, so dealt_ copies the filled member; deal.hands has been moved
// from by then.
Hand::Hand(Deal deal, int firstMover)
    : held_(std::move(deal.hands)), dealt_(held_), bonusTask_(deal.bonusTask)
{
    // A first mover of -1 becomes seat 0.
    toMove_ = std::clamp(firstMover, 0, seatCount() - 1);
}

Report Hand::opening() const
{
    Report r;
    r.next = toMove_;
    r.newTrick = true;
    return r;
}

std::string Hand::check(int seat, const Move& move, std::array<std::int16_t, rules::kHandSlots>* ranksOut) const
{
    if (over())
        return "the hand is over";
    if (seat != toMove_)
        return "out of turn";
    if (move.pass)
        return leading() ? "a lead cannot be passed" : std::string();

    const auto& own = held(seat);
    const int n = static_cast<int>(move.cards.size());
    if (n < 1 || n > rules::kHandSlots || n > static_cast<int>(own.size()))
        return "a play of " + std::to_string(n) + " cards from " + std::to_string(own.size());
    if (move.type < 1 || move.type > rules::kMaxType)
        return "no combination type " + std::to_string(move.type);

    // Every card must be one the seat holds, named once.
    std::vector<CardCode> plain, wild;
    std::vector<std::int16_t> effective;
    std::array<bool, MaxCardId + 1> named{};
    for (CardCode c : move.cards) {
        const int id = rules::CardId(c);
        const auto it = std::find_if(own.begin(), own.end(), [&](CardCode h) { return rules::CardId(h) == id; });
        // The range test comes first, so a larger id never indexes `named`.
        if (id > MaxCardId || it == own.end() || named[static_cast<size_t>(id)])
            return "card id " + std::to_string(id) + " not held";
        named[static_cast<size_t>(id)] = true;
        // Matching ids are not enough: the code must equal the held one once AsHeld is applied,
        // and a plain card may not claim a standing rank.
        if (AsHeld(c) != *it || (!rules::IsWildCard(c) && rules::CardStandsFor(c) != 0))
            return "card id " + std::to_string(id) + " differs from the card held";
        (rules::IsWildCard(c) ? wild : plain).push_back(AsHeld(c));
        effective.push_back(static_cast<std::int16_t>(EffectiveRank(c)));
    }
    std::vector<CardCode> ordered = plain;   // the rules read plain cards first
    ordered.insert(ordered.end(), wild.begin(), wild.end());
    std::sort(effective.begin(), effective.end());

    rules::Readings readings;
    const auto filter = static_cast<std::int16_t>(leading() ? 0 : toBeat_.LastPlayType);
    rules::ClassifyCards(readings, filter, static_cast<std::int16_t>(n), ordered);
    bool typeSeen = false;
    for (int r = 0; r < readings.CombCount; ++r) {
        const auto& row = readings.CombResult[r];
        if (row[0] != move.type)
            continue;
        typeSeen = true;
        std::array<std::int16_t, rules::kHandSlots> ranks{};
        std::copy_n(row + rules::kFirstRankCell, n, ranks.begin());
        std::vector<std::int16_t> sorted(ranks.begin(), ranks.begin() + n);
        std::sort(sorted.begin(), sorted.end());
        // Ranks are compared sorted, so card order does not matter. A plain 9 and a wild card
        // standing for 9 give 9, 9; a row with other ranks is passed over and the next one tried.
        if (sorted != effective)
            continue;
        // The first row with matching type and ranks decides; no later row is tried when it fails
        // to beat the table.
        if (!leading() && !rules::CanBeat(std::span<const std::int16_t>(ranks.data(), static_cast<size_t>(n)),
                                          static_cast<std::int16_t>(n), move.type, toBeat_))
            return "does not beat the play on the table";
        if (ranksOut)
            *ranksOut = ranks;
        return {};
    }
    return typeSeen ? "the wild cards stand for other ranks than the rules read"
                    : "the cards are no combination of type " + std::to_string(move.type);
}

// A refused move comes back with next at -1, the same value a finished hand gives, so the report
// alone does not tell the two apart.
Report Hand::apply(int seat, const Move& move)
{
    Report r;
    r.seat = seat;
    r.move = move;
    std::array<std::int16_t, rules::kHandSlots> ranks{};
    if (!check(seat, move, &ranks).empty())
        return r;   // callers check first; nothing changes

    if (move.pass) {
        r.next = next(seat);
        // With three seats, seat 0 plays and seats 1 and 2 pass: the count reaches 2 and seat 0
        // leads. With two seats a single pass is enough.
        if (++passesInRow_ == seatCount() - 1) {
            // Everybody else passed: the last player leads a new trick.
            r.next = lastPlayer_;
            r.newTrick = true;
            passesInRow_ = 0;
            // An empty play to beat makes leading() true, so the next mover cannot pass.
            toBeat_ = {};
        }
        toMove_ = r.next;
        return r;
    }

    auto& own = held_[static_cast<size_t>(seat)];
    // Cards are removed by id because a wild card in the move carries its standing rank and may
    // differ from the code held.
    for (CardCode c : move.cards)
        std::erase_if(own, [&](CardCode h) { return rules::CardId(h) == rules::CardId(c); });
    if (move.cards.size() == 1) {
        // Every client reads a single's rank off the report: a wild card's
        // standing rank as it stands, even the 0 an automatic lead carries.
        const CardCode c = move.cards[0];
        ranks[0] = static_cast<std::int16_t>(rules::IsWildCard(c) ? rules::CardStandsFor(c) : rules::CardRank(c));
    }
    toBeat_.LastPlayType = move.type;
    toBeat_.LastPlayCount = static_cast<std::int16_t>(move.cards.size());
    toBeat_.LastPlayRanks = ranks;
    lastPlayer_ = seat;
    passesInRow_ = 0;
    lastPlay_ = move;
    if (own.empty()) {
        // Setting winner_ makes over() true, so check() refuses every later move; lastPlay_ stays
        // for the settlement to read.
        winner_ = seat;
        toMove_ = -1;
        r.next = -1;
    } else {
        toMove_ = r.next = next(seat);
    }
    return r;
}

} // namespace tablegame
