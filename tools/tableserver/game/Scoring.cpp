/*
 * Turns a finished hand into scores and coin changes. Each loser pays for the cards still held,
 * raised by the shut-out and bonus task factors, and the winner takes the sum, so the scores add
 * up to zero.
 */
#include "Scoring.h"

namespace tablegame {

std::int16_t BonusTaskType(int task)
{
    switch (task) {
    case 1: return rules::Straight;
    case 2: return rules::ConsecutivePairs;
    case 3: return rules::TriplesWithPairs;
    case 4: return rules::Triples;
    case 5: return rules::Bomb;
    default: return 0;
    }
}

int BonusTaskFactor(int task)
{
    if (task >= 1 && task <= 3)
        return 3;
    return task == 4 || task == 5 ? 2 : 1;
}

Settlement Settle(const Hand& hand, int roomMultiplier)
{
    Settlement s;
    s.winner = hand.winner();
    s.roomMultiplier = roomMultiplier;
    // Without a winner the rows stay empty; the winner's index below would be -1.
    if (!hand.over())
        return s;
    const Move& last = hand.lastPlay();
    if (!last.pass && last.type == BonusTaskType(hand.bonusTask()))
        s.taskFactor = BonusTaskFactor(hand.bonusTask());

    std::int64_t pot = 0;
    for (int seat = 0; seat < hand.seatCount(); ++seat) {
        SeatResult r;
        r.seat = seat;
        if (seat != s.winner) {
            // A loser who never got a card out pays double.
            const int left = static_cast<int>(hand.held(seat).size());
            const int shutOut = left == CardsPerSeat ? 2 : 1;
            r.score = -static_cast<std::int64_t>(left) * shutOut * s.taskFactor;
            pot -= r.score;
            s.revealed.push_back(seat);
        }
        s.rows.push_back(r);
        s.left.push_back(hand.held(seat));
    }
    // Losers with 5 and 3 cards left, neither shut out, at task factor 3 score -15 and -9, so the
    // winner gets 24; a room multiplier of 10 makes that 240 coins.
    s.rows[static_cast<size_t>(s.winner)].score = pot;
    for (SeatResult& r : s.rows)
        r.coins = r.score * roomMultiplier;
    return s;
}

} // namespace tablegame
