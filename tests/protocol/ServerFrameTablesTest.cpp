// Every server command the client handles, as byte tables: frames written
// with literal offsets and values from the layout tables, and what the
// decoder makes of each. Then the same frames with every byte the client
// does not read filled with noise: the decoder gives the same result.
#include "BytesRead.h"
#include "WireFrames.h"

#include "protocol/ChatFrame.h"
#include "protocol/ConnectionFrames.h"
#include "protocol/HandFrames.h"
#include "protocol/PlayerRecordFrame.h"
#include "protocol/SeatFrames.h"
#include "protocol/SettlementFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace protocol;

namespace {

// One row of a table: the label a failure is reported under, the frame to decode, and the check
// run on the decoded value.
template <class T>
struct Case {
    const char* what;
    Frame frame;
    std::function<void(const T&)> check;
};

// Decodes the rows in order and hands each value to its row's check. Callers spell out T because
// it cannot be deduced from a braced list; Decode is deduced, so a lambda that fixes further
// arguments works as well as a plain function.
template <class T, class Decode>
void RunTable(const std::vector<Case<T>>& cases, Decode decode)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<T> d = decode(c.frame);
        // Keeps an empty optional from being dereferenced below. ASSERT returns from RunTable
        // alone: the table's remaining rows are skipped, but the calling test carries on with its
        // next table.
        ASSERT_TRUE(d.has_value());
        c.check(*d);
    }
}

constexpr int Trials = 40;

// Decodes the clean frame once for reference, then compares that with the results for Trials noisy
// copies. The comparison is between optionals, so a noisy frame the decoder refuses also counts as
// a difference. The decoded type needs operator==.
template <class Decode>
void ExpectNoiseIgnored(const char* what, const Frame& clean, const bytesread::Mask& read, Decode decode,
                        uint32_t seed)
{
    std::mt19937 gen(seed);
    const auto want = decode(clean);
    // Without this, a decoder refusing the clean frame and the noisy ones alike would pass, as two
    // empty optionals are equal.
    ASSERT_TRUE(want.has_value()) << what;
    for (int t = 0; t < Trials; ++t) {
        const Frame f = bytesread::Noisy(clean, read, gen);
        EXPECT_EQ(decode(f), want) << what << ", trial " << t;
    }
}

// Builds a string that may hold a zero byte, where a literal passed as const char* would end.
// Taking int lets values such as 0xD6 stand in braces without a narrowing error on a signed char.
std::string Bytes_(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s.push_back(static_cast<char>(v));
    return s;
}

} // namespace

TEST(ServerFrameTables, Deal)
{
    const Frame base = wire::Deal(wire::SixteenCards(), 3);
    RunTable<protocol::Deal>({
        {"sixteen cards at 16 + 4i, the task at 116", base,
         [](const protocol::Deal& d) {
             EXPECT_EQ(d.BonusTask, 3);
             EXPECT_EQ(d.Cards[0], int32_t(0x01000301));   // suit 1, rank 3, id 1
             // For i = 15 the rank is 3 + 15 % 13 = 5, the suit 1 << (15 % 4) = 8 and the id 1 +
             // 15 = 16.
             EXPECT_EQ(d.Cards[15], int32_t(0x10000508));  // suit 8, rank 5, id 16
         }},
        {"an id of 200 and a wild marker of 0x11 are taken as sent", wire::Put(base, {{19, 200}, {18, 0x11}}),
         [](const protocol::Deal& d) { EXPECT_EQ(uint32_t(d.Cards[0]), 0xC8110301u); }},
        {"two cards of one id, a rank of 2, two suit bits", wire::Put(base, {{23, 1}, {17, 2}, {16, 3}}),
         [](const protocol::Deal& d) {
             // Card 0 lies at 16..19, so 16 is its suit byte and 17 its rank; byte 23 is the id of
             // card 1. The decoder passes on the repeated id, the rank and the double suit without
             // refusing the frame.
             EXPECT_EQ(uint32_t(d.Cards[0]), 0x01000203u);
             EXPECT_EQ(uint32_t(d.Cards[1]) >> 24, 1u);
         }},
        {"a bonus task outside 1..5", wire::Put(base, {{116, 9}}),
         [](const protocol::Deal& d) { EXPECT_EQ(d.BonusTask, 9); }},
    }, DecodeDeal);
}

