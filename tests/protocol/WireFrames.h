#pragma once
// Server frames written byte by byte from the layout tables the client reads
// them by: literal offsets and values, never the protocol library's encoders,
// so that a layout mistake in the library cannot hide in both directions.

#include "protocol/Frame.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace wire {

using protocol::Frame;

// Offset/value pairs laid on a frame.
using Bytes = std::vector<std::pair<int, uint8_t>>;

inline Frame Put(Frame f, const Bytes& bytes)
{
    for (const auto& [at, v] : bytes)
        f.bytes[static_cast<size_t>(at)] = v;
    return f;
}

// A zero frame with its command at offset 3.
inline Frame Blank(uint8_t command, const Bytes& bytes = {})
{
    Frame f;
    f.bytes[3] = command;
    return Put(f, bytes);
}

inline void PutLe(Frame& f, int at, int width, uint64_t v)
{
    for (int i = 0; i < width; ++i)
        f.bytes[static_cast<size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutBe32(Frame& f, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        f.bytes[static_cast<size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}

inline void PutText(Frame& f, int at, const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        f.bytes[at + i] = static_cast<uint8_t>(bytes[i]);
}

// A card's four bytes: suit bit and (in plays) the standing rank in byte 0,
// the rank, the wild marker, the id.
struct CardBytes {
    uint8_t b0, rank, wild, id;
    uint32_t code() const
    {
        return uint32_t(b0) | (uint32_t(rank) << 8) | (uint32_t(wild) << 16) | (uint32_t(id) << 24);
    }
};
inline CardBytes Plain(uint8_t rank, uint8_t suit, uint8_t id) { return {suit, rank, 0, id}; }
inline CardBytes Wild(uint8_t rank, uint8_t suit, uint8_t id, uint8_t standsFor = 0)
{
    return {static_cast<uint8_t>(suit | (standsFor << 4)), rank, 1, id};
}
inline void PutCard(Frame& f, int at, CardBytes c)
{
    f.bytes[static_cast<size_t>(at)] = c.b0;
    f.bytes[static_cast<size_t>(at + 1)] = c.rank;
    f.bytes[static_cast<size_t>(at + 2)] = c.wild;
    f.bytes[static_cast<size_t>(at + 3)] = c.id;
}

// 1: the 16 own cards at 16 + 4i, the bonus task at 116.
inline Frame Deal(const std::vector<CardBytes>& cards, uint8_t task)
{
    Frame f = Blank(1);
    for (size_t i = 0; i < cards.size() && i < 16; ++i)
        PutCard(f, 16 + 4 * static_cast<int>(i), cards[i]);
    f.bytes[116] = task;
    return f;
}

// `count` plain cards of one suit, ids from `firstId`, ranks 3 + k % 13.
inline std::vector<CardBytes> PlainRun(int count, uint8_t suit, uint8_t firstId)
{
    std::vector<CardBytes> out;
    for (int k = 0; k < count; ++k)
        out.push_back(Plain(static_cast<uint8_t>(3 + k % 13), suit, static_cast<uint8_t>(firstId + k)));
    return out;
}

// Sixteen plain cards of distinct ids from `firstId`, ranks 3 upward.
inline std::vector<CardBytes> SixteenCards(uint8_t firstId = 1)
{
    std::vector<CardBytes> out;
    for (int i = 0; i < 16; ++i)
        out.push_back(Plain(static_cast<uint8_t>(3 + i % 13), static_cast<uint8_t>(1 << (i % 4)),
                            static_cast<uint8_t>(firstId + i)));
    return out;
}

// 6: seat at 6, next seat at 11, sub-code at 15, count at 17, type at 18,
// cards at 20 + 4k.
inline Frame Report(uint8_t seat, uint8_t next, uint8_t sub, uint8_t type = 0, const std::vector<CardBytes>& cards = {})
{
    Frame f = Blank(6, {{6, seat}, {11, next}, {15, sub}, {17, static_cast<uint8_t>(cards.size())}});
    if (!cards.empty())
        f.bytes[18] = type;
    for (size_t k = 0; k < cards.size(); ++k)
        PutCard(f, 20 + 4 * static_cast<int>(k), cards[k]);
    return f;
}

// 20: the receiver's own bit at 6, two seats at 8, the described player's
// bit at 226; nickname 16.., portrait 48.., sex 64, coins 96..103, the
// account id 168.., ready 208, the dialect 214..217 (big-endian), the
// wealth 234..237.
struct RecordFields {
    uint8_t receiver = 1;
    uint8_t seat = 1;
    std::string account;
    bool twoSeats = false;
    std::string nickname;
    std::string portrait = "m1";
    uint8_t sex = 1;
    uint64_t coins = 1000;
    bool ready = false;
    uint32_t dialect = 10;
    uint32_t wealth = 0;
};
inline Frame Record(const RecordFields& r)
{
    Frame f = Blank(20, {{6, r.receiver}, {8, static_cast<uint8_t>(r.twoSeats ? 1 : 0)}, {64, r.sex},
                         {208, static_cast<uint8_t>(r.ready ? 1 : 0)}, {226, r.seat}});
    PutText(f, 16, r.nickname.empty() ? "n" + r.account : r.nickname);
    PutText(f, 48, r.portrait);
    PutLe(f, 96, 8, r.coins);
    PutText(f, 168, r.account);
    PutBe32(f, 214, r.dialect);
    PutLe(f, 234, 4, r.wealth);
    return f;
}
inline Frame Record(uint8_t receiver, uint8_t seat, const std::string& account)
{
    RecordFields r;
    r.receiver = receiver;
    r.seat = seat;
    r.account = account;
    return Record(r);
}

// 9: the room multiplier at 8..11 (big-endian), room type at 15, block A
// at 16 + 4k, block B at 80 + 4k, revealed seats at 144/145, tax 146, rows
// i at 147+i (seat), 150+i, 153+i (sweeps), 191+i (sign), 195+8i (score),
// 220+8i (coin change), 244+i (level); pigeon 249, cap 250.
struct Row {
    uint8_t seat;
    bool positive;
    uint64_t score, change;
    uint8_t level = 0;
    bool small = false, grand = false;
};
struct SettlementFields {
    uint32_t room = 1;
    uint8_t roomType = 1;
    uint8_t seatA = 0, seatB = 0;
    std::vector<CardBytes> blockA, blockB;
    uint8_t tax = 0;
    std::vector<Row> rows;
    uint8_t pigeon = 0, cap = 0;
};
inline Frame Settlement(const SettlementFields& s)
{
    Frame f = Blank(9, {{15, s.roomType}, {144, s.seatA}, {145, s.seatB}, {146, s.tax}, {249, s.pigeon}, {250, s.cap}});
    PutBe32(f, 8, s.room);
    for (size_t k = 0; k < s.blockA.size(); ++k)
        PutCard(f, 16 + 4 * static_cast<int>(k), s.blockA[k]);
    for (size_t k = 0; k < s.blockB.size(); ++k)
        PutCard(f, 80 + 4 * static_cast<int>(k), s.blockB[k]);
    for (size_t i = 0; i < s.rows.size(); ++i) {
        const Row& r = s.rows[i];
        const int n = static_cast<int>(i);
        f.bytes[static_cast<size_t>(147 + n)] = r.seat;
        f.bytes[static_cast<size_t>(150 + n)] = r.small ? 1 : 0;
        f.bytes[static_cast<size_t>(153 + n)] = r.grand ? 1 : 0;
        f.bytes[static_cast<size_t>(191 + n)] = r.positive ? 1 : 0;
        PutLe(f, 195 + 8 * n, 8, r.score);
        PutLe(f, 220 + 8 * n, 8, r.change);
        f.bytes[static_cast<size_t>(244 + n)] = r.level;
    }
    return f;
}

// 16 from the server: seat at 6, the seat set at 11, the sub-code at 15,
// the wealth at 16..19.
inline Frame SeatState(uint8_t sub, uint8_t seat = 0, uint8_t seatSet = 0, uint32_t wealth = 0)
{
    Frame f = Blank(16, {{6, seat}, {11, seatSet}, {15, sub}});
    PutLe(f, 16, 4, wealth);
    return f;
}

// 21 and 23: the account id at 16..31; 23's sub-code at 15.
inline Frame PlayerLeft(const std::string& account)
{
    Frame f = Blank(21);
    PutText(f, 16, account);
    return f;
}
inline Frame PlayerReady(const std::string& account, uint8_t sub = 1)
{
    Frame f = Blank(23, {{15, sub}});
    PutText(f, 16, account);
    return f;
}

// 22: the notice's bytes from 16.
inline Frame Notice(const std::string& gbk)
{
    Frame f = Blank(22);
    PutText(f, 16, gbk);
    return f;
}

// 18 and 29: the sub-code at 15; an accepted login's address at 16..115.
inline Frame LoginAnswer(uint8_t sub, const std::string& url = "")
{
    Frame f = Blank(18, {{15, sub}});
    PutText(f, 16, url);
    return f;
}
inline Frame ReconnectAnswer(uint8_t sub) { return Blank(29, {{15, sub}}); }

// 19: the sender's seat at 6, the phrase list at 9, the private target at
// 11, the phrase number at 15, the text from 16.
inline Frame Chat(uint8_t seat, const std::string& gbk, uint8_t target = 0, uint8_t list = 0, uint8_t number = 0)
{
    Frame f = Blank(19, {{6, seat}, {9, list}, {11, target}, {15, number}});
    PutText(f, 16, gbk);
    return f;
}
// The voice-code notice: the dialect at 17..20 and 00 00 09 01 at 236..239.
inline Frame VoiceNotice(uint8_t seat, uint32_t dialect)
{
    Frame f = Blank(19, {{6, seat}, {16, 2}, {238, 9}, {239, 1}});
    PutBe32(f, 17, dialect);
    return f;
}

} // namespace wire
