// The server's own frame writers against byte tables written out from the
// protocol's offset tables: every byte's value, which bytes the client
// reads, and what the client's decoders make of the frame.
#include "wire/Frames.h"

#include "protocol/ChatFrame.h"
#include "protocol/ConnectionFrames.h"
#include "protocol/HandFrames.h"
#include "protocol/PlayerRecordFrame.h"
#include "protocol/SeatFrames.h"
#include "protocol/SettlementFrame.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// The value is an int from 0 to 255, so bytes above 127 are written and compared without a sign.
struct Byte {
    int at;
    int value;
};
using Range = std::pair<int, int>;   // first and last offset, both included

// The client reads exactly the bytes in these ranges.
void ExpectReads(const wire::Frame& f, const std::vector<Range>& ranges, const std::string& what)
{
    // Starts all false, so a range left out of the list fails just as an extra one does. Ranges
    // may touch: {15, 15}, {16, 27} marks the same bytes as {15, 27}.
    std::array<bool, wire::FrameSize> want{};
    for (const Range& r : ranges)
        for (int i = r.first; i <= r.second; ++i)
            want[static_cast<size_t>(i)] = true;
    // EXPECT rather than ASSERT, so one run lists each offset that differs.
    for (int i = 0; i < wire::FrameSize; ++i)
        EXPECT_EQ(f.isRead(i), want[static_cast<size_t>(i)]) << what << ": offset " << i;
}

// Every byte listed holds its value; every other byte is 0.
void ExpectBytes(const wire::Frame& f, const std::vector<Byte>& bytes, const std::string& what)
{
    // Offsets that should hold 0 need no entry. If an offset is listed twice, the later value
    // wins.
    std::array<int, wire::FrameSize> want{};
    for (const Byte& b : bytes)
        want[static_cast<size_t>(b.at)] = b.value;
    // Compared as int so that a failure prints numbers, not characters.
    for (int i = 0; i < wire::FrameSize; ++i)
        EXPECT_EQ(int(f[i]), want[static_cast<size_t>(i)]) << what << ": offset " << i;
}

// Carries over the bytes alone. The read marks stay behind, so the client's decoders judge the
// frame by its contents, as they would one from the socket.
protocol::Frame Client(const wire::Frame& f)
{
    protocol::Frame c;
    c.bytes = f.bytes;
    return c;
}

void PutText(std::vector<Byte>& out, int at, const std::string& s)
{
    // The cast matters for the double-byte texts: where char is signed, \xBC would otherwise be
    // listed as -68 instead of 188. No end byte is added, since unlisted offsets are expected to
    // be 0 already.
    for (size_t i = 0; i < s.size(); ++i)
        out.push_back({at + static_cast<int>(i), static_cast<uint8_t>(s[i])});
}

} // namespace