TEST(ServerFrameTables, PlayReport)
{
    // The wild card's first byte is 2 | 7 << 4 = 0x72: its suit in the low nibble, the rank it
    // stands for in the high one. With rank 11, marker 1 and id 9 the code becomes 0x09010B72.
    const std::vector<wire::CardBytes> pair = {wire::Plain(7, 4, 3), wire::Wild(11, 2, 9, 7)};
    RunTable<PlayReport>({
        {"a pair with a wild jack as a seven", wire::Report(2, 4, 0, 2, pair),
         [](const PlayReport& r) {
             EXPECT_EQ(r.Seat, 2);
             EXPECT_EQ(r.NextSeat, 4);
             EXPECT_FALSE(r.NewTrick);
             EXPECT_EQ(r.Type, 2);
             ASSERT_EQ(r.Cards.size(), 2u);
             EXPECT_EQ(uint32_t(r.Cards[1]), 0x09010B72u);
         }},
        {"the opening: no cards, sub-code 1", wire::Report(1, 1, 1),
         [](const PlayReport& r) {
             // The opening carries no cards, so it too counts as a pass. NewTrick comes
             // separately, from the sub-code at 15: 1 sets it, 0 and 7 do not.
             EXPECT_TRUE(r.passed());
             EXPECT_TRUE(r.NewTrick);
         }},
        {"a pass does not read its type", wire::Put(wire::Report(4, 1, 0), {{18, 99}}),
         [](const PlayReport& r) { EXPECT_EQ(r.Type, 0); }},
        {"seat and next seat bytes as sent", wire::Report(0x14, 0, 0),
         [](const PlayReport& r) {
             EXPECT_EQ(r.Seat, 0x14);
             EXPECT_EQ(r.NextSeat, 0);
         }},
        {"sub-code 7 keeps the trick going", wire::Report(2, 8, 7),
         [](const PlayReport& r) {
             EXPECT_FALSE(r.NewTrick);
             EXPECT_EQ(r.NextSeat, 8);
         }},
        {"an automatic lead's wild card naming no rank", wire::Report(2, 4, 0, 1, {wire::Wild(15, 8, 35)}),
         [](const PlayReport& r) { EXPECT_EQ(uint32_t(r.Cards[0]), 0x23010F08u); }},
        {"a type of 13 and 25 cards are the handler's to judge", wire::Put(wire::Report(2, 4, 0), {{17, 25}, {18, 13}}),
         [](const PlayReport& r) {
             EXPECT_EQ(r.Type, 13);
             // The frame was built without cards, so these are 25 zero codes taken on the strength
             // of byte 17. In the next row 255 cards would run to 20 + 4 * 255 = 1040, past the
             // frame; 63 whole cards fit, up to 20 + 4 * 63 = 272.
             EXPECT_EQ(r.Cards.size(), 25u);
         }},
        {"a count of 255 stops at the frame's end", wire::Put(wire::Report(2, 4, 0), {{17, 255}, {18, 1}}),
         [](const PlayReport& r) { EXPECT_EQ(r.Cards.size(), 63u); }},
    }, DecodePlayReport);
}

