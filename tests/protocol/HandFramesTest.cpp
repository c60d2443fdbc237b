/*
 * Pins the bytes of the deal, play report, move and settlement frames. A sample is encoded,
 * checked at chosen offsets and decoded back; the offsets matter because a mistake made alike by
 * encoder and decoder would still pass the round trip. Card packs a card into four bytes: suit in
 * the low half of the first byte and the rank it is played as in the high half, then its own rank,
 * the wild marker and the id. Moves also go through a table of changed frames, as their decoder
 * checks the cards.
 */
#include "FrameCases.h"

#include "protocol/HandFrames.h"
#include "protocol/SettlementFrame.h"

using namespace protocol;
using frametest::Card;
using frametest::Set;
using frametest::SetLe32;

namespace {

Deal SampleDeal()
{
    Deal d;
    // Ranks run from 3 to 15 and start again at 3 for i = 13, suits go round the four bits, and
    // ids are 10..23. With 40 and 127 below, all sixteen ids differ.
    for (int i = 0; i < 14; ++i)
        d.Cards[static_cast<size_t>(i)] = Card(3 + i % 13, 1 << (i % 4), 10 + i);
    d.Cards[14] = Card(16, 1, 40);          // a joker
    d.Cards[15] = Card(9, 8, 127, true);    // a wild nine, the highest id
    d.BonusTask = 5;
    return d;
}

} // namespace

TEST(DealFrame, RoundTripAndOffsets)
{
    const Deal d = SampleDeal();
    const Frame f = EncodeDeal(d);
    EXPECT_EQ(f.command(), CmdDeal);
    EXPECT_EQ(f[116], 5);
    // Card 15 at 76..79: suit, rank, wild marker, id.
    EXPECT_EQ(std::vector<int>({f[76], f[77], f[78], f[79]}), std::vector<int>({8, 9, 1, 127}));
    // Cards start at 16 and take four bytes each, so card 14 starts at 72 and its rank is at 73.
    EXPECT_EQ(f[16 + 4 * 14 + 1], 16);
    EXPECT_EQ(DecodeDeal(f), d);
}

TEST(PlayReportFrame, RoundTripOfPlayPassAndOpening)
{
    PlayReport play;
    play.Seat = 2;
    play.NextSeat = 4;
    play.Type = 2;
    play.Cards = {Card(7, 4, 3), Card(11, 2, 9, true, 7)};   // a wild jack played as a seven
    const Frame f = EncodePlayReport(play);
    EXPECT_EQ(f.seat(), 2);
    EXPECT_EQ(f[11], 4);
    EXPECT_EQ(f.subCode(), 0);
    EXPECT_EQ(f[17], 2);
    EXPECT_EQ(f[18], 2);
    // The second card starts at 24. 0x72 is suit 2 with the 7 it is played as in the high half;
    // the byte after it keeps the jack's own rank, 11.
    EXPECT_EQ(std::vector<int>({f[24], f[25], f[26], f[27]}), std::vector<int>({0x72, 11, 1, 9}));
    EXPECT_EQ(DecodePlayReport(f), play);

    PlayReport opening;
    opening.Seat = 1;
    opening.NextSeat = 1;
    // No cards are set, so passed() is true for an opening as well; sub-code 1 is what marks the
    // new trick.
    opening.NewTrick = true;
    const Frame g = EncodePlayReport(opening);
    EXPECT_EQ(g.subCode(), 1);
    EXPECT_EQ(g[17], 0);
    const auto back = DecodePlayReport(g);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->passed());
    EXPECT_EQ(*back, opening);
}

namespace {

// A play of ids 1..n without wild cards (21 ids run into the wild area).
void moveIds(Frame& f, int n)
{
    f[16] = 0;
    f[17] = static_cast<uint8_t>(n);
    // The ids are all different and start at 1, so the number of cards is the only thing that can
    // get the frame refused. Ids start at 20 and the wild entries at 40, which leaves room for 20.
    for (int i = 0; i < n; ++i)
        f[20 + i] = static_cast<uint8_t>(1 + i);
}

} // namespace

