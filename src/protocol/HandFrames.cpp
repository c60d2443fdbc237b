/*
 * Converts the deal, the play report and the own move between frames and structs. Deal and report
 * are refused only for a wrong command, and their card codes pass on unchecked; a move is checked
 * field by field, and one bad value refuses the whole of it. The encoders limit the counts to what
 * fits but don't validate, so an encoded move is not sure to decode. MakeAutomaticLead only fills
 * a Move; EncodeMove makes the frame.
 */
#include "protocol/HandFrames.h"

#include <algorithm>
#include <bitset>

namespace protocol {

namespace {

constexpr int DealCardsAt = 16;
constexpr int BonusTaskAt = 116;

constexpr int NextSeatAt = 11;
constexpr int WildCountAt = 16;
constexpr int CardCountAt = 17;
constexpr int TypeAt = 18;
constexpr int ReportCardsAt = 20;
constexpr int MoveIdsAt = 20;
constexpr int MoveWildAt = 40;

// How many card codes fit from offset 20 to the end of the frame.
constexpr int MaxReportCards = (FrameSize - ReportCardsAt) / 4;

} // namespace

std::optional<Deal> DecodeDeal(const Frame& f)
{
    if (f.command() != CmdDeal)
        return std::nullopt;
    Deal d;
    for (int i = 0; i < HandCards; ++i)
        d.Cards[static_cast<size_t>(i)] = ReadCard(f, DealCardsAt + 4 * i);
    d.BonusTask = f[BonusTaskAt];
    return d;
}

Frame EncodeDeal(const Deal& d)
{
    Frame f = MakeFrame(CmdDeal, 0);
    for (int i = 0; i < HandCards; ++i)
        WriteCard(f, DealCardsAt + 4 * i, d.Cards[static_cast<size_t>(i)]);
    f[BonusTaskAt] = d.BonusTask;
    return f;
}

std::optional<PlayReport> DecodePlayReport(const Frame& f)
{
    if (f.command() != CmdPlayReport)
        return std::nullopt;
    PlayReport r;
    r.Seat = f.seat();
    r.NextSeat = f[NextSeatAt];
    r.NewTrick = f.subCode() == 1;
    // The count byte can say up to 255. With 200 it is cut to 63, and the last code then fills
    // bytes 268..271, the end of the frame.
    const int n = std::min<int>(f[CardCountAt], MaxReportCards);
    if (n == 0)
        return r;
    r.Type = f[TypeAt];
    for (int k = 0; k < n; ++k)
        r.Cards.push_back(ReadCard(f, ReportCardsAt + 4 * k));
    return r;
}

Frame EncodePlayReport(const PlayReport& r)
{
    Frame f = MakeFrame(CmdPlayReport, r.Seat, r.NewTrick ? 1 : 0);
    f[NextSeatAt] = r.NextSeat;
    // As many cards as the decoder reads, so that a report survives the trip.
    const int n = std::min(static_cast<int>(r.Cards.size()), MaxReportCards);
    f[CardCountAt] = static_cast<uint8_t>(n);
    if (n > 0)
        f[TypeAt] = r.Type;
    for (int k = 0; k < n; ++k)
        WriteCard(f, ReportCardsAt + 4 * k, r.Cards[static_cast<size_t>(k)]);
    return f;
}

Move MakeAutomaticLead(uint8_t ownSeatBit, int32_t heldCard)
{
    Move m;
    m.Seat = ownSeatBit;
    m.Pass = false;
    m.Type = 1;
    m.Ids.push_back(CardIdOf(heldCard));
    // The id alone can't show what a wild card stands for, so the full code goes along, as in any
    // other play.
    if (CardIsWild(heldCard))
        m.Wild.push_back(heldCard);
    return m;
}

std::optional<Move> DecodeMove(const Frame& f)
{
    if (f.command() != CmdMove || !IsSeatBit(f.seat()))
        return std::nullopt;
    Move m;
    m.Seat = f.seat();
    // A new Move is already a pass with no cards, so the seat is all it needs.
    if (f.subCode() == MovePass)
        return m;
    if (f.subCode() != MovePlay)
        return std::nullopt;
    m.Pass = false;
    const int n = f[CardCountAt];
    const int w = f[WildCountAt];
    m.Type = f[TypeAt];
    // The limits also keep the areas apart: 20 ids end at byte 39, just before the wild cards at
    // 40, and 20 of those end at 119.
    if (n < 1 || n > MaxPlayCards || w > n || !IsCombinationType(m.Type))
        return std::nullopt;
    std::bitset<256> ids;
    for (int i = 0; i < n; ++i) {
        const uint8_t id = f[MoveIdsAt + i];
        if (id > MaxCardId || ids[id])
            return std::nullopt;
        // The set serves twice: it finds a repeated id here and tells below whether a wild card
        // belongs to the play.
        ids[id] = true;
        m.Ids.push_back(id);
    }
    for (int x = 0; x < w; ++x) {
        const int32_t c = ReadCard(f, MoveWildAt + 4 * x);
        // IsPlayedCard refuses a wild card without a standing rank, but the automatic lead sends
        // one just as it is held. It is accepted only when the play is a single card.
        const bool standsForNothing = n == 1 && CardIsWild(c) && IsHeldCard(c);
        if (!CardIsWild(c) || !(IsPlayedCard(c) || standsForNothing) || !ids[CardIdOf(c)])
            return std::nullopt;
        m.Wild.push_back(c);
    }
    // The loop only looks ids up and doesn't use them up, so ids 5 and 9 with wild entries 5 and 5
    // would get this far.
    if (!IdsAreUnique(m.Wild))
        return std::nullopt;
    return m;
}

Frame EncodeMove(const Move& m)
{
    Frame f = MakeFrame(CmdMove, m.Seat, m.Pass ? MovePass : MovePlay);
    if (m.Pass)
        return f;
    const int n = std::min(static_cast<int>(m.Ids.size()), MaxPlayCards);
    // Limited by the already shortened n, because the decoder refuses more wild entries than ids.
    const int w = std::min(static_cast<int>(m.Wild.size()), n);
    f[WildCountAt] = static_cast<uint8_t>(w);
    f[CardCountAt] = static_cast<uint8_t>(n);
    f[TypeAt] = m.Type;
    for (int i = 0; i < n; ++i)
        f[MoveIdsAt + i] = m.Ids[static_cast<size_t>(i)];
    for (int x = 0; x < w; ++x)
        WriteCard(f, MoveWildAt + 4 * x, m.Wild[static_cast<size_t>(x)]);
    return f;
}

} // namespace protocol
