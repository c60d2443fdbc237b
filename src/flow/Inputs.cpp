/*
 * Turns raw game frames into plain values. Each reader compares the frame's command with the one
 * it serves and gives nullopt on a mismatch; otherwise it picks its fields from fixed byte
 * offsets. The helpers in the unnamed namespace settle byte order, range and text encoding, so the
 * readers hold little more than the layout. Nothing is kept between calls, so the readers can run
 * in any order.
 */
#include "flow/Inputs.h"

#include "platform/core/Gbk.h"

#include <QByteArray>

namespace flow {

namespace {

using protocol::Frame;

// Goes from the highest byte down, so the byte at `at` ends up lowest: 01 02 followed by six zeros
// gives 0x0201, which is 513.
uint64_t Le64(const Frame& f, int at)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | f[at + i];
    return v;
}

// A 32-bit field that must stay below 2^31; past it the sound value 0.
int32_t Le31(const Frame& f, int at)
{
    // 0x7FFFFFFF passes unchanged and 0x80000000 gives 0, so the cast cannot produce a negative
    // number.
    const uint32_t v = f.le32(at);
    return v > 0x7FFFFFFFu ? 0 : static_cast<int32_t>(v);
}

QString SingleByteText(const Frame& f, int at, int len)
{
    return QString::fromLatin1(f.text(at, len));
}

// A byte of 0x80 or more joins the next one; a lead byte at the field's
// end stands alone.
QString MixedText(const Frame& f, int at, int len)
{
    // The bytes are gathered first and decoded in one call, so a two-byte character is not split
    // between calls.
    QByteArray bytes;
    for (int i = 0; i < len && f[at + i] != 0; ++i)
        bytes.append(static_cast<char>(f[at + i]));
    return platform::FromGbk(bytes);
}

// Pairs of bytes from the field's start, ended by a pair whose first byte is 0.
QString DoubleByteText(const Frame& f, int at, int len)
{
    QString out;
    // The bound i + 1 < len keeps both bytes of a pair inside the field; with an odd len the last
    // byte is not read.
    for (int i = 0; i + 1 < len; i += 2) {
        if (f[at + i] == 0)
            break;
        const char pair[2] = {static_cast<char>(f[at + i]), static_cast<char>(f[at + i + 1])};
        // A pair led by 0x80 or more is one character and goes in whole. Otherwise a zero second
        // byte is padding: 41 00 gives "A", while 41 42 gives "AB".
        if (static_cast<unsigned char>(pair[0]) >= 0x80)
            out += platform::FromGbk(pair, 2);
        else
            out += platform::FromGbk(pair, pair[1] == 0 ? 1 : 2);
    }
    return out;
}

} // namespace

std::optional<PlayerInfoIn> ReadPlayerInfo(const Frame& f)
{
    if (f.command() != protocol::CmdPlayerInfo)
        return std::nullopt;
    PlayerInfoIn p;
    p.seatByte = f[6];
    p.twoSeats = f[8] == 1;
    p.nickname = MixedText(f, 16, 32);
    p.portraitCode = SingleByteText(f, 48, 16);
    p.sex = f[64];
    p.location = DoubleByteText(f, 72, 8);
    // A double holds whole numbers exactly up to 2^53; larger amounts are rounded here.
    p.points = static_cast<double>(Le64(f, 80));
    p.credit = static_cast<double>(Le64(f, 88));
    p.coins = static_cast<double>(Le64(f, 96));
    p.unshown = {static_cast<double>(Le64(f, 104)), static_cast<double>(Le64(f, 128)),
                 static_cast<double>(Le64(f, 136)), static_cast<double>(Le64(f, 144))};
    p.levelTitle = DoubleByteText(f, 112, 16);
    p.logins = Le31(f, 152);
    p.drops = Le31(f, 156);
    p.wins = Le31(f, 160);
    p.losses = Le31(f, 164);
    p.accountId = SingleByteText(f, 168, 16);
    p.tag = DoubleByteText(f, 184, 24);
    p.ready = f[208] == 1;
    p.voiceText = SingleByteText(f, 210, 8);
    // These four bytes are also the second half of voiceText's field, 210 to 217.
    p.dialect = f.be32(214);
    // Byte 226 is used twice: its low four bits here, and the whole byte as the lowest one of
    // value226.
    p.seatBit = f[226] & 0x0F;
    p.value226 = static_cast<double>(Le64(f, 226));
    p.wealth = Le31(f, 234);
    return p;
}

