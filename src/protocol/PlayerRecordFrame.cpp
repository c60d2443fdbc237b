/*
 * Maps the player record to a struct and back through one table of offsets, and works out the
 * voice code to show. Each text is read by the helper for its form but written by WriteText
 * whatever the form. The decoder refuses only a wrong command. Two fields lean on others: Wealth
 * is read only if the receiver's seat byte lets it count, and the dialect code lies inside the
 * voice code's field.
 */
#include "protocol/PlayerRecordFrame.h"

#include "protocol/FrameFields.h"

#include <cstdio>

namespace protocol {

namespace {

constexpr int TwoSeatsAt = 8;
constexpr int NicknameAt = 16, NicknameRoom = 32;
constexpr int PortraitAt = 48, PortraitRoom = 16;
constexpr int SexAt = 64;
constexpr int LocationAt = 72, LocationRoom = 8;
constexpr int ScoreAt = 80;
constexpr int CreditAt = 88;
constexpr int CoinsAt = 96;
constexpr int Value104At = 104;
constexpr int LevelTitleAt = 112, LevelTitleRoom = 16;
constexpr int Value128At = 128;
constexpr int Value136At = 136;
constexpr int Value144At = 144;
constexpr int LoginsAt = 152;
constexpr int DropsAt = 156;
constexpr int WinsAt = 160;
constexpr int LossesAt = 164;
constexpr int AccountAt = 168, AccountRoom = 16;
constexpr int TagAt = 184, TagRoom = 24;
constexpr int ReadyAt = 208;
constexpr int VoiceCodeAt = 210, VoiceCodeRoom = 8;
// Overlaps the voice code: that field covers 210..217, and this number its last four bytes.
constexpr int DialectAt = 214;
constexpr int Value226At = 226;
constexpr int WealthAt = 234;

int32_t readSigned32(const Frame& f, int at)
{
    // The bits stay as they are, so 0xFFFFFFFF reads as -1.
    return static_cast<int32_t>(f.le32(at));
}

} // namespace

std::optional<PlayerRecord> DecodePlayerRecord(const Frame& f)
{
    if (f.command() != CmdPlayerInfo)
        return std::nullopt;
    PlayerRecord r;
    r.ReceiverSeatByte = f.seat();
    r.TwoSeats = f[TwoSeatsAt] == 1;
    r.Value226 = ReadLe64(f, Value226At);
    r.Logins = readSigned32(f, LoginsAt);
    r.Drops = readSigned32(f, DropsAt);
    r.Wins = readSigned32(f, WinsAt);
    r.Losses = readSigned32(f, LossesAt);
    // wealthCounts() looks at ReceiverSeatByte, so that must be set first. With a seat byte of 17
    // the bytes are left unread and Wealth stays 0.
    if (r.wealthCounts())
        r.Wealth = readSigned32(f, WealthAt);

    // No trail past the end: byte 48 already belongs to the portrait code.
    r.Nickname = MixedText(f, NicknameAt, NicknameAt + NicknameRoom, false);
    r.PortraitCode = FieldText(f, PortraitAt, PortraitRoom);
    r.Sex = f[SexAt];
    r.Location = DoubleByteText(f, LocationAt, LocationRoom);
    r.Score = ReadLe64(f, ScoreAt);
    r.Credit = ReadLe64(f, CreditAt);
    r.Coins = ReadLe64(f, CoinsAt);
    r.Value104 = ReadLe64(f, Value104At);
    r.LevelTitle = DoubleByteText(f, LevelTitleAt, LevelTitleRoom);
    r.Value128 = ReadLe64(f, Value128At);
    r.Value136 = ReadLe64(f, Value136At);
    r.Value144 = ReadLe64(f, Value144At);
    r.AccountId = FieldText(f, AccountAt, AccountRoom);
    r.Tag = DoubleByteText(f, TagAt, TagRoom);
    // Only 1 means ready; any other value reads as not ready.
    r.Ready = f[ReadyAt] == 1;
    // Ends at the first 0 byte. A dialect code below 2^24 has a 0 at 214, so at most the four
    // bytes before it are text.
    r.VoiceCodeText = FieldText(f, VoiceCodeAt, VoiceCodeRoom);
    r.DialectCode = f.be32(DialectAt);
    return r;
}

Frame EncodePlayerRecord(const PlayerRecord& r)
{
    Frame f = MakeFrame(CmdPlayerInfo, r.ReceiverSeatByte);
    f[TwoSeatsAt] = r.TwoSeats ? 1 : 0;
    WriteText(f, NicknameAt, NicknameRoom, r.Nickname);
    WriteText(f, PortraitAt, PortraitRoom, r.PortraitCode);
    f[SexAt] = r.Sex;
    WriteText(f, LocationAt, LocationRoom, r.Location);
    WriteLe64(f, ScoreAt, r.Score);
    WriteLe64(f, CreditAt, r.Credit);
    WriteLe64(f, CoinsAt, r.Coins);
    WriteLe64(f, Value104At, r.Value104);
    WriteText(f, LevelTitleAt, LevelTitleRoom, r.LevelTitle);
    WriteLe64(f, Value128At, r.Value128);
    WriteLe64(f, Value136At, r.Value136);
    WriteLe64(f, Value144At, r.Value144);
    f.setLe32(LoginsAt, static_cast<uint32_t>(r.Logins));
    f.setLe32(DropsAt, static_cast<uint32_t>(r.Drops));
    f.setLe32(WinsAt, static_cast<uint32_t>(r.Wins));
    f.setLe32(LossesAt, static_cast<uint32_t>(r.Losses));
    WriteText(f, AccountAt, AccountRoom, r.AccountId);
    WriteText(f, TagAt, TagRoom, r.Tag);
    f[ReadyAt] = r.Ready ? 1 : 0;
    WriteText(f, VoiceCodeAt, VoiceCodeRoom, r.VoiceCodeText);
    // Must follow the voice code, whose tail it replaces. Text "12345678" with dialect 20 leaves
    // "1234" and then 00 00 00 14, which decodes as the text "1234" and dialect 20.
    f.setBe32(DialectAt, r.DialectCode);
    WriteLe64(f, Value226At, r.Value226);
    // Written whatever the seat byte is; above 16 the decoder gives 0 back, so such a record
    // doesn't survive the trip unchanged.
    f.setLe32(WealthAt, static_cast<uint32_t>(r.Wealth));
    return f;
}

std::string VoiceCodeOf(const PlayerRecord& r)
{
    if (r.DialectCode == 0)
        return "0010";
    // Digits in the overlapping bytes make a large number: "0020" there reads as 0x30303230, so a
    // code sent as text is shown as text.
    if (r.DialectCode >= 1000)
        return r.VoiceCodeText;
    char digits[8];
    // Only 1..999 gets here, so four digits and the closing 0 fit; 20 gives "0020".
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(r.DialectCode));
    return digits;
}

} // namespace protocol
