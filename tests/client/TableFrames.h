#pragma once
// Server frames for the client tests, byte by byte as the protocol lays
// them out, and a client seated at a three-seat table over a loopback link.

#include "ClientRig.h"

#include <QTcpServer>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline void PutText(protocol::Frame& f, int at, const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
        f[at + static_cast<int>(i)] = static_cast<uint8_t>(text[i]);
}

inline void PutLe32(protocol::Frame& f, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// 18/1: the login accepted, no page for the first pane.
inline protocol::Frame LoginAcceptedFrame()
{
    protocol::Frame f;
    f[3] = 18;
    f[6] = 1;
    f[15] = 1;
    return f;
}

// 20: the record of the player at seatBit as the receiver at ownBit gets it;
// the wealth value at 234..237, little-endian.
inline protocol::Frame PlayerRecordFrame(uint8_t ownBit, uint8_t seatBit, const std::string& account,
                                         bool twoSeats = false, uint8_t wealth = 0)
{
    protocol::Frame f;
    f[3] = 20;
    f[6] = ownBit;
    f[8] = twoSeats ? 1 : 0;
    PutText(f, 16, "n" + account);
    PutText(f, 48, "m1");
    f[64] = 1;
    f[96] = 0xE8;   // 1000 coins
    f[97] = 0x03;
    PutText(f, 168, account);
    f[226] = seatBit;
    f[234] = wealth;
    return f;
}

// 23: the player of the account is ready (offset 15 is 1).
inline protocol::Frame PlayerReadyFrame(const std::string& account)
{
    protocol::Frame f;
    f[3] = 23;
    f[15] = 1;
    PutText(f, 16, account);
    return f;
}

// 22: the server closes the table with a notice (single-byte text).
inline protocol::Frame NoticeFrame(const std::string& text)
{
    protocol::Frame f;
    f[3] = 22;
    PutText(f, 16, text);
    return f;
}

// A card code: suit bit, rank, wild flag, id; standsFor in a play's wild entry.
inline uint32_t CardCodeOf(int rank, int suit, int id, bool wild = false, int standsFor = 0)
{
    return static_cast<uint32_t>(suit | (standsFor << 4)) | static_cast<uint32_t>(rank) << 8
           | static_cast<uint32_t>(wild ? 1 : 0) << 16 | static_cast<uint32_t>(id) << 24;
}

// 1: the own 16 cards and the bonus task.
inline protocol::Frame DealFrame(const std::vector<uint32_t>& cards, uint8_t bonusTask = 2)
{
    protocol::Frame f;
    f[3] = 1;
    f[6] = 1;
    for (size_t i = 0; i < cards.size() && i < 16; ++i)
        PutLe32(f, 16 + 4 * static_cast<int>(i), cards[i]);
    f[116] = bonusTask;
    return f;
}

// 6: seat played (or passed with no cards); next moves, leading a new trick when newTrick.
inline protocol::Frame PlayReportFrame(uint8_t seat, uint8_t next, bool newTrick, uint8_t type = 0,
                                       const std::vector<uint32_t>& cards = {})
{
    protocol::Frame f;
    f[3] = 6;
    f[6] = seat;
    f[11] = next;
    f[15] = newTrick ? 1 : 0;
    f[17] = static_cast<uint8_t>(cards.size());
    f[18] = type;
    for (size_t k = 0; k < cards.size(); ++k)
        PutLe32(f, 20 + 4 * static_cast<int>(k), cards[k]);
    return f;
}

// One result row of a settlement: the seat, the sign (a win when
// positive), the score and the coin change as unsigned magnitudes.
struct SettlementRowBytes {
    uint8_t seatBit;
    bool positive;
    uint64_t score, coinChange;
};

// 9: the settlement of a coin room (multiplier 1, no tax) with a row per
// seat in order, the first the receiver's own; both revealed seat bytes
// name the own seat, which reveals nothing.
inline protocol::Frame SettlementFrame(const std::vector<SettlementRowBytes>& rows)
{
    protocol::Frame f;
    f[3] = 9;
    f[11] = 1;   // room multiplier, big-endian at 8..11
    f[15] = 1;   // coin room
    if (!rows.empty())
        f[144] = f[145] = rows[0].seatBit;
    for (size_t i = 0; i < rows.size() && i < 3; ++i) {
        const int n = static_cast<int>(i);
        f[147 + n] = rows[i].seatBit;
        f[191 + n] = rows[i].positive ? 1 : 0;
        for (int b = 0; b < 8; ++b) {
            f[195 + 8 * n + b] = static_cast<uint8_t>(rows[i].score >> (8 * b));
            f[220 + 8 * n + b] = static_cast<uint8_t>(rows[i].coinChange >> (8 * b));
        }
    }
    return f;
}

// The 16 cards of a test hand, ids 1..16, no wild card: ranks
// 3 + (i * rankStep) % 13, so a step of 1 deals them in rank order.
inline std::vector<uint32_t> PlainHand(int rankStep = 1)
{
    std::vector<uint32_t> cards;
    for (int i = 0; i < 16; ++i)
        cards.push_back(CardCodeOf(3 + (i * rankStep) % 13, 1 << (i % 4), i + 1));
    return cards;
}

// A client logged in at bit 1 of a three-seat table (bits 2 and 4 beside
// it) over a loopback link that answers nothing.
struct SeatedTable {
    explicit SeatedTable(ClientRig& r) : rig(r) {}
    ClientRig& rig;
    QTcpServer peer;

    bool seat()
    {
        if (!peer.listen(QHostAddress::LocalHost, static_cast<quint16>(FreeLowPort())))
            return false;
        if (!rig.start(LaunchLine(peer.serverPort())))
            return false;
        if (!rig.tickUntil([&] { return rig.sh().Winsock1.State() == platform::Socket::StateConnected; }))
            return false;
        dispatch(LoginAcceptedFrame());
        dispatch(PlayerRecordFrame(1, 1, "user01"));
        dispatch(PlayerRecordFrame(1, 2, "left02"));
        dispatch(PlayerRecordFrame(1, 4, "right04"));
        return rig.fl().PlayersPresent == 3;
    }
    // The deal, and the opening report that gives the lead to seatBit.
    bool deal(const std::vector<uint32_t>& cards, uint8_t leader)
    {
        dispatch(DealFrame(cards));
        dispatch(PlayReportFrame(leader, leader, true));
        return rig.fl().GameInProgress == -1;
    }
    void dispatch(const protocol::Frame& f)
    {
        rig.client->entry([&] { rig.fl().DispatchServerCommand(f); });
    }
};

} // namespace testsupport