TEST(ServerFrameTables, Settlement)
{
    wire::SettlementFields s;
    // Four different bytes, like the eight in the first row's coin change, so that a wrong byte
    // order or a shifted offset changes the decoded number.
    s.room = 0x01020304;
    s.seatA = 2;
    s.seatB = 4;
    s.blockA = {wire::Plain(3, 1, 1), wire::Plain(17, 0, 2)};
    s.blockB = {wire::Wild(14, 8, 3)};
    s.tax = 5;
    s.rows = {{1, true, 300, 0x0102030405060708ull, 7, true, false}, {2, false, 100, 90}, {4, false, 200, 180, 41, false, true}};
    s.pigeon = 2;
    s.cap = 1;
    const Frame three = wire::Settlement(s);
    // The seat count is given by the caller, not taken from the frame; these lambdas fix it so
    // that RunTable can pass a frame alone.
    auto at3 = [](const Frame& f) { return DecodeSettlement(f, 3); };
    auto at2 = [](const Frame& f) { return DecodeSettlement(f, 2); };
    RunTable<Settlement>({
        {"three seats", three,
         [](const Settlement& d) {
             EXPECT_EQ(d.RoomMultiplier, 0x01020304);
             EXPECT_TRUE(d.CoinRoom);
             EXPECT_EQ(d.RevealSeatA, 2);
             EXPECT_EQ(d.RevealSeatB, 4);
             ASSERT_EQ(d.RevealA.size(), 16u);   // whole: the handler takes what the seat holds
             EXPECT_EQ(uint32_t(d.RevealA[1]), 0x02001100u);
             EXPECT_EQ(d.RevealA[2], 0);
             EXPECT_EQ(uint32_t(d.RevealB[0]), 0x03010E08u);
             EXPECT_EQ(d.TaxPercent, 5);
             ASSERT_EQ(d.Rows.size(), 3u);
             EXPECT_EQ(d.Rows[0].CoinChange, 0x0102030405060708ull);
             EXPECT_TRUE(d.Rows[0].SmallSweep);
             EXPECT_TRUE(d.Rows[2].GrandSweep);
             EXPECT_FALSE(d.Rows[1].Positive);
             EXPECT_EQ(d.Rows[2].Level, 41);
             EXPECT_EQ(d.PigeonTaskMult, 2);
             EXPECT_TRUE(d.CapAllowed);
         }},
        {"a room multiplier of 2^32 - 1 and row seats of any value",
         [&] {
             Frame f = wire::Put(three, {{147, 0x13}, {148, 0}, {149, 1}});
             // PutBe32 changes its frame in place and returns nothing, which is why this row
             // builds its frame in a lambda called on the spot.
             wire::PutBe32(f, 8, 0xFFFFFFFFu);
             return f;
         }(),
         [](const Settlement& d) {
             EXPECT_EQ(d.RoomMultiplier, 0xFFFFFFFFll);
             EXPECT_EQ(d.Rows[0].Seat, 0x13);
             EXPECT_EQ(d.Rows[1].Seat, 0);
         }},
        {"a gold-bar room: any sub-code but 1", wire::Put(three, {{15, 2}}),
         [](const Settlement& d) { EXPECT_FALSE(d.CoinRoom); }},
    }, at3);
    // The frame still holds three rows and a block B; the seat count of 2 alone makes the decoder
    // leave them, and the 9 and 0xEE planted in unread bytes must not show up.
    RunTable<Settlement>({
        {"two seats: two rows, neither 145 nor block B", wire::Put(three, {{145, 9}, {80, 0xEE}}),
         [](const Settlement& d) {
             EXPECT_EQ(d.Rows.size(), 2u);
             EXPECT_EQ(d.RevealSeatB, 0);
             EXPECT_TRUE(d.RevealB.empty());
         }},
    }, at2);
}

