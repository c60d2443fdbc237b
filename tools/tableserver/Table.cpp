/*
 * Keeps three seats in a fixed array, each with an account, session bytes and a link. Losing the
 * link clears only the link, so the account can return to its seat; leave empties the seat.
 */
#include "Table.h"

namespace tableserver {

std::optional<int> Table::sit(const QString& account, Session* link)
{
    // A returning account keeps its seat and session bytes; only the link is replaced. This search
    // comes first, or the account could take a second seat.
    for (int i = 0; i < SeatCount; ++i)
        if (seats_[static_cast<size_t>(i)].account == account) {
            seats_[static_cast<size_t>(i)].link = link;
            return i;
        }
    for (int i = 0; i < SeatCount; ++i) {
        Seat& s = seats_[static_cast<size_t>(i)];
        if (s.taken())
            continue;
        s.account = account;
        // Seats 0, 1 and 2 get the bits 1, 2 and 4.
        s.seatBit = static_cast<uint8_t>(1 << i);
        // High byte first: 0x0101 gives 1 and 1, and the next new seat gets 0x0204, so 2 and 4.
        s.session[0] = static_cast<uint8_t>(nextSession_ >> 8);
        s.session[1] = static_cast<uint8_t>(nextSession_ & 0xFF);
        nextSession_ = static_cast<uint16_t>(nextSession_ + 0x0103);
        s.link = link;
        return i;
    }
    return std::nullopt;
}

std::optional<int> Table::findBySession(const QString& account, uint8_t s0, uint8_t s1) const
{
    for (int i = 0; i < SeatCount; ++i) {
        const Seat& s = seats_[static_cast<size_t>(i)];
        if (s.taken() && s.account == account && s.session[0] == s0 && s.session[1] == s1)
            return i;
    }
    return std::nullopt;
}

std::optional<int> Table::findByLink(const Session* link) const
{
    // A null link matches nothing; otherwise it would find any seat without a connection.
    for (int i = 0; i < SeatCount; ++i)
        if (link && seats_[static_cast<size_t>(i)].link == link)
            return i;
    return std::nullopt;
}

void Table::linkLost(const Session* link)
{
    for (auto& s : seats_)
        if (s.link == link)
            s.link = nullptr;   // the seat is kept for a reconnect
}

int Table::seated() const
{
    int n = 0;
    for (const auto& s : seats_)
        n += s.taken();
    return n;
}

} // namespace tableserver
