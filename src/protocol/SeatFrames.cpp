/*
 * Converts the seat state, player-left, notice and ready frames to small structs and back. Command
 * 16 carries several messages told apart by sub-code: SeatStateKindOf sorts them, and each seat
 * state decoder returns nothing unless the kind is its own, so at most one of the three accepts a
 * given frame. Sub-code 2 is accepted by none. The other decoders test only the command, and the
 * encoders check nothing.
 */
#include "protocol/SeatFrames.h"

#include "protocol/FrameFields.h"
#include "protocol/LoginFrame.h"

namespace protocol {

namespace {

constexpr int WealthAt = 16;
constexpr int SeatSetAt = 11;
constexpr int NoticeAt = 16;
constexpr int NoticeEnd = 216;    // read while below; 216 only as a trail
// 200 bytes, 16..215, so an encoded notice doesn't reach byte 216.
constexpr int NoticeRoom = NoticeEnd - NoticeAt;

bool isSeatState(const Frame& f, SeatStateKind kind)
{
    return f.command() == CmdSeatState && SeatStateKindOf(f.subCode()) == kind;
}

} // namespace

SeatStateKind SeatStateKindOf(uint8_t subCode)
{
    switch (subCode) {
    case 0: return SeatStateKind::WealthUpdate;
    case 1: return SeatStateKind::LeftInPlay;
    case 2: return SeatStateKind::Ignored;
    // Takes every sub-code from 3 to 255, which is why SeatOutOfCoins keeps the number itself.
    default: return SeatStateKind::OutOfCoins;
    }
}

std::optional<SeatWealthUpdate> DecodeSeatWealthUpdate(const Frame& f)
{
    if (!isSeatState(f, SeatStateKind::WealthUpdate))
        return std::nullopt;
    return SeatWealthUpdate{static_cast<int32_t>(f.le32(WealthAt))};
}

Frame EncodeSeatWealthUpdate(const SeatWealthUpdate& u)
{
    // The seat byte stays 0, and the decoder doesn't report one: the update carries an amount
    // only.
    Frame f = MakeFrame(CmdSeatState, 0, 0);
    f.setLe32(WealthAt, static_cast<uint32_t>(u.Wealth));
    return f;
}

std::optional<SeatLeftInPlay> DecodeSeatLeftInPlay(const Frame& f)
{
    if (!isSeatState(f, SeatStateKind::LeftInPlay))
        return std::nullopt;
    return SeatLeftInPlay{f.seat()};
}

Frame EncodeSeatLeftInPlay(const SeatLeftInPlay& l)
{
    return MakeFrame(CmdSeatState, l.Seat, 1);
}

std::optional<SeatOutOfCoins> DecodeSeatOutOfCoins(const Frame& f)
{
    if (!isSeatState(f, SeatStateKind::OutOfCoins))
        return std::nullopt;
    return SeatOutOfCoins{f.subCode(), f.seat(), f[SeatSetAt]};
}

Frame EncodeSeatOutOfCoins(const SeatOutOfCoins& o)
{
    // The sub-code goes out as given. With 0, 1 or 2 the frame would be sorted as another kind and
    // not decode as this one.
    Frame f = MakeFrame(CmdSeatState, o.Seat, o.SubCode);
    f[SeatSetAt] = o.SeatSet;
    return f;
}

std::optional<PlayerLeft> DecodePlayerLeft(const Frame& f)
{
    if (f.command() != CmdPlayerLeft)
        return std::nullopt;
    // Uses the same place as the login frame's account id, 16..31. An id of 16 bytes has no 0
    // after it and ends with the room.
    return PlayerLeft{FieldText(f, AccountIdAt, AccountIdRoom)};
}

Frame EncodePlayerLeft(const PlayerLeft& l)
{
    Frame f = MakeFrame(CmdPlayerLeft, 0);
    WriteText(f, AccountIdAt, AccountIdRoom, l.AccountId);
    return f;
}

std::optional<ServerNotice> DecodeServerNotice(const Frame& f)
{
    if (f.command() != CmdServerNotice)
        return std::nullopt;
    // A lead byte at 215 takes its trail from 216, so the text can be 201 bytes long, one more
    // than the encoder writes.
    return ServerNotice{MixedText(f, NoticeAt, NoticeEnd, true)};
}

Frame EncodeServerNotice(const ServerNotice& n)
{
    Frame f = MakeFrame(CmdServerNotice, 0);
    WriteText(f, NoticeAt, NoticeRoom, n.Text);
    return f;
}

std::optional<PlayerReady> DecodePlayerReady(const Frame& f)
{
    if (f.command() != CmdPlayerReady)
        return std::nullopt;
    // Sub-code 1 alone means ready; every other value decodes as not ready instead of being
    // refused.
    return PlayerReady{f.subCode() == 1, FieldText(f, AccountIdAt, AccountIdRoom)};
}

Frame EncodePlayerReady(const PlayerReady& r)
{
    Frame f = MakeFrame(CmdPlayerReady, 0, r.Ready ? 1 : 0);
    WriteText(f, AccountIdAt, AccountIdRoom, r.AccountId);
    return f;
}

} // namespace protocol