TEST(MoveFrame, PassAndPlayBytes)
{
    // A Move is a pass by default; only the seat has to be set.
    Move pass;
    pass.Seat = 2;
    const Frame p = EncodeMove(pass);
    EXPECT_EQ(p.command(), CmdMove);
    EXPECT_EQ(p.seat(), 2);
    EXPECT_EQ(p.subCode(), MovePass);
    // A pass must leave the whole card area 0.
    for (int i = 16; i < FrameSize; ++i)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(DecodeMove(p), pass);

    // Two wild cards of other ranks played as a pair of tens.
    Move pair;
    pair.Seat = 4;
    pair.Pass = false;
    pair.Type = 2;
    pair.Ids = {33, 34};
    // A wild card is listed twice: its id among the played ids, and here the whole card with the
    // rank it is played as.
    pair.Wild = {Card(5, 1, 33, true, 10), Card(12, 8, 34, true, 10)};
    const Frame f = EncodeMove(pair);
    EXPECT_EQ(f.subCode(), MovePlay);
    // Offset 16 counts the wild cards, 17 all cards, 18 is the type, and the ids start at 20.
    EXPECT_EQ(std::vector<int>({f[16], f[17], f[18], f[19], f[20], f[21]}), std::vector<int>({2, 2, 2, 0, 33, 34}));
    // 0xA1 is rank 10 in the high half and suit 1 in the low half; the card's own rank, 5,
    // follows.
    EXPECT_EQ(std::vector<int>({f[40], f[41], f[42], f[43]}), std::vector<int>({0xA1, 5, 1, 33}));
    EXPECT_EQ(std::vector<int>({f[44], f[45], f[46], f[47]}), std::vector<int>({0xA8, 12, 1, 34}));
    EXPECT_EQ(DecodeMove(f), pair);
}

TEST(MoveFrame, AutomaticLeadCarriesTheHeldBytes)
{
    // This wild card names no rank to be played as. A single card may go out like that, while the
    // table in the next test shows a triple refused for it.
    const int32_t heldWild = Card(6, 4, 77, true);
    const Frame f = EncodeMove(MakeAutomaticLead(1, heldWild));
    EXPECT_EQ(std::vector<int>({f[15], f[16], f[17], f[18], f[20]}), std::vector<int>({2, 1, 1, 1, 77}));
    EXPECT_EQ(f.le32(40), static_cast<uint32_t>(heldWild));
    const auto m = DecodeMove(f);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Wild, std::vector<int32_t>({heldWild}));

    // A plain card travels by its id alone: the wild count and the first wild entry stay 0.
    const Frame plain = EncodeMove(MakeAutomaticLead(1, Card(13, 2, 5)));
    EXPECT_EQ(plain[16], 0);
    EXPECT_EQ(plain.le32(40), 0u);
    EXPECT_TRUE(DecodeMove(plain));
}