// Each answer is checked twice, for its values and for its read marks, because a byte can be
// written without being read and read while it is 0.
TEST(WireFrames, LoginAndReconnectAnswers)
{
    wire::Frame ok = wire::LoginAnswer(1, "http://ad/x");
    // stamp() fills the session bytes at 260 and 261. Frames below that are not stamped hold 0
    // there, yet most still mark the two as read.
    ok.stamp(0x11, 0x22);
    ExpectBytes(ok, {{3, 18}, {15, 1}, {16, 'h'}, {17, 't'}, {18, 't'}, {19, 'p'}, {20, ':'}, {21, '/'}, {22, '/'},
                     {23, 'a'}, {24, 'd'}, {25, '/'}, {26, 'x'}, {260, 0x11}, {261, 0x22}},
                "18/1");
    // The address has 11 characters, at 16 to 26, and the reader also takes the 0 at 27 that ends
    // it.
    ExpectReads(ok, {{3, 3}, {15, 15}, {16, 27}, {260, 261}}, "18/1");
    EXPECT_EQ(protocol::DecodeLoginAnswer(Client(ok)), (protocol::LoginAnswer{1, "http://ad/x"}));

    // A full address has no end byte: 116 is not read.
    const wire::Frame full = wire::LoginAnswer(1, std::string(100, 'u'));
    ExpectReads(full, {{3, 3}, {15, 15}, {16, 115}, {260, 261}}, "18/1 full");

    // A refusal's address field is not read.
    const wire::Frame refused = wire::LoginAnswer(2, "http://ad/x");
    // The address handed in is not written either: 16 onwards stays 0.
    ExpectBytes(refused, {{3, 18}, {15, 2}}, "18/2");
    ExpectReads(refused, {{3, 3}, {15, 15}, {260, 261}}, "18/2");

    // 29 reads its sub-code alone, not even the session bytes.
    wire::Frame granted = wire::ReconnectAnswer(true);
    granted.stamp(0x11, 0x22);
    // The stamp is written here as in other frames; only the read marks leave 260 and 261 out.
    ExpectBytes(granted, {{3, 29}, {15, 1}, {260, 0x11}, {261, 0x22}}, "29/1");
    ExpectReads(granted, {{3, 3}, {15, 15}}, "29/1");
    EXPECT_EQ(protocol::DecodeReconnectAnswer(Client(granted)), (protocol::ReconnectAnswer{true}));
    ExpectBytes(wire::ReconnectAnswer(false), {{3, 29}}, "29/0");

    // The keep-alive echo has no handler: only the session bytes are stored.
    const wire::Frame echo = wire::KeepAliveEcho(2);
    ExpectBytes(echo, {{3, 24}, {6, 2}}, "24");
    ExpectReads(echo, {{3, 3}, {260, 261}}, "24");
}

// The sample values differ from field to field and, in the wider numbers, from byte to byte, so a
// swapped field or a wrong byte order shows up at a definite offset.
TEST(WireFrames, PlayerRecord)
{
    wire::Record r;
    r.receiverByte = 2;
    r.nickname = "\xBC\xD7" "b";   // 甲b
    r.portrait = "w3";
    r.sex = 0;
    r.location = "\xB1\xB1\xBE\xA9";   // 北京
    r.score = 0x0102;
    r.credit = 7;
    // Needs more than 32 bits: 20000 is 0x4E20, giving 0x20 at 96 and 0x4E at 97, and the part
    // above 32 bits puts a 1 at 100.
    r.coins = 0x0100000000ull + 20000;
    r.levelTitle = "\xD0\xC2\xCA\xD6";   // 新手
    r.logins = 3;
    r.drops = 1;
    // Low byte first: 4, 3, 2, 1 at 160 to 163.
    r.wins = 0x01020304;
    r.losses = 5;
    r.account = "user01";
    r.tag = "\xB1\xB1";
    r.ready = true;
    // Stored high byte first, unlike the counts: the 27 lands at 217, the last of the four bytes
    // from 214.
    r.dialect = 27;
    r.seatBit = 4;
    // 300 is 0x012C, so 0x2C at 234 and 1 at 235.
    r.wealth = 300;
    const wire::Frame f = wire::PlayerRecord(r);
    std::vector<Byte> want = {{3, 20}, {6, 2}, {16, 0xBC}, {17, 0xD7}, {18, 'b'}, {48, 'w'}, {49, '3'},
                              {72, 0xB1}, {73, 0xB1}, {74, 0xBE}, {75, 0xA9}, {80, 0x02}, {81, 0x01}, {88, 7},
                              {96, 0x20}, {97, 0x4E}, {100, 1}, {112, 0xD0}, {113, 0xC2}, {114, 0xCA},
                              {115, 0xD6}, {152, 3}, {156, 1}, {160, 4}, {161, 3}, {162, 2}, {163, 1},
                              {164, 5}, {184, 0xB1}, {185, 0xB1}, {208, 1}, {217, 27}, {226, 4},
                              {234, 0x2C}, {235, 1}};
    // Six characters at 168 to 173; the read range below runs to 174 for the end byte.
    PutText(want, 168, "user01");
    ExpectBytes(f, want, "20");
    // 8 is read even as 0 (three seats); texts up to their ends; the voice
    // code's text ends at once, its last four bytes are the dialect.
    ExpectReads(f, {{3, 3}, {6, 6}, {8, 8}, {16, 19}, {48, 50}, {64, 64}, {72, 77}, {80, 111}, {112, 117},
                    {128, 167}, {168, 174}, {184, 187}, {208, 208}, {210, 210}, {214, 217}, {226, 237},
                    {260, 261}},
                "20");

    const auto d = protocol::DecodePlayerRecord(Client(f));
    // ASSERT stops the test here if decoding fails, before the empty result is dereferenced.
    ASSERT_TRUE(d);
    // The receiver's bit (offset 6) and the bit of the seat described (offset 226) differ on
    // purpose in the sample, so mixing them up fails one of these two checks.
    EXPECT_EQ(d->receiverSeatBit(), 2);
    EXPECT_EQ(d->seatBit(), 4);
    EXPECT_EQ(d->Nickname, r.nickname);
    EXPECT_EQ(d->Coins, r.coins);
    EXPECT_EQ(d->LevelTitle, r.levelTitle);
    EXPECT_EQ(d->Wins, 0x01020304);
    EXPECT_EQ(d->AccountId, "user01");
    EXPECT_TRUE(d->Ready);
    // The number is shown as four digits with leading zeros.
    EXPECT_EQ(protocol::VoiceCodeOf(*d), "0027");
    EXPECT_EQ(d->Wealth, 300);

    // Full fields have no end byte; two seats put 1 at 8.
    r.twoSeats = true;
    r.nickname = std::string(32, 'n');
    r.account = std::string(16, 'a');
    // A full title takes 112 to 127 and so closes the gap between its neighbours: the ranges 80 to
    // 111, 112 to 117 and 128 to 167 above become one run from 80 to 167.
    r.levelTitle = std::string(16, '\xB1');
    const wire::Frame full = wire::PlayerRecord(r);
    EXPECT_EQ(full[8], 1);
    ExpectReads(full, {{3, 3}, {6, 6}, {8, 8}, {16, 47}, {48, 50}, {64, 64}, {72, 77}, {80, 167}, {168, 183},
                       {184, 187}, {208, 208}, {210, 210}, {214, 217}, {226, 237}, {260, 261}},
                "20 full");
}

