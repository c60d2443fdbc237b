#pragma once
// A started client seated at a table by the server's own frames, written
// byte by byte as the server sends them, and dispatched as the tick would.

#include "ClientRig.h"

#include "table/Table.h"
#include "table/TableView.h"

#include <QApplication>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

namespace testsupport {

inline void PutText(protocol::Frame& f, int at, const std::string& s)
{
    for (size_t i = 0; i < s.size(); ++i)
        f[at + static_cast<int>(i)] = static_cast<uint8_t>(s[i]);
}

// Command 20: a player record. receiver: the own seat bit at offset 6;
// seat: the player's seat bit at 226; byte 8 is 1 for a two-seat table;
// the wealth value at 234..237, little-endian.
inline protocol::Frame PlayerRecordFrame(uint8_t receiver, uint8_t seat, const std::string& account,
                                         bool twoSeats = false, uint8_t wealth = 0)
{
    protocol::Frame f;
    f[3] = 20;
    f[6] = receiver;
    f[8] = twoSeats ? 1 : 0;
    PutText(f, 16, "n" + account);   // nickname
    PutText(f, 48, "m1");            // portrait code
    f[64] = 1;                       // sex
    f[96] = 0xE8;                    // coins 1000, little-endian
    f[97] = 0x03;
    PutText(f, 168, account);
    f[226] = seat;
    f[234] = wealth;
    return f;
}

// Command 23: the player of the account is ready (offset 15 is 1).
inline protocol::Frame PlayerReadyFrame(const std::string& account)
{
    protocol::Frame f;
    f[3] = 23;
    f[15] = 1;
    PutText(f, 16, account);
    return f;
}

// The card code's four bytes: suit bit, rank, wild flag, id.
struct WireCard {
    uint8_t suit, rank, wild, id;
};

// Command 1: the own 16 cards from offset 16, four bytes each, and the
// bonus task at 116.
inline protocol::Frame DealFrame(const std::array<WireCard, 16>& cards, uint8_t task = 2)
{
    protocol::Frame f;
    f[3] = 1;
    for (int i = 0; i < 16; ++i) {
        const WireCard& c = cards[static_cast<size_t>(i)];
        f[16 + 4 * i] = c.suit;
        f[17 + 4 * i] = c.rank;
        f[18 + 4 * i] = c.wild;
        f[19 + 4 * i] = c.id;
    }
    f[116] = task;
    return f;
}

// Sixteen different plain cards, ids 1..16.
inline std::array<WireCard, 16> SixteenCards()
{
    std::array<WireCard, 16> c{};
    for (int i = 0; i < 16; ++i)
        c[static_cast<size_t>(i)] = {static_cast<uint8_t>(1 << (i % 4)), static_cast<uint8_t>(3 + (i * 7) % 13), 0,
                                     static_cast<uint8_t>(i + 1)};
    return c;
}

// Command 6: seat played `cards` (none: passed), next moves next; a new
// trick sets offset 15 to 1; the combination type at 18.
inline protocol::Frame PlayReportFrame(uint8_t seat, uint8_t next, bool newTrick, uint8_t type = 0,
                                       const std::vector<WireCard>& cards = {})
{
    protocol::Frame f;
    f[3] = 6;
    f[6] = seat;
    f[11] = next;
    f[15] = newTrick ? 1 : 0;
    f[17] = static_cast<uint8_t>(cards.size());
    f[18] = type;
    for (size_t k = 0; k < cards.size(); ++k) {
        const int at = 20 + 4 * static_cast<int>(k);
        f[at] = cards[k].suit;
        f[at + 1] = cards[k].rank;
        f[at + 2] = cards[k].wild;
        f[at + 3] = cards[k].id;
    }
    return f;
}

struct TableRig {
    ClientRig rig;

    explicit TableRig(int screenW = 1280, int screenH = 1024) : rig(screenW, screenH)
    {
        if (!rig.start("user01$key01$127.0.0.1$6000$loc$3$$0$$$1$大厅$牌桌$"))
            return;
        // Frames are dispatched here, not by the tick.
        rig.sh().LoggedIn = -1;
        rig.sh().allOff();
        rig.sh().TimerBong.setEnabled(false);
    }

    table::TableView& view() { return rig.client->table().view(); }
    QWidget* window() { return rig.form().view.form.widget(); }

    void dispatch(const protocol::Frame& f)
    {
        rig.client->entry([&] { rig.fl().DispatchServerCommand(f); });
    }
    // Own seat bit 1; the left seat 2 and, at three seats, the right seat 4.
    void seat(bool twoSeats = false)
    {
        dispatch(PlayerRecordFrame(1, 1, "user01", twoSeats));
        dispatch(PlayerRecordFrame(1, 2, "left02", twoSeats));
        if (!twoSeats)
            dispatch(PlayerRecordFrame(1, 4, "right04"));
    }
    void deal() { dispatch(DealFrame(SixteenCards())); }
    // The table on the screen, not minimised.
    void showTable()
    {
        rig.form().setMinimized(false);
        QApplication::processEvents();
    }
};

} // namespace testsupport