TEST(ServerFrameTables, SeatStates)
{
    // The wealth is little-endian and signed: byte 19 is its top byte, so 128 there sets the sign
    // bit. 0x7FFFFFFF is the largest value that stays positive.
    RunTable<SeatWealthUpdate>({
        {"16/0: the value at 16..19", wire::SeatState(0, 0, 0, 0x7FFFFFFF),
         [](const SeatWealthUpdate& u) { EXPECT_EQ(u.Wealth, 0x7FFFFFFF); }},
        {"a byte 19 of 128 reads negative", wire::SeatState(0, 0, 0, 0x80000001u),
         [](const SeatWealthUpdate& u) { EXPECT_LT(u.Wealth, 0); }},
    }, DecodeSeatWealthUpdate);
    RunTable<SeatLeftInPlay>({
        {"16/1: the seat byte as sent", wire::SeatState(1, 4), [](const SeatLeftInPlay& l) { EXPECT_EQ(l.Seat, 4); }},
        {"15 and above", wire::SeatState(1, 15), [](const SeatLeftInPlay& l) { EXPECT_EQ(l.Seat, 15); }},
    }, DecodeSeatLeftInPlay);
    // The expected values are sub-code, seat and seat set, in that order; 3 and 200 both decode as
    // this kind. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    RunTable<SeatOutOfCoins>({
        {"16/3: seat and seat set", wire::SeatState(3, 2, 6),
         [](const SeatOutOfCoins& o) { EXPECT_EQ(o, (SeatOutOfCoins{3, 2, 6})); }},
        {"a seat set above 7", wire::SeatState(200, 1, 0xF9),
         [](const SeatOutOfCoins& o) { EXPECT_EQ(o, (SeatOutOfCoins{200, 1, 0xF9})); }},
    }, DecodeSeatOutOfCoins);
    EXPECT_EQ(SeatStateKindOf(2), SeatStateKind::Ignored);
    EXPECT_FALSE(DecodeSeatWealthUpdate(wire::SeatState(2)));
    EXPECT_FALSE(DecodeSeatLeftInPlay(wire::SeatState(2)));
    EXPECT_FALSE(DecodeSeatOutOfCoins(wire::SeatState(2)));
}

TEST(ServerFrameTables, ConnectionAnswers)
{
    // The address field is 16..115. A text of 100 bytes fills it with no terminating zero, so the
    // length limit must end the read before the 'x' at 116.
    RunTable<LoginAnswer>({
        {"accepted with an address", wire::LoginAnswer(1, "http://a.example/p"),
         [](const LoginAnswer& a) {
             EXPECT_TRUE(a.accepted());
             EXPECT_EQ(a.AdUrl, "http://a.example/p");
         }},
        {"100 bytes read whole, 116 not", wire::Put(wire::LoginAnswer(1, std::string(100, 'u')), {{116, 'x'}}),
         [](const LoginAnswer& a) { EXPECT_EQ(a.AdUrl, std::string(100, 'u')); }},
        {"refused: the address is not read", wire::LoginAnswer(2, "http://a.example"),
         [](const LoginAnswer& a) {
             EXPECT_EQ(a.SubCode, 2);
             EXPECT_TRUE(a.AdUrl.empty());
         }},
    }, DecodeLoginAnswer);
    RunTable<ReconnectAnswer>({
        {"granted", wire::ReconnectAnswer(1), [](const ReconnectAnswer& a) { EXPECT_TRUE(a.Granted); }},
        {"refused", wire::ReconnectAnswer(3), [](const ReconnectAnswer& a) { EXPECT_FALSE(a.Granted); }},
    }, DecodeReconnectAnswer);
}