TEST(WireFrames, ReadyLeftAndNotice)
{
    const wire::Frame ready = wire::PlayerReady("p1");
    ExpectBytes(ready, {{3, 23}, {15, 1}, {16, 'p'}, {17, '1'}}, "23");
    // 15 is read here as the ready flag, followed by the name and its end byte at 18. The leaving
    // frame below has its name at the same place but does not read 15.
    ExpectReads(ready, {{3, 3}, {15, 18}, {260, 261}}, "23");
    EXPECT_EQ(protocol::DecodePlayerReady(Client(ready)), (protocol::PlayerReady{true, "p1"}));

    const wire::Frame left = wire::PlayerLeft("abc");
    ExpectBytes(left, {{3, 21}, {16, 'a'}, {17, 'b'}, {18, 'c'}}, "21");
    ExpectReads(left, {{3, 3}, {16, 19}, {260, 261}}, "21");
    EXPECT_EQ(protocol::DecodePlayerLeft(Client(left)), (protocol::PlayerLeft{"abc"}));

    const wire::Frame notice = wire::ServerNotice("a\xD6\xD0");   // a中
    ExpectBytes(notice, {{3, 22}, {16, 'a'}, {17, 0xD6}, {18, 0xD0}}, "22");
    ExpectReads(notice, {{3, 3}, {16, 19}, {260, 261}}, "22");

    // 199 single bytes and a pair: the pair starts at 215 and ends at 216,
    // as the client reads it.
    const std::string straddling = std::string(199, 'a') + "\xD6\xD0";
    const wire::Frame wide = wire::ServerNotice(straddling);
    // The text field is 200 bytes, 16 to 215. The limit applies to where a character starts, so a
    // pair whose first byte is the last of the field still takes one byte beyond it.
    EXPECT_EQ(wide[215], 0xD6);
    EXPECT_EQ(wide[216], 0xD0);
    ExpectReads(wide, {{3, 3}, {16, 216}, {260, 261}}, "22 straddling");
    // 200 single bytes fill the field; a pair after them does not fit.
    const wire::Frame fullNotice = wire::ServerNotice(std::string(200, 'a') + "\xD6\xD0");
    EXPECT_EQ(fullNotice[215], 'a');
    // The pair is dropped whole, and with the field full there is no end byte to read at 216
    // either.
    EXPECT_EQ(fullNotice[216], 0);
    ExpectReads(fullNotice, {{3, 3}, {16, 215}, {260, 261}}, "22 full");
}

