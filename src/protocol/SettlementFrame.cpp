/*
 * Maps a settlement to a frame and back through fixed byte offsets. The row fields lie in parallel
 * columns, so row i takes its seat, flags, amounts and level from separate places, and both
 * directions must use the same constants. The reader that is given a seat count does the decoding.
 * The other one picks the count from the third row's seat byte, calls the first and then trims the
 * card blocks.
 */
#include "protocol/SettlementFrame.h"

#include "protocol/FrameFields.h"

#include <algorithm>

namespace protocol {

namespace {

constexpr int RoomMultiplierAt = 8;
constexpr int RevealAAt = 16;
// A block is 16 codes of 4 bytes, so the first fills 16..79 and this one 80..143, right up to the
// seat byte at 144.
constexpr int RevealBAt = 80;
constexpr int RevealSeatAAt = 144;
constexpr int RevealSeatBAt = 145;
constexpr int TaxAt = 146;
constexpr int RowSeatAt = 147;
constexpr int SmallSweepAt = 150;
constexpr int GrandSweepAt = 153;
constexpr int SignAt = 191;
constexpr int ScoreAt = 195;
// The three 8-byte scores fill 195..218 and these three fill 220..243, ending just before the
// levels at 244.
constexpr int CoinChangeAt = 220;
constexpr int LevelAt = 244;
constexpr int PigeonAt = 249;
constexpr int CapAt = 250;
constexpr int MaxRows = 3;

std::vector<int32_t> readBlock(const Frame& f, int at)
{
    std::vector<int32_t> cards;
    for (int k = 0; k < HandCards; ++k)
        cards.push_back(ReadCard(f, at + 4 * k));
    return cards;
}

void writeBlock(Frame& f, int at, const std::vector<int32_t>& cards)
{
    // Cards beyond the block size are dropped, because a longer list would run over the fields
    // behind the block.
    const int n = std::min(static_cast<int>(cards.size()), HandCards);
    for (int k = 0; k < n; ++k)
        WriteCard(f, at + 4 * k, cards[static_cast<size_t>(k)]);
}

} // namespace

std::optional<Settlement> DecodeSettlement(const Frame& f, int playerCount)
{
    if (f.command() != CmdSettlement)
        return std::nullopt;
    Settlement s;
    s.RoomMultiplier = f.be32(RoomMultiplierAt);
    s.CoinRoom = f.subCode() == 1;
    s.TaxPercent = f[TaxAt];
    s.PigeonTaskMult = f[PigeonAt];
    s.CapAllowed = f[CapAt] != 0;
    // A count of 5 reads three rows and a negative one reads none. A fourth row would take its
    // seat from 150, the first small-sweep flag.
    const int rows = std::clamp(playerCount, 0, MaxRows);
    for (int i = 0; i < rows; ++i) {
        SettlementRow r;
        r.Seat = f[RowSeatAt + i];
        r.SmallSweep = f[SmallSweepAt + i] != 0;
        r.GrandSweep = f[GrandSweepAt + i] != 0;
        r.Positive = f[SignAt + i] != 0;
        r.Score = ReadLe64(f, ScoreAt + 8 * i);
        r.CoinChange = ReadLe64(f, CoinChangeAt + 8 * i);
        r.Level = f[LevelAt + i];
        s.Rows.push_back(r);
    }
    s.RevealSeatA = f[RevealSeatAAt];
    s.RevealA = readBlock(f, RevealAAt);
    if (rows == MaxRows) {
        s.RevealSeatB = f[RevealSeatBAt];
        s.RevealB = readBlock(f, RevealBAt);
    }
    return s;
}

std::optional<Settlement> DecodeSettlement(const Frame& f)
{
    std::optional<Settlement> s = DecodeSettlement(f, f[RowSeatAt + 2] != 0 ? 3 : 2);
    if (!s)
        return s;
    // When a block has no zero code the search ends at its end and all 16 cards stay; an empty
    // second block passes through unchanged.
    for (std::vector<int32_t>* block : {&s->RevealA, &s->RevealB})
        block->erase(std::find(block->begin(), block->end(), 0), block->end());
    return s;
}

Frame EncodeSettlement(const Settlement& s)
{
    Frame f = MakeFrame(CmdSettlement, 0, s.CoinRoom ? 1 : 0);
    // The cast keeps the low 32 bits, so a multiplier outside 0..4294967295 does not survive the
    // trip.
    f.setBe32(RoomMultiplierAt, static_cast<uint32_t>(s.RoomMultiplier));
    writeBlock(f, RevealAAt, s.RevealA);
    writeBlock(f, RevealBAt, s.RevealB);
    f[RevealSeatAAt] = s.RevealSeatA;
    f[RevealSeatBAt] = s.RevealSeatB;
    f[TaxAt] = s.TaxPercent;
    const int rows = std::min(static_cast<int>(s.Rows.size()), MaxRows);
    for (int i = 0; i < rows; ++i) {
        const SettlementRow& r = s.Rows[static_cast<size_t>(i)];
        // A third row with seat 0 is read back as a two-row table by the reader that has no seat
        // count.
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
