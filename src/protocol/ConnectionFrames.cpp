/*
 * Translates between raw frames and small structs, with a decoder and an encoder for each kind of
 * connection message. A decoder returns nothing for a frame of another command. Login and
 * reconnect share readLogin on the way in; on the way out a reconnect is a finished login frame
 * that is then altered. Keep-alive, ready and leave are all decoded through senderSeat. Login
 * requests and login answers have the same command, so the caller must pick the decoder by
 * direction.
 */
#include "protocol/ConnectionFrames.h"

#include "protocol/FrameFields.h"
#include "protocol/LoginFrame.h"

namespace protocol {

namespace {

constexpr int AdUrlAt = 16;
constexpr int AdUrlRoom = 100;   // 16..115

// The login fields of an 18 or a 28.
std::optional<LoginRequest> readLogin(const Frame& f)
{
    LoginRequest r;
    r.AccountId = FieldText(f, AccountIdAt, AccountIdRoom);
    r.LoginKey = FieldText(f, LoginKeyAt, LoginKeyRoom);
    r.DialectCode = f.be32(LoginDialectCodeAt);
    if (!IsSingleByteText(r.AccountId) || !IsSingleByteText(r.LoginKey))
        return std::nullopt;
    return r;
}

// The seat byte of a client frame that carries nothing else: 0 while the
// client has no seat bit yet. A sub-code of -1 is not read.
std::optional<uint8_t> senderSeat(const Frame& f, uint8_t command, int subCode)
{
    // subCode is an int so that -1 can stand apart from the byte values 0..255; keep-alive passes
    // it.
    if (f.command() != command || (subCode >= 0 && f.subCode() != subCode))
        return std::nullopt;
    if (f.seat() != 0 && !IsSeatBit(f.seat()))
        return std::nullopt;
    return f.seat();
}

} // namespace

std::optional<LoginRequest> DecodeLoginRequest(const Frame& f)
{
    if (f.command() != CmdLogin)
        return std::nullopt;
    return readLogin(f);
}

std::optional<Frame> EncodeLoginRequest(const LoginRequest& r)
{
    std::optional<Frame> f = BuildLoginPacket(r.AccountId, r.LoginKey);
    if (f)
        WriteDialectCode(*f, r.DialectCode);
    return f;
}

std::optional<ReconnectRequest> DecodeReconnectRequest(const Frame& f)
{
    if (f.command() != CmdReconnect)
        return std::nullopt;
    auto login = readLogin(f);
    if (!login)
        return std::nullopt;
    return ReconnectRequest{std::move(*login), {f.session(0), f.session(1)}};
}

std::optional<Frame> EncodeReconnectRequest(const ReconnectRequest& r)
{
    // The texts and the dialect code are in place before MakeReconnect gets the session bytes; an
    // id or key that does not fit leaves f empty and skips that step.
    std::optional<Frame> f = EncodeLoginRequest(r.Login);
    if (f)
        MakeReconnect(*f, r.Session[0], r.Session[1]);
    return f;
}

std::optional<LoginAnswer> DecodeLoginAnswer(const Frame& f)
{
    if (f.command() != CmdLogin)
        return std::nullopt;
    LoginAnswer a;
    a.SubCode = f.subCode();
    // A refused answer keeps an empty AdUrl whatever the frame holds, and the encoder drops an
    // address set on one.
    if (a.accepted())
        a.AdUrl = FieldText(f, AdUrlAt, AdUrlRoom);
    return a;
}

Frame EncodeLoginAnswer(const LoginAnswer& a)
{
    Frame f = MakeFrame(CmdLogin, 0, a.SubCode);
    if (a.accepted())
        WriteText(f, AdUrlAt, AdUrlRoom, a.AdUrl);
    return f;
}

std::optional<ReconnectAnswer> DecodeReconnectAnswer(const Frame& f)
{
    if (f.command() != CmdReconnectResult)
        return std::nullopt;
    // A sub-code of 5 reads as refused and would be written back as 0.
    return ReconnectAnswer{f.subCode() == 1};
}

Frame EncodeReconnectAnswer(const ReconnectAnswer& a)
{
    return MakeFrame(CmdReconnectResult, 0, a.Granted ? 1 : 0);
}

std::optional<KeepAlive> DecodeKeepAlive(const Frame& f)
{
    if (auto seat = senderSeat(f, CmdKeepAlive, -1))
        return KeepAlive{*seat};
    return std::nullopt;
}

Frame EncodeKeepAlive(const KeepAlive& k)
{
    return MakeFrame(CmdKeepAlive, k.Seat);
}

std::optional<SeatReady> DecodeSeatReady(const Frame& f)
{
    if (auto seat = senderSeat(f, CmdSeatState, 1))
        return SeatReady{*seat};
    return std::nullopt;
}

Frame EncodeSeatReady(const SeatReady& r)
{
    return MakeFrame(CmdSeatState, r.Seat, 1);
}

std::optional<SeatLeave> DecodeSeatLeave(const Frame& f)
{
    // Ready and leave differ only in the sub-code, 1 or 0, so one frame never decodes as both.
    if (auto seat = senderSeat(f, CmdSeatState, 0))
        return SeatLeave{*seat};
    return std::nullopt;
}

Frame EncodeSeatLeave(const SeatLeave& l)
{
    return MakeFrame(CmdSeatState, l.Seat, 0);
}

} // namespace protocol