TEST(WireFrames, Deal)
{
    std::array<uint32_t, 16> cards{};
    // A card code holds the id in its top byte, then the wild mark, the rank and the suit. The
    // ranks run from 3 to 13 for ids 0 to 10 and start again at 3 for id 11.
    for (uint32_t i = 0; i < 16; ++i)
        cards[i] = (i << 24) | ((3 + i % 11) << 8) | 2;   // clubs, ranks 3.., ids 0..15
    // Replaces the last card of the loop, so that one slot has a nonzero wild mark.
    cards[15] = (15u << 24) | (1u << 16) | (15u << 8) | 8;   // the wild two of spades
    const wire::Frame f = wire::Deal(cards, 4);
    // Card n starts at 16 + 4 * n, low byte first: suit, rank, wild mark, id. Card 15 therefore
    // fills 76 to 79.
    std::vector<Byte> want = {{3, 1}, {116, 4}, {16 + 60, 8}, {17 + 60, 15}, {18 + 60, 1}, {19 + 60, 15}};
    // The third byte of each slot is not listed, which makes ExpectBytes require a 0 there: plain
    // cards carry no wild mark.
    for (int i = 0; i < 15; ++i) {
        want.push_back({16 + 4 * i, 2});
        want.push_back({17 + 4 * i, 3 + i % 11});
        want.push_back({19 + 4 * i, i});
    }
    ExpectBytes(f, want, "1");
    // The sixteen cards end at 79; nothing from there to the bonus task at 116 is read.
    ExpectReads(f, {{3, 3}, {16, 79}, {116, 116}, {260, 261}}, "1");
    const auto d = protocol::DecodeDeal(Client(f));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->BonusTask, 4);
    EXPECT_EQ(static_cast<uint32_t>(d->Cards[15]), cards[15]);
}

TEST(WireFrames, PlayReports)
{
    // Keeps a frame next to its expected bytes and ranges; the checks after the loop pick single
    // cases by index, so their order matters.
    struct Case {
        const char* what;
        wire::Frame f;
        std::vector<Byte> bytes;
        std::vector<Range> reads;
    };
    // A wild two standing for a seven, and a plain seven of hearts.
    const uint32_t wildSeven = (9u << 24) | (1u << 16) | (15u << 8) | 0x78;
    const uint32_t seven = (4u << 24) | (7u << 8) | 4;
    const Case cases[] = {
        {"opening", wire::PlayReport(2, 2, true, 0, {}), {{3, 6}, {6, 2}, {11, 2}, {15, 1}},
         {{3, 3}, {6, 6}, {11, 11}, {15, 15}, {17, 17}, {260, 261}}},
        {"pass", wire::PlayReport(4, 1, false, 0, {}), {{3, 6}, {6, 4}, {11, 1}},
         {{3, 3}, {6, 6}, {11, 11}, {15, 15}, {17, 17}, {260, 261}}},
        {"pair",
         wire::PlayReport(1, 2, false, 2, {seven, wildSeven}),
         {{3, 6}, {6, 1}, {11, 2}, {17, 2}, {18, 2}, {20, 4}, {21, 7}, {23, 4}, {24, 0x78}, {25, 15}, {26, 1},
          {27, 9}},
         {{3, 3}, {6, 6}, {11, 11}, {15, 15}, {17, 18}, {20, 27}, {260, 261}}},
        {"last card, no next seat", wire::PlayReport(4, 0, false, 1, {seven}),
         {{3, 6}, {6, 4}, {17, 1}, {18, 1}, {20, 4}, {21, 7}, {23, 4}},
         {{3, 3}, {6, 6}, {11, 11}, {15, 15}, {17, 18}, {20, 23}, {260, 261}}},
    };
    // A 0 at 17 ends the reading there, as in the opening and the pass. Otherwise 18 is read too,
    // and each card adds four bytes from 20: one card reaches 23, two reach 27.
    for (const Case& c : cases) {
        ExpectBytes(c.f, c.bytes, c.what);
        ExpectReads(c.f, c.reads, c.what);
    }
    const auto pair = protocol::DecodePlayReport(Client(cases[2].f));
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Seat, 1);
    EXPECT_EQ(pair->NextSeat, 2);
    EXPECT_EQ(pair->Type, 2);
    // The order is compared as well: the cards come back as they were given to the writer.
    EXPECT_EQ(pair->Cards, (std::vector<int32_t>{int32_t(seven), int32_t(wildSeven)}));
    const auto opening = protocol::DecodePlayReport(Client(cases[0].f));
    ASSERT_TRUE(opening);
    EXPECT_TRUE(opening->NewTrick);
    // An opening report carries no cards, so the decoder calls it passed as well as a new trick.
    EXPECT_TRUE(opening->passed());
}

