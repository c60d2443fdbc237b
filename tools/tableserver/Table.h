#pragma once
// The table's seats as the server keeps them: who sits where, with which
// session bytes, and whether the seat's connection is live.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tableserver {

class Session;

struct Seat {
    QString account;
    uint8_t seatBit = 0;        // 1, 2 or 4
    uint8_t session[2] = {0, 0};
    Session* link = nullptr;    // null while the player's link is down
    bool taken() const { return !account.isEmpty(); }
};

class Table {
public:
    static constexpr int SeatCount = 3;

    // Seats the account (again, when it already has a seat); empty when full.
    std::optional<int> sit(const QString& account, Session* link);

    // The seat of an account whose session bytes match.
    std::optional<int> findBySession(const QString& account, uint8_t s0, uint8_t s1) const;
    std::optional<int> findByLink(const Session* link) const;

    void leave(int seat) { seats_[static_cast<size_t>(seat)] = Seat{}; }
    void linkLost(const Session* link);

    Seat& seat(int i) { return seats_.at(static_cast<size_t>(i)); }
    int seated() const;

private:
    std::array<Seat, SeatCount> seats_{};
    uint16_t nextSession_ = 0x0101;
};

} // namespace tableserver