TEST(ServerFrameTables, Chat)
{
    // In the last row 199 letters fill 16..214, leaving a lead byte at 215, the last place of the
    // 200-byte text. Its second byte is fetched from 216 so the pair is not split, and the 'z' at
    // 217 stays out.
    RunTable<ChatMessage>({
        {"a public line", wire::Chat(2, "ab"),
         [](const ChatMessage& m) {
             EXPECT_EQ(m.Kind, ChatKind::FreeText);
             EXPECT_EQ(m.Seat, 2);
             EXPECT_EQ(m.Text, "ab");
             EXPECT_FALSE(m.IsPrivate());
         }},
        {"a private target is the whole byte", wire::Chat(0x14, "hi", 0x12),
         [](const ChatMessage& m) {
             // The seat is the low nibble, 0x14 & 0x0F = 4, while the target keeps its high
             // nibble.
             EXPECT_EQ(m.Seat, 4);
             EXPECT_EQ(m.Target, 0x12);
         }},
        {"a quick phrase", wire::Chat(1, "x", 0, 2, 3),
         [](const ChatMessage& m) {
             EXPECT_EQ(m.Kind, ChatKind::QuickPhrase);
             EXPECT_EQ(m.PhraseList, 2);
             EXPECT_EQ(m.PhraseNumber, 3);
         }},
        {"a system text reads neither list nor target", wire::Chat(0x10, "sys", 4, 1, 5),
         [](const ChatMessage& m) {
             EXPECT_EQ(m.Kind, ChatKind::SystemText);
             EXPECT_EQ(m.Target, 0);
             EXPECT_EQ(m.PhraseList, 0);
             EXPECT_EQ(m.Text, "sys");
         }},
        {"a voice notice, its code at 17..20", wire::Put(wire::VoiceNotice(2, 27), {{9, 1}, {40, 'x'}}),
         [](const ChatMessage& m) {
             EXPECT_EQ(m.Kind, ChatKind::VoiceNotice);
             // Big-endian: 0, 0, 0, 27. The 1 at byte 9, a phrase list in other chat frames, does
             // not turn the notice into a quick phrase, and the 'x' at 40 is not taken as text.
             EXPECT_EQ(m.DialectCode, 27u);
             EXPECT_TRUE(m.Text.empty());
         }},
        {"a lead byte at 215 takes 216", wire::Put(wire::Chat(2, std::string(199, 'a')), {{215, 0xD6}, {216, 0xD0}, {217, 'z'}}),
         [](const ChatMessage& m) { EXPECT_EQ(m.Text, std::string(199, 'a') + "\xD6\xD0"); }},
    }, DecodeChatMessage);
}

TEST(ServerFrameTables, PlayerRecord)
{
    wire::RecordFields r;
    r.receiver = 2;
    r.seat = 4;
    r.account = "acct04";
    // The literal is split because a hex escape takes in as many hex digits as follow, and 'b' is
    // one.
    r.nickname = "\xBC\xD7" "b";
    r.portrait = "w3";
    r.sex = 0;
    r.coins = 65000;
    r.ready = true;
    r.dialect = 27;
    r.wealth = 5;
    Frame base = wire::Record(r);
    // wire::Record leaves these fields zero, so they are laid on by hand: location at 72, level
    // title at 112, tag at 184, logins at 152 and losses at 164.
    wire::PutText(base, 72, "\xB1\xB1\xBE\xA9");
    wire::PutText(base, 112, "\xB5\xDA\xD2\xBB");
    wire::PutText(base, 184, "\xCD\xE6");
    wire::PutLe(base, 152, 4, 11);
    wire::PutLe(base, 164, 4, 14);
    RunTable<PlayerRecord>({
        {"every field at its offset", base,
         [](const PlayerRecord& p) {
             EXPECT_EQ(p.receiverSeatBit(), 2);
             EXPECT_EQ(p.seatBit(), 4);
             EXPECT_FALSE(p.TwoSeats);
             EXPECT_EQ(p.Nickname, "\xBC\xD7" "b");
             EXPECT_EQ(p.PortraitCode, "w3");
             EXPECT_EQ(p.Sex, 0);
             EXPECT_EQ(p.Location, "\xB1\xB1\xBE\xA9");
             EXPECT_EQ(p.Coins, 65000u);
             EXPECT_EQ(p.LevelTitle, "\xB5\xDA\xD2\xBB");
             EXPECT_EQ(p.Logins, 11);
             EXPECT_EQ(p.Losses, 14);
             EXPECT_EQ(p.AccountId, "acct04");
             EXPECT_EQ(p.Tag, "\xCD\xE6");
             EXPECT_TRUE(p.Ready);
             EXPECT_EQ(p.DialectCode, 27u);
             EXPECT_EQ(VoiceCodeOf(p), "0027");
             EXPECT_EQ(p.Wealth, 5);
         }},
        {"byte 6 = 16: no own bit in it, the wealth counts", wire::Put(base, {{6, 16}}),
         [](const PlayerRecord& p) {
             // 16 is 0x10, whose low nibble holds no seat bit. 17 in the next row gives bit 1, and
             // there the wealth stays 0 though the frame holds 5.
             EXPECT_EQ(p.receiverSeatBit(), 0);
             EXPECT_TRUE(p.wealthCounts());
             EXPECT_EQ(p.Wealth, 5);
         }},
        {"byte 6 = 17: the wealth is not read", wire::Put(base, {{6, 17}}),
         [](const PlayerRecord& p) {
             EXPECT_EQ(p.receiverSeatBit(), 1);
             EXPECT_EQ(p.Wealth, 0);
         }},
        {"the player's seat from 226's low nibble, 226..233 one number", wire::Put(base, {{226, 0x24}, {233, 1}}),
         [](const PlayerRecord& p) {
             EXPECT_EQ(p.seatBit(), 4);
             // Little-endian over eight bytes: 0x24 at 226 is the lowest and 1 at 233 the highest.
             EXPECT_EQ(p.Value226, 0x0100000000000024ull);
         }},
        {"two seats at byte 8 = 1 only", wire::Put(base, {{8, 2}}),
         [](const PlayerRecord& p) { EXPECT_FALSE(p.TwoSeats); }},
        {"ready at byte 208 = 1 only", wire::Put(base, {{208, 2}}),
         [](const PlayerRecord& p) { EXPECT_FALSE(p.Ready); }},
    }, DecodePlayerRecord);
}