TEST(WireFrames, Settlements)
{
    const uint32_t three = (20u << 24) | (3u << 8) | 1;    // three of diamonds, id 20
    const uint32_t king = (21u << 24) | (13u << 8) | 8;    // king of spades, id 21
    const uint32_t joker = (22u << 24) | (17u << 8) | 1;   // red joker, id 22
    wire::Settlement s;
    // Written high byte first: 1 at 10 and 2 at 11, the last two of the four bytes from 8.
    s.roomMultiplier = 0x0102;
    s.roomType = 1;
    s.revealA = 2;
    s.cardsA = {three, king};
    s.revealB = 4;
    s.cardsB = {joker};
    s.taxPercent = 5;
    s.pigeon = 2;
    s.cap = true;
    // The three rows differ in each numeric column, and each of the three flags is set in just one
    // row, so a value written to the wrong row is noticed.
    s.rows = {{1, true, 3, 30, false, false, 3}, {2, false, 2, 20, true, false, 0}, {4, false, 1, 10, false, true, 41}};
    s.receiverBit = 1;
    const wire::Frame f = wire::SettlementFrame(s);
    // The rows are stored by column, not one after another. The seat bits stand side by side at
    // 147, 148 and 149, while the coin changes 30, 20 and 10 stand eight bytes apart at 220, 228
    // and 236.
    ExpectBytes(f, {{3, 9},     {10, 0x01}, {11, 0x02}, {15, 1},    {16, 1},    {17, 3},    {19, 20},
                    {20, 8},    {21, 13},   {23, 21},   {80, 1},    {81, 17},   {83, 22},   {144, 2},
                    {145, 4},   {146, 5},   {147, 1},   {148, 2},   {149, 4},   {151, 1},   {155, 1},
                    {191, 1},   {195, 3},   {203, 2},   {211, 1},   {220, 30},  {228, 20},  {236, 10},
                    {244, 3},   {246, 41},  {249, 2},   {250, 1}},
                "9");
    // Each revealed block only as far as that seat's cards; rows 0..2.
    ExpectReads(f, {{3, 3}, {8, 11}, {15, 15}, {16, 23}, {80, 83}, {144, 155}, {191, 193}, {195, 218},
                    {220, 246}, {249, 250}, {260, 261}},
                "9");
    const auto d = protocol::DecodeSettlement(Client(f));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->RoomMultiplier, 0x0102);
    EXPECT_EQ(d->RevealA, (std::vector<int32_t>{int32_t(three), int32_t(king)}));
    EXPECT_EQ(d->RevealB, (std::vector<int32_t>{int32_t(joker)}));
    // Stops before the rows are indexed if the count is wrong.
    ASSERT_EQ(d->Rows.size(), 3u);
    // The amount has no sign of its own; its direction is the separate Positive flag, so this row
    // holds 20 and false.
    EXPECT_EQ(d->Rows[1].CoinChange, 20u);
    EXPECT_FALSE(d->Rows[1].Positive);
    EXPECT_EQ(d->Rows[0].Level, 3);
    EXPECT_EQ(d->TaxPercent, 5);
    EXPECT_EQ(d->PigeonTaskMult, 2);
    EXPECT_TRUE(d->CapAllowed);

    // The receiver's own block is not read; at two seats neither the
    // second block, 145 nor a third row.
    s.receiverBit = 2;
    ExpectReads(wire::SettlementFrame(s), {{3, 3}, {8, 11}, {15, 15}, {80, 83}, {144, 155}, {191, 193},
                                           {195, 218}, {220, 246}, {249, 250}, {260, 261}},
                "9 own block");
    // Turns the sample into a two-seat game: the third row and the second revealed hand go, and
    // the receiver is again a seat with no revealed cards.
    s.rows.pop_back();
    s.revealB = 0;
    s.cardsB.clear();
    s.receiverBit = 1;
    s.roomType = 2;
    const wire::Frame two = wire::SettlementFrame(s);
    EXPECT_EQ(two[15], 2);
    // Each column now ends after its second cell: 147 to 148, 150 to 151, 153 to 154, and 195 to
    // 210 for two cells of eight bytes.
    ExpectReads(two, {{3, 3}, {8, 11}, {15, 15}, {16, 23}, {144, 144}, {146, 148}, {150, 151}, {153, 154},
                      {191, 192}, {195, 210}, {220, 235}, {244, 245}, {249, 250}, {260, 261}},
                "9 two seats");
}