std::optional<PlayerReadyIn> ReadPlayerReady(const Frame& f)
{
    if (f.command() != protocol::CmdPlayerReady)
        return std::nullopt;
    return PlayerReadyIn{f.subCode() == 1, SingleByteText(f, 16, 16)};
}

std::optional<DealIn> ReadDeal(const Frame& f)
{
    if (f.command() != protocol::CmdDeal)
        return std::nullopt;
    DealIn d;
    for (int i = 0; i < 16; ++i)
        d.cards[static_cast<size_t>(i)] = f.le32(16 + 4 * i);
    d.bonusTask = f[116];
    return d;
}

std::optional<PlayReportIn> ReadPlayReport(const Frame& f)
{
    if (f.command() != protocol::CmdPlayReport)
        return std::nullopt;
    PlayReportIn r;
    r.seatBit = f[6] & 0x0F;
    r.next = f[11];
    r.newTrick = f.subCode() == 1;
    r.count = f[17];
    r.type = f[18];
    // The count comes from the frame and cards has room for 20, so this test must stay ahead of
    // the loop; a count of 21 drops the frame.
    if (r.count > 20)
        return std::nullopt;
    for (int k = 0; k < r.count; ++k)
        r.cards[static_cast<size_t>(k)] = f.le32(20 + 4 * k);
    return r;
}

std::optional<SettlementIn> ReadSettlement(const Frame& f)
{
    if (f.command() != protocol::CmdSettlement)
        return std::nullopt;
    SettlementIn s;
    s.roomMultiplier = f.be32(8);
    s.coinRoom = f.subCode() == 1;
    // Two blocks of 64 bytes: b = 1, k = 0 reads at 80 and the last card at 140, just before
    // revealedBit at 144.
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 16; ++k)
            s.revealed[static_cast<size_t>(b)][static_cast<size_t>(k)] = f.le32(16 + 64 * b + 4 * k);
    s.revealedBit = {f[144], f[145]};
    s.taxPercent = f[146];
    // The rows are stored by column, not one after another: row 1 takes bytes 148, 151, 154 and
    // 192, its score from 203 and its coinChange from 228.
    for (int i = 0; i < 3; ++i) {
        SettlementRowIn& r = s.rows[static_cast<size_t>(i)];
        r.seatBit = f[147 + i];
        r.smallClear = f[150 + i] != 0;
        r.bigClear = f[153 + i] != 0;
        r.positive = f[191 + i] != 0;
        r.score = Le64(f, 195 + 8 * i);
        r.coinChange = Le64(f, 220 + 8 * i);
        r.level = f[244 + i];
    }
    s.pigeon = f[249];
    s.capAllowed = f[250] != 0;
    return s;
}

std::optional<SeatStateIn> ReadSeatState(const Frame& f)
{
    if (f.command() != protocol::CmdSeatState)
        return std::nullopt;
    // The values are matched by position, so their order must follow the fields of SeatStateIn.
    return SeatStateIn{f.subCode(), f[6], f[11], Le31(f, 16)};
}

std::optional<PlayerLeftIn> ReadPlayerLeft(const Frame& f)
{
    if (f.command() != protocol::CmdPlayerLeft)
        return std::nullopt;
    return PlayerLeftIn{SingleByteText(f, 16, 16)};
}

std::optional<NoticeIn> ReadNotice(const Frame& f)
{
    if (f.command() != protocol::CmdServerNotice)
        return std::nullopt;
    // A lead byte at 215 takes 216 as its second byte.
    QByteArray bytes;
    int i = 16;
    // Zero ends the text only where a character starts; as the second byte of a pair it is copied
    // like any other.
    while (i < 216 && f[i] != 0) {
        const int len = f[i] >= 0x80 ? 2 : 1;
        for (int k = 0; k < len; ++k)
            bytes.append(static_cast<char>(f[i + k]));
        i += len;
    }
    return NoticeIn{platform::FromGbk(bytes)};
}

} // namespace flow