TEST(ServerFrameTables, DeparturesNoticeAndReady)
{
    RunTable<PlayerLeft>({
        {"the id at 16..31", wire::PlayerLeft("leaver"), [](const PlayerLeft& l) { EXPECT_EQ(l.AccountId, "leaver"); }},
        {"16 bytes, 32 unread", wire::Put(wire::PlayerLeft(std::string(16, 'i')), {{32, 'x'}}),
         [](const PlayerLeft& l) { EXPECT_EQ(l.AccountId, std::string(16, 'i')); }},
    }, DecodePlayerLeft);
    // 99 pairs and 'a' fill 16..214; the pair at 215/216 is the last character.
    std::string straddle = "a";
    for (int i = 0; i < 99; ++i)
        straddle += "\xD6\xD0";
    straddle += "\xCE\xC4";
    // In the second row the lead byte 0xD6 takes the following 0 as its partner and the two become
    // a single '?', so that zero does not end the text and 'b' survives.
    RunTable<ServerNotice>({
        {"a GBK pair straddling 215/216 is kept whole", wire::Put(wire::Notice(straddle), {{217, 'z'}}),
         [&](const ServerNotice& n) { EXPECT_EQ(n.Text, straddle); }},
        {"a lead byte followed by 0 is one character; the text goes on", wire::Notice(Bytes_({'a', 0xD6, 0, 'b'})),
         [](const ServerNotice& n) { EXPECT_EQ(n.Text, "a?b"); }},
        {"an empty notice", wire::Notice(""), [](const ServerNotice& n) { EXPECT_TRUE(n.Text.empty()); }},
    }, DecodeServerNotice);
    RunTable<PlayerReady>({
        {"ready", wire::PlayerReady("acct", 1), [](const PlayerReady& r) { EXPECT_EQ(r, (PlayerReady{true, "acct"})); }},
        {"another sub-code shows no sign", wire::PlayerReady("acct", 2), [](const PlayerReady& r) { EXPECT_FALSE(r.Ready); }},
    }, DecodePlayerReady);
}