// These frames share command 16 and are told apart by the sub-code at 15.
TEST(WireFrames, SeatStates)
{
    const wire::Frame wealth = wire::WealthUpdate(0x01020304);
    ExpectBytes(wealth, {{3, 16}, {16, 4}, {17, 3}, {18, 2}, {19, 1}}, "16/0");
    // Sub-code 0 leaves no trace among the bytes, but 15 is still read, since it selects the
    // meaning of the rest.
    ExpectReads(wealth, {{3, 3}, {15, 19}, {260, 261}}, "16/0");
    EXPECT_EQ(protocol::DecodeSeatWealthUpdate(Client(wealth)), (protocol::SeatWealthUpdate{0x01020304}));

    const wire::Frame left = wire::SeatLeftInPlay(4);
    ExpectBytes(left, {{3, 16}, {6, 4}, {15, 1}}, "16/1");
    ExpectReads(left, {{3, 3}, {6, 6}, {15, 15}, {260, 261}}, "16/1");
    EXPECT_EQ(protocol::DecodeSeatLeftInPlay(Client(left)), (protocol::SeatLeftInPlay{4}));

    const wire::Frame coins = wire::OutOfCoins(3, 2, 6);
    ExpectBytes(coins, {{3, 16}, {6, 2}, {11, 6}, {15, 3}}, "16/3");
    ExpectReads(coins, {{3, 3}, {6, 6}, {11, 11}, {15, 15}, {260, 261}}, "16/3");
    EXPECT_EQ(protocol::DecodeSeatOutOfCoins(Client(coins)), (protocol::SeatOutOfCoins{3, 2, 6}));
    // Large values pass through as whole bytes: 0xF1 is not cut down to its lower four bits.
    ExpectBytes(wire::OutOfCoins(200, 1, 0xF1), {{3, 16}, {6, 1}, {11, 0xF1}, {15, 200}}, "16/200");
}

