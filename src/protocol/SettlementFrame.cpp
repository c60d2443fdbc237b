#include "protocol/SettlementFrame.h"

#include "protocol/FrameFields.h"

#include <algorithm>

namespace protocol {

namespace {

constexpr int RoomMultiplierAt = 8;
constexpr int RevealAAt = 16;
constexpr int RevealBAt = 80;
constexpr int RevealSeatAAt = 144;
constexpr int RevealSeatBAt = 145;
constexpr int TaxAt = 146;
constexpr int RowSeatAt = 147;
constexpr int SmallSweepAt = 150;
constexpr int GrandSweepAt = 153;
constexpr int SignAt = 191;
constexpr int ScoreAt = 195;
constexpr int CoinChangeAt = 220;
constexpr int LevelAt = 244;
constexpr int PigeonAt = 249;
constexpr int CapAt = 250;
constexpr int MaxRows = 3;

// The held cards of a block, ended by a zero code; nothing after it.
std::optional<std::vector<int32_t>> readBlock(const Frame& f, int at)
{
    std::vector<int32_t> cards;
    int k = 0;
    for (; k < HandCards; ++k) {
        const int32_t c = ReadCard(f, at + 4 * k);
        if (c == 0)
            break;
        if (!IsHeldCard(c))
            return std::nullopt;
        cards.push_back(c);
    }
    for (; k < HandCards; ++k)
        if (ReadCard(f, at + 4 * k) != 0)
            return std::nullopt;
    if (!IdsAreUnique(cards))
        return std::nullopt;
    return cards;
}

void writeBlock(Frame& f, int at, const std::vector<int32_t>& cards)
{
    const int n = std::min(static_cast<int>(cards.size()), HandCards);
    for (int k = 0; k < n; ++k)
        WriteCard(f, at + 4 * k, cards[static_cast<size_t>(k)]);
}

} // namespace

std::optional<Settlement> DecodeSettlement(const Frame& f)
{
    if (f.command() != CmdSettlement)
        return std::nullopt;
    Settlement s;
    const uint32_t room = f.be32(RoomMultiplierAt);
    if (room > 0x7FFFFFFFu)
        return std::nullopt;
    s.RoomMultiplier = static_cast<int32_t>(room);
    s.CoinRoom = f.subCode() == 1;
    s.TaxPercent = f[TaxAt];
    s.PigeonTaskMult = f[PigeonAt];
    s.CapAllowed = f[CapAt] != 0;

    const int rows = f[RowSeatAt + 2] != 0 ? 3 : 2;
    uint8_t seen = 0;
    for (int i = 0; i < rows; ++i) {
        SettlementRow r;
        r.Seat = f[RowSeatAt + i];
        if (!IsSeatBit(r.Seat) || (seen & r.Seat) || (rows == 2 && r.Seat == 4))
            return std::nullopt;
        seen |= r.Seat;
        r.SmallSweep = f[SmallSweepAt + i] != 0;
        r.GrandSweep = f[GrandSweepAt + i] != 0;
        r.Positive = f[SignAt + i] != 0;
        r.Score = ReadLe64(f, ScoreAt + 8 * i);
        r.CoinChange = ReadLe64(f, CoinChangeAt + 8 * i);
        r.Level = f[LevelAt + i];
        s.Rows.push_back(r);
    }

    s.RevealSeatA = f[RevealSeatAAt];
    if (!IsSeatBit(s.RevealSeatA) || !(seen & s.RevealSeatA))
        return std::nullopt;
    auto a = readBlock(f, RevealAAt);
    if (!a)
        return std::nullopt;
    s.RevealA = std::move(*a);
    if (rows == 3) {
        s.RevealSeatB = f[RevealSeatBAt];
        if (!IsSeatBit(s.RevealSeatB) || !(seen & s.RevealSeatB) || s.RevealSeatB == s.RevealSeatA)
            return std::nullopt;
        auto b = readBlock(f, RevealBAt);
        if (!b)
            return std::nullopt;
        s.RevealB = std::move(*b);
    }
    return s;
}

Frame EncodeSettlement(const Settlement& s)
{
    Frame f = MakeFrame(CmdSettlement, 0, s.CoinRoom ? 1 : 0);
    f.setBe32(RoomMultiplierAt, static_cast<uint32_t>(s.RoomMultiplier));
    writeBlock(f, RevealAAt, s.RevealA);
    writeBlock(f, RevealBAt, s.RevealB);
    f[RevealSeatAAt] = s.RevealSeatA;
    f[RevealSeatBAt] = s.RevealSeatB;
    f[TaxAt] = s.TaxPercent;
    const int rows = std::min(static_cast<int>(s.Rows.size()), MaxRows);
    for (int i = 0; i < rows; ++i) {
        const SettlementRow& r = s.Rows[static_cast<size_t>(i)];
        f[RowSeatAt + i] = r.Seat;
        f[SmallSweepAt + i] = r.SmallSweep ? 1 : 0;
        f[GrandSweepAt + i] = r.GrandSweep ? 1 : 0;
        f[SignAt + i] = r.Positive ? 1 : 0;
        WriteLe64(f, ScoreAt + 8 * i, r.Score);
        WriteLe64(f, CoinChangeAt + 8 * i, r.CoinChange);
        f[LevelAt + i] = r.Level;
    }
    f[PigeonAt] = s.PigeonTaskMult;
    f[CapAt] = s.CapAllowed ? 1 : 0;
    return f;
}

} // namespace protocol