// The decoders read nothing outside the bytes the client reads: noise there
// leaves every decoded value as it was.
TEST(ServerFrameNoise, DecodersReadOnlyTheBytesTheClientReads)
{
    namespace br = bytesread;
    const Frame deal = wire::Deal(wire::SixteenCards(), 2);
    ExpectNoiseIgnored("deal", deal, br::Deal(), DecodeDeal, 1);

    const Frame play = wire::Report(2, 4, 0, 3, {wire::Plain(5, 1, 1), wire::Plain(6, 2, 2), wire::Plain(7, 4, 3),
                                                 wire::Plain(8, 8, 4), wire::Wild(12, 1, 5, 9)});
    // The mask is made from the frame because which bytes are read depends on its content: the
    // count at 17 sets how far the cards go, and with a count of 0 the type at 18 is not read.
    ExpectNoiseIgnored("play", play, br::PlayReport(play, br::Mover::OtherSeat), DecodePlayReport, 2);
    const Frame pass = wire::Report(4, 1, 1);
    ExpectNoiseIgnored("pass", pass, br::PlayReport(pass, br::Mover::OtherSeat), DecodePlayReport, 3);

    wire::SettlementFields s;
    s.seatA = 2;
    s.seatB = 4;
    s.blockA = {wire::Plain(3, 1, 1)};
    s.rows = {{1, true, 30, 25}, {2, false, 10, 10}, {4, false, 20, 15}};
    const Frame settle = wire::Settlement(s);
    ExpectNoiseIgnored("settlement at three", settle, br::Settlement(3, 16, 16), [](const Frame& f) { return DecodeSettlement(f, 3); }, 4);
    // The same three-row frame at a seat count of 2: the third row, block B and the seat at 145
    // now lie outside what is read.
    ExpectNoiseIgnored("settlement at two", settle, br::Settlement(2, 16, 0), [](const Frame& f) { return DecodeSettlement(f, 2); }, 5);

    ExpectNoiseIgnored("wealth update", wire::SeatState(0, 0, 0, 9), br::SeatState(0, true, true), DecodeSeatWealthUpdate, 6);
    ExpectNoiseIgnored("left in play", wire::SeatState(1, 2), br::SeatState(1, true, true), DecodeSeatLeftInPlay, 7);
    ExpectNoiseIgnored("out of coins", wire::SeatState(4, 1, 1), br::SeatState(4, true, true), DecodeSeatOutOfCoins, 8);

    const Frame login = wire::LoginAnswer(1, "http://a.example");
    ExpectNoiseIgnored("login", login, br::LoginAnswer(login), DecodeLoginAnswer, 9);
    const Frame refused = wire::LoginAnswer(3);
    ExpectNoiseIgnored("refused login", refused, br::LoginAnswer(refused), DecodeLoginAnswer, 10);
    ExpectNoiseIgnored("reconnect", wire::ReconnectAnswer(1), br::ReconnectAnswer(), DecodeReconnectAnswer, 11);

    // Covers free text, system text, a private quick phrase, a voice notice, and a text of 200
    // bytes whose last, at 215, is not a lead byte.
    for (const Frame& chat : {wire::Chat(2, "ab"), wire::Chat(0x10, "sys"), wire::Chat(4, "p", 1, 1, 2),
                              wire::VoiceNotice(2, 27), wire::Chat(1, std::string(200, 'q'))})
        ExpectNoiseIgnored("chat", chat, br::Chat(chat), DecodeChatMessage, 12);

    wire::RecordFields r;
    r.account = "acct";
    r.wealth = 4;
    // 16 and 17 fall on either side of the wealth rule: the tables above read it for 16 and leave
    // it at 0 for 17.
    for (uint8_t receiver : {1, 16, 17}) {
        r.receiver = receiver;
        const Frame rec = wire::Record(r);
        ExpectNoiseIgnored("record", rec, br::PlayerRecord(rec), DecodePlayerRecord, 13);
    }

    const Frame left = wire::PlayerLeft("gone");
    ExpectNoiseIgnored("left", left, br::PlayerLeft(left), DecodePlayerLeft, 14);
    const Frame notice = wire::Notice("\xCE\xC4 bye");
    ExpectNoiseIgnored("notice", notice, br::Notice(notice), DecodeServerNotice, 15);
    const Frame ready = wire::PlayerReady("acct");
    ExpectNoiseIgnored("ready", ready, br::PlayerReady(ready), DecodePlayerReady, 16);
}