TEST(WireFrames, ChatFrames)
{
    const wire::Frame system = wire::SystemText("hi");
    ExpectBytes(system, {{3, 19}, {16, 'h'}, {17, 'i'}}, "19 system");
    // With 0 at 6 there is no sender, and 9 and 11 are not read as they are for a relayed line.
    ExpectReads(system, {{3, 3}, {6, 6}, {16, 18}, {236, 239}, {260, 261}}, "19 system");
    const auto m = protocol::DecodeChatMessage(Client(system));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Kind, protocol::ChatKind::SystemText);
    EXPECT_EQ(m->Text, "hi");

    // A client's public line 甲说道： ab, relayed with the sender's bit.
    std::array<uint8_t, wire::FrameSize> sent{};
    sent[3] = 19;
    sent[6] = 1;
    const uint8_t line[] = {0xbc, 0xd7, 0xcb, 0xb5, 0xb5, 0xc0, 0xa3, 0xba, 0x20, 0x61, 0x62};
    std::copy(std::begin(line), std::end(line), sent.begin() + 16);
    sent[260] = 9;
    // The relay takes the client's frame and replaces the sender's bit: 6 goes from 1 to 2, while
    // the 9 at 260 travels on unchanged.
    const wire::Frame pub = wire::ChatRelay(sent, 2);
    std::vector<Byte> want = {{3, 19}, {6, 2}, {260, 9}};
    for (int i = 0; i < 11; ++i)
        want.push_back({16 + i, line[i]});
    ExpectBytes(pub, want, "19 public");
    // Eleven bytes of text at 16 to 26, then the end byte at 27.
    ExpectReads(pub, {{3, 3}, {6, 6}, {9, 9}, {11, 11}, {16, 27}, {236, 239}, {260, 261}}, "19 public");

    // A phrase of list 2: its mark at 13 travels on, unread; its number is read.
    sent[9] = 2;
    sent[13] = 97;
    sent[15] = 3;
    sent[11] = 4;
    const wire::Frame phrase = wire::ChatRelay(sent, 2);
    EXPECT_EQ(phrase[13], 97);
    // Compared with the public line, only 15 is added to what is read.
    ExpectReads(phrase, {{3, 3}, {6, 6}, {9, 9}, {11, 11}, {15, 15}, {16, 27}, {236, 239}, {260, 261}},
                "19 phrase");

    // The voice-code notice: tag 2 at 16 is not read, the code at 17..20 is.
    std::array<uint8_t, wire::FrameSize> notice{};
    notice[3] = 19;
    notice[6] = 4;
    notice[16] = 2;
    notice[20] = 10;
    notice[238] = 9;
    notice[239] = 1;
    const wire::Frame voice = wire::ChatRelay(notice, 4);
    ExpectBytes(voice, {{3, 19}, {6, 4}, {16, 2}, {20, 10}, {238, 9}, {239, 1}}, "19 notice");
    ExpectReads(voice, {{3, 3}, {6, 6}, {17, 20}, {236, 239}, {260, 261}}, "19 notice");
    const auto n = protocol::DecodeChatMessage(Client(voice));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Kind, protocol::ChatKind::VoiceNotice);
    // The four bytes from 17 are taken high byte first, so 0, 0, 0, 10 gives 10.
    EXPECT_EQ(n->DialectCode, 10u);
}

TEST(WireFrames, NoiseFillsOnlyWhatIsNotRead)
{
    wire::Noise noise(5);
    const wire::Frame clean = wire::PlayReport(1, 2, false, 1, {(4u << 24) | (7u << 8) | 4});
    // The copy takes the read marks along, which is how fillUnread() knows what to leave alone.
    wire::Frame noisy = clean;
    noisy.fillUnread(noise);
    int changed = 0;
    for (int i = 0; i < wire::FrameSize; ++i) {
        if (clean.isRead(i))
            EXPECT_EQ(noisy[i], clean[i]) << i;
        else
            changed += noisy[i] != clean[i];
    }
    // The 260 bytes not read drawn at random: nearly all of them differ from 0.
    EXPECT_GT(changed, 240);
    // The same seed gives the same bytes.
    wire::Frame again = clean;
    // A fresh generator is needed: the first one has already moved on by the bytes it drew.
    wire::Noise same(5);
    again.fillUnread(same);
    EXPECT_EQ(again.bytes, noisy.bytes);
}
