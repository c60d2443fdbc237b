/*
 * Builds the frames the server sends: a writer starts a Frame for one command, puts values at
 * fixed byte offsets and returns it, keeping nothing between calls. Beside the values it records
 * what the client reads: unread() places a byte without that mark, while the reads calls mark
 * bytes or describe a text field. Oversized texts and card lists are cut, not refused, so a caller
 * gets no sign that something was dropped. Numbers go out low byte first through le32 and le64,
 * except the few fields written with be32.
 */
#include "wire/Frames.h"

#include <algorithm>

namespace wire {

namespace {

// Field places.
constexpr int AdUrlAt = 16, AdUrlRoom = 100;
constexpr int AccountTextAt = 16, AccountTextRoom = 16;   // 21 and 23
constexpr int NoticeAt = 16, NoticeRoom = 200;            // 22 and the chat text
constexpr int NextSeatAt = 11;
constexpr int CardCountAt = 17, TypeAt = 18, ReportCardsAt = 20;
constexpr int MaxReportCards = 20;
constexpr int VoiceMarkerAt = 236;
constexpr std::uint32_t VoiceMarker = 2305;

// The bytes written as they stand, cut to the field.
void PutText(Frame& f, int at, int room, std::string_view text)
{
    // The clamp matters because a negative room cast to size_t would become a huge length and cut
    // nothing. The cut counts bytes and knows nothing of pairs, so text that mixes single bytes
    // and pairs has to go through FitGbk or FitGbkIn first.
    f.put(at, text.substr(0, static_cast<std::size_t>(std::max(room, 0))));
}

// Walks whole characters and stops at a zero byte, a lone lead byte or the first character that
// does not fit. With room 200 and spill, a pair starting at index 199 ends at 201 and is kept, so
// the result can be room + 1 bytes long; a single byte at index 200 is still refused.
std::string FitGbkIn(std::string_view gbk, int room, bool spill)
{
    std::size_t i = 0;
    while (i < gbk.size() && gbk[i] != 0) {
        const bool pair = static_cast<std::uint8_t>(gbk[i]) >= 0x80;
        if (pair && i + 1 >= gbk.size())
            break;   // a lead byte without its trail
        const std::size_t end = pair ? i + 2 : i + 1;
        // A pair may start at the field's last byte where the reader takes
        // the byte after the field as its trail.
        if (end > static_cast<std::size_t>(room) + ((pair && spill) ? 1 : 0))
            break;
        i = end;
    }
    return std::string(gbk.substr(0, i));
}

} // namespace

// Without spill the result never exceeds a non-negative room: two pairs cut to room 3 give 2
// bytes, not 3.
std::string FitGbk(std::string_view gbk, int room) { return FitGbkIn(gbk, room, false); }

Frame LoginAnswer(std::uint8_t subCode, std::string_view adUrl)
{
    Frame f(CmdLogin);
    f.u8(SubCodeAt, subCode);
    if (subCode == 1) {
        PutText(f, AdUrlAt, AdUrlRoom, adUrl);
        f.readsSingleText(AdUrlAt, AdUrlRoom);
    }
    return f;
}

Frame ReconnectAnswer(bool granted)
{
    Frame f(CmdReconnectResult);
    f.u8(SubCodeAt, granted ? 1 : 0);
    return f;
}

Frame KeepAliveEcho(std::uint8_t seatBit)
{
    Frame f(CmdKeepAlive);
    f.unread(SeatAt, seatBit);
    return f;
}

Frame PlayerRecord(const Record& r)
{
    Frame f(CmdPlayerInfo);
    f.u8(SeatAt, r.receiverByte);
    f.u8(8, r.twoSeats ? 1 : 0);
    // The nickname may mix single bytes and pairs, so it is fitted by character before the byte
    // cut. The double-byte fields below have even sizes (8, 16, 24), so a text made only of pairs
    // is not split there.
    PutText(f, 16, 32, FitGbk(r.nickname, 32));
    f.readsMixedText(16, 32, false);
    PutText(f, 48, 16, r.portrait);
    f.readsSingleText(48, 16);
    f.u8(64, r.sex);
    PutText(f, 72, 8, r.location);
    f.readsPairText(72, 8);
    f.le64(80, r.score);
    f.le64(88, r.credit);
    f.le64(96, r.coins);
    f.le64(104, 0);
    PutText(f, 112, 16, r.levelTitle);
    f.readsPairText(112, 16);
    f.le64(128, 0);
    f.le64(136, 0);
    f.le64(144, 0);
    f.le32(152, static_cast<std::uint32_t>(r.logins));
    f.le32(156, static_cast<std::uint32_t>(r.drops));
    f.le32(160, static_cast<std::uint32_t>(r.wins));
    f.le32(164, static_cast<std::uint32_t>(r.losses));
    PutText(f, 168, 16, r.account);
    f.readsSingleText(168, 16);
    PutText(f, 184, 24, r.tag);
    f.readsPairText(184, 24);
    f.u8(208, r.ready ? 1 : 0);
    // The voice code's text is empty (210 is 0); its last four bytes are the
    // dialect, read as a number in any case.
    f.readsSingleText(210, 8);
    f.be32(214, r.dialect);
    // The seat bit is widened to eight bytes, 226..233, so the wealth starts right after it at
    // 234.
    f.le64(226, r.seatBit);
    f.le32(234, static_cast<std::uint32_t>(r.wealth));
    return f;
}

Frame PlayerReady(std::string_view account)
{
    Frame f(CmdPlayerReady);
    f.u8(SubCodeAt, 1);
    PutText(f, AccountTextAt, AccountTextRoom, account);
    f.readsSingleText(AccountTextAt, AccountTextRoom);
    return f;
}

Frame PlayerLeft(std::string_view account)
{
    Frame f(CmdPlayerLeft);
    PutText(f, AccountTextAt, AccountTextRoom, account);
    f.readsSingleText(AccountTextAt, AccountTextRoom);
    return f;
}

Frame ServerNotice(std::string_view gbk)
{
    Frame f(CmdServerNotice);
    // Uses put directly, since PutText would cut at 200 bytes and lose the trail of a pair that
    // starts at 215 and ends at 216.
    f.put(NoticeAt, FitGbkIn(gbk, NoticeRoom, true));
    f.readsMixedText(NoticeAt, NoticeRoom, true);
    return f;
}

Frame Deal(const std::array<std::uint32_t, 16>& cards, std::uint8_t bonusTask)
{
    Frame f(CmdDeal);
    for (int i = 0; i < 16; ++i)
        f.le32(16 + 4 * i, cards[static_cast<std::size_t>(i)]);
    f.u8(116, bonusTask);
    return f;
}

Frame PlayReport(std::uint8_t seatBit, std::uint8_t next, bool newTrick, std::uint8_t type,
                 const std::vector<std::uint32_t>& cards)
{
    Frame f(CmdPlayReport);
    f.u8(SeatAt, seatBit);
    f.u8(NextSeatAt, next);
    f.u8(SubCodeAt, newTrick ? 1 : 0);
    // One capped count serves both the count byte and the loop, so they cannot disagree. Three
    // cards put 3 at 17 and fill 20..31; the full twenty end at 99.
    const int n = std::min(static_cast<int>(cards.size()), MaxReportCards);
    f.u8(CardCountAt, static_cast<std::uint8_t>(n));
    if (n > 0)
        f.u8(TypeAt, type);   // not read for a pass
    for (int k = 0; k < n; ++k)
        f.le32(ReportCardsAt + 4 * k, cards[static_cast<std::size_t>(k)]);
    return f;
}

Frame SettlementFrame(const Settlement& s)
{
    Frame f(CmdSettlement);
    f.be32(8, static_cast<std::uint32_t>(s.roomMultiplier));
    f.u8(SubCodeAt, s.roomType);
    // Rows past the third are dropped. With fewer than three, the second revealed block and its
    // seat byte are left unwritten.
    const int rows = std::min(static_cast<int>(s.rows.size()), 3);
    const bool three = rows == 3;
    // A revealed block is read as far as the receiver counts that seat's
    // cards, and not at all when it names the receiver.
    auto block = [&](int at, std::uint8_t bit, const std::vector<std::uint32_t>& cards) {
        // Sixteen cards take 64 bytes, so block A fills 16..79 and block B 80..143, ending just
        // before the seat byte at 144. A larger cap would make the blocks overlap.
        const int n = std::min(static_cast<int>(cards.size()), 16);
        for (int k = 0; k < n; ++k) {
            const std::uint32_t c = cards[static_cast<std::size_t>(k)];
            if (bit != s.receiverBit)
                f.le32(at + 4 * k, c);
            else
                for (int b = 0; b < 4; ++b)
                    f.unread(at + 4 * k + b, static_cast<std::uint8_t>(c >> (8 * b)));
        }
    };
    f.u8(144, s.revealA);
    block(16, s.revealA, s.cardsA);
    if (three) {
        f.u8(145, s.revealB);
        block(80, s.revealB, s.cardsB);
    }
    f.u8(146, s.taxPercent);
    for (int i = 0; i < rows; ++i) {
        const SettlementRow& r = s.rows[static_cast<std::size_t>(i)];
        f.u8(147 + i, r.seatBit);
        f.u8(150 + i, r.smallSweep ? 1 : 0);
        f.u8(153 + i, r.grandSweep ? 1 : 0);
        f.u8(191 + i, r.positive ? 1 : 0);
        // Scores and coins take eight bytes a row: the third row's score is at 211..218 and its
        // coins at 236..243, just below the levels at 244.
        f.le64(195 + 8 * i, r.score);
        f.le64(220 + 8 * i, r.coins);
        f.u8(244 + i, r.level);
    }
    f.u8(249, s.pigeon);
    f.u8(250, s.cap ? 1 : 0);
    return f;
}

Frame WealthUpdate(std::int32_t wealth)
{
    Frame f(CmdSeatState);
    f.u8(SubCodeAt, 0);
    // The cast keeps the bit pattern, so a negative wealth travels as two's complement: -1 becomes
    // four 0xFF bytes.
    f.le32(16, static_cast<std::uint32_t>(wealth));
    return f;
}

Frame SeatLeftInPlay(std::uint8_t seatBit)
{
    Frame f(CmdSeatState);
    f.u8(SubCodeAt, 1);
    f.u8(SeatAt, seatBit);
    return f;
}

Frame OutOfCoins(std::uint8_t subCode, std::uint8_t seatBit, std::uint8_t seatSet)
{
    Frame f(CmdSeatState);
    // The subcode comes from the caller; 0 and 1 already mean the wealth update and the seat that
    // left.
    f.u8(SubCodeAt, subCode);
    f.u8(SeatAt, seatBit);
    f.u8(11, seatSet);
    return f;
}

Frame SystemText(std::string_view gbk)
{
    Frame f(CmdChat);
    f.u8(SeatAt, 0);
    f.be32(VoiceMarkerAt, 0);   // no notice: the classification reads it first
    f.put(NoticeAt, FitGbkIn(gbk, NoticeRoom, true));
    f.readsMixedText(NoticeAt, NoticeRoom, true);
    return f;
}

Frame ChatRelay(const std::array<std::uint8_t, FrameSize>& sent, std::uint8_t senderBit)
{
    Frame f(CmdChat);
    for (int i = 0; i < FrameSize; ++i)
        if (i != CommandAt)
            f.unread(i, sent[static_cast<std::size_t>(i)]);
    // Written after the copy so that the seat byte is the server's value, whatever the sender put
    // there.
    f.u8(SeatAt, senderBit);
    f.reads(VoiceMarkerAt, 4);
    const std::uint32_t marker = (std::uint32_t{f[236]} << 24) | (std::uint32_t{f[237]} << 16)
                                 | (std::uint32_t{f[238]} << 8) | f[239];
    // Tested before the text cases because a voice line returns here with only its dialect code
    // marked. The marker is big-endian: 2305 is the bytes 0, 0, 9, 1.
    if (marker == VoiceMarker) {
        f.reads(17, 4);   // the dialect code
        return f;
    }
    // Only the low four bits count, so a sender byte of 0x10 is handled like 0.
    if ((senderBit & 0x0F) == 0) {   // a system text: the text alone
        f.readsMixedText(NoticeAt, NoticeRoom, true);
        return f;
    }
    f.reads(9);    // phrase list
    f.reads(11);   // private target
    if (f[9] == 1 || f[9] == 2)
        f.reads(SubCodeAt);   // phrase number
    f.readsMixedText(NoticeAt, NoticeRoom, true);
    return f;
}

} // namespace wire