TEST(MoveFrame, Rejected)
{
    Move play;
    play.Seat = 1;
    play.Pass = false;
    play.Type = 5;
    play.Ids = {1, 2, 3};
    play.Wild = {Card(4, 2, 3, true, 9)};
    // The valid frame plays ids 1, 2, 3 at 20..22, with one wild entry at 40..43 holding 0x92, 4,
    // 1, 3. Setting 21 to 1 therefore repeats an id, and setting 43 to 9 names a card that is not
    // played. As a pass the frame is accepted with its card bytes still in it. Two wild entries
    // are fine as long as they name different played cards, as ids 3 and 2 do in the last case.
    frametest::ExpectVerdicts(EncodeMove(play), DecodeMove, {
        {"another command", Set(3, CmdPlayReport)},
        {"seat 0", Set(6, 0)},
        {"seat 8", Set(6, 8)},
        {"sub-code 0", Set(15, 0)},
        {"sub-code 3", Set(15, 3)},
        {"a pass", Set(15, MovePass), true},
        {"no cards", Set(17, 0)},
        {"21 cards", [](Frame& f) { moveIds(f, 21); }},
        {"20 cards", [](Frame& f) { moveIds(f, 20); }, true},
        {"more wild cards than cards", Set(16, 4)},
        {"type 0", Set(18, 0)},
        {"type 13", Set(18, 13)},
        {"id 128", Set(21, 128)},
        {"a repeated id", Set(21, 1)},
        {"a wild entry whose id is not played", Set(43, 9)},
        {"a wild entry of a plain card", Set(42, 0)},
        {"a wild entry naming no rank in a triple", Set(40, 0x02)},
        {"a wild entry naming rank 2", Set(40, 0x22)},
        {"a wild entry of rank 18", Set(41, 18)},
        {"one wild card named twice", [](Frame& f) { f[16] = 2; f.setLe32(44, f.le32(40)); }},
        {"two wild entries", [](Frame& f) { f[16] = 2; f.setLe32(44, static_cast<uint32_t>(Card(8, 1, 2, true, 9))); }, true},
    });
}

namespace {

Settlement SampleSettlement()
{
    Settlement s;
    // Four different bytes, so a wrong byte order shows. The long amount in the first row does the
    // same with eight.
    s.RoomMultiplier = 0x01020304;
    s.CoinRoom = true;
    s.RevealSeatA = 2;
    s.RevealSeatB = 4;
    s.RevealA = {Card(3, 1, 1), Card(17, 0, 2)};
    s.RevealB = {Card(14, 8, 3, true)};
    s.TaxPercent = 5;
    s.PigeonTaskMult = 2;
    s.CapAllowed = true;
    s.Rows = {
        {1, true, false, true, 300, 0x0102030405060708ull, 7},
        {2, false, true, false, 100, 90, 0},
        {4, false, false, false, 200, 180, 41},
    };
    return s;
}

} // namespace

TEST(SettlementFrame, RoundTripAndOffsets)
{
    const Settlement s = SampleSettlement();
    const Frame f = EncodeSettlement(s);
    EXPECT_EQ(f.command(), CmdSettlement);
    // The multiplier has its most significant byte first, but the row amounts below have their
    // lowest byte first.
    EXPECT_EQ(std::vector<int>({f[8], f[9], f[10], f[11]}), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(f.subCode(), 1);
    EXPECT_EQ(f[17], 3);
    // Block A starts at 16, so its second card has its rank at 21, and 24 would begin a third
    // card.
    EXPECT_EQ(f[21], 17);
    EXPECT_EQ(f[24], 0);   // A holds two cards
    // Block B starts at 80.
    EXPECT_EQ(f[81], 14);
    EXPECT_EQ(std::vector<int>({f[144], f[145], f[146], f[147], f[148], f[149]}), std::vector<int>({2, 4, 5, 1, 2, 4}));
    EXPECT_EQ(std::vector<int>({f[150], f[154], f[191], f[192]}), std::vector<int>({1, 1, 1, 0}));
    // The 300 is split into 44 at 195 and 1 at 196, as 1 * 256 + 44 = 300.
    EXPECT_EQ(f[195], 44);   // 300 = 0x12C
    EXPECT_EQ(f[196], 1);
    EXPECT_EQ(f[220], 8);
    EXPECT_EQ(f[227], 1);
    EXPECT_EQ(std::vector<int>({f[244], f[246], f[249], f[250]}), std::vector<int>({7, 41, 2, 1}));
    EXPECT_EQ(DecodeSettlement(f), s);

    // Two seats: two rows, block B and offset 145 unread.
    Settlement two = s;
    two.Rows.pop_back();
    two.RevealSeatB = 0;
    two.RevealB.clear();
    Frame g = EncodeSettlement(two);
    // Stray values in places a two-seat result does not use; equality with `two` shows they do not
    // get into it.
    g[145] = 9;
    g[80] = 0xEE;
    EXPECT_EQ(DecodeSettlement(g), two);
}
