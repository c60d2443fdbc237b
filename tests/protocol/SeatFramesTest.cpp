/*
 * Pins the frames that tell a client about the players at its table: the full player record, the
 * seat states that share command 16, and the left, ready and notice frames. Samples are encoded,
 * single bytes are changed and the frame is decoded again. Seat bytes and amounts are kept as they
 * were sent, and the record's methods work out the seat bits from them. In these tests a decoder
 * refuses a frame only for a wrong command or sub-code, so checking the values is left to the
 * caller.
 */
#include "FrameCases.h"

#include "protocol/PlayerRecordFrame.h"
#include "protocol/SeatFrames.h"

using namespace protocol;
using frametest::Set;
using frametest::SetLe32;

namespace {

// The counters and the wealth are repeated as a table in the test for negative values, so a change
// here has to be made there too.
PlayerRecord SampleRecord()
{
    PlayerRecord r;
    r.ReceiverSeatByte = 2;
    // The literal is split because "abc" are hex digits and would otherwise be read as part of
    // \xFD.
    r.Nickname = "\xD5\xC5\xC8\xFD" "abc";   // mixed GBK
    r.PortraitCode = "w10";
    r.Sex = 1;
    r.Location = "\xB1\xB1\xBE\xA9";
    r.Score = 1;
    r.Credit = 2;
    r.Coins = 60000;
    r.Value104 = 4;
    r.LevelTitle = "\xB5\xDA\xD2\xBB";
    r.Value128 = 5;
    r.Value136 = 6;
    r.Value144 = 0xFFFFFFFFFFFFFFFFull;
    r.Logins = 0x7FFFFFFF;
    r.Drops = 8;
    r.Wins = 9;
    r.Losses = 10;
    r.AccountId = std::string(16, 'q');   // full, no 0 byte
    r.Tag = "\xCD\xC5";
    r.Ready = true;
    r.DialectCode = 5;
    r.Value226 = 4;
    r.Wealth = 3;
    return r;
}

} // namespace

TEST(PlayerRecordFrame, RoundTripAndOffsets)
{
    const PlayerRecord r = SampleRecord();
    const Frame f = EncodePlayerRecord(r);
    EXPECT_EQ(f.command(), CmdPlayerInfo);
    EXPECT_EQ(f.seat(), 2);
    EXPECT_EQ(f[8], 0);
    EXPECT_EQ(f[16], 0xD5);
    EXPECT_EQ(f.text(48, 16), "w10");
    EXPECT_EQ(f[64], 1);
    EXPECT_EQ(f[72], 0xB1);
    // Coins have their low byte first: 60000 is 0xEA60, so 96 holds 0x60 and 97 holds 0xEA.
    EXPECT_EQ(f[96] | f[97] << 8, 60000);
    EXPECT_EQ(f[112], 0xB5);
    EXPECT_EQ(f[151], 0xFF);
    // Logins take 152..155 with the low byte first, so this is their highest byte.
    EXPECT_EQ(f[155], 0x7F);
    EXPECT_EQ(f[164], 10);
    EXPECT_EQ(f[168], 'q');
    // The id fills 168..183 and the tag follows at once, so reading has to stop by length, not at
    // a 0.
    EXPECT_EQ(f[183], 'q');
    EXPECT_EQ(f[184], 0xCD);
    EXPECT_EQ(f[208], 1);
    // The dialect code lies in 214..217, highest byte first, unlike the counters.
    EXPECT_EQ(std::vector<int>({f[210], f[214], f[217]}), std::vector<int>({0, 0, 5}));
    EXPECT_EQ(f[226], 4);
    EXPECT_EQ(f[234], 3);

    const auto back = DecodePlayerRecord(f);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);
    // The receiver's seat comes from offset 6, the seat of the player described from offset 226.
    EXPECT_EQ(back->receiverSeatBit(), 2);
    EXPECT_EQ(back->seatBit(), 4);
    EXPECT_TRUE(back->wealthCounts());
}

TEST(PlayerRecordFrame, TextsEndWhereTheFieldSays)
{
    Frame f = EncodePlayerRecord(SampleRecord());
    // All 32 bytes of the nickname are filled, so no 0 byte ends it.
    for (int i = 16; i < 48; ++i)
        f[i] = 'n';
    // If this byte took a partner, it would be the first byte of the portrait code at 48.
    f[47] = 0xB0;   // a lead byte in the last place stays alone
    f[76] = 'x';    // a pair whose second byte is 0 is no character; the text goes on
    f[77] = 0;
    f[78] = 0xB1;
    f[79] = 0xB1;
    const auto r = DecodePlayerRecord(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Nickname, std::string(31, 'n') + "\xB0");
    // The location is read two bytes at a time from 72: two characters, then "?" for the pair at
    // 76, then one more character. The reading ends at the 0 pair from 80.
    EXPECT_EQ(r->Location, "\xB1\xB1\xBE\xA9?\xB1\xB1");
    EXPECT_EQ(r->AccountId.size(), 16u);
    // A pair whose first byte is 0 ends it.
    f[76] = 0;
    f[77] = 'x';
    EXPECT_EQ(DecodePlayerRecord(f)->Location, "\xB1\xB1\xBE\xA9");
    // In the nickname a lead byte joins a 0 after it, and the text goes on.
    f[20] = 0xB0;
    f[21] = 0;
    // Four letters at 16..19, "?" for the pair at 20, 25 letters at 22..46 and the lone lead byte
    // at 47.
    EXPECT_EQ(DecodePlayerRecord(f)->Nickname, "nnnn?" + std::string(25, 'n') + "\xB0");
}

TEST(PlayerRecordFrame, VoiceCode)
{
    PlayerRecord r = SampleRecord();
    // Below 1000 the code is the dialect number padded to four digits, with 0 giving the same text
    // as 10.
    const std::vector<std::pair<uint32_t, std::string>> cases = {
        {0, "0010"}, {10, "0010"}, {5, "0005"}, {999, "0999"}};
    for (const auto& [dialect, code] : cases) {
        r.DialectCode = dialect;
        EXPECT_EQ(VoiceCodeOf(r), code) << dialect;
    }
    // From 1000 on the text of 210..217 stands, its last four bytes the dialect.
    Frame f = EncodePlayerRecord(r);
    const char text[] = "ab12\x00\x00\x03\xE8";
    // 210..213 get "ab12" and 214..217 get 0x000003E8, which is 1000.
    for (int i = 0; i < 8; ++i)
        f[210 + i] = static_cast<uint8_t>(text[i]);
    const auto back = DecodePlayerRecord(f);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->DialectCode, 1000u);
    EXPECT_EQ(VoiceCodeOf(*back), "ab12");
    // The text at 210..213 has to survive a second encoding, since it cannot be worked out from
    // the number 1000.
    EXPECT_EQ(DecodePlayerRecord(EncodePlayerRecord(*back)), back);
}

TEST(PlayerRecordFrame, SeatBytesAreTakenAsSent)
{
    // Both seat bits are the low four bits of their byte: 0x11 gives receiver 1 and 0x24 gives
    // player 4. Values that name no single seat, such as 0 and 3, are passed on and not refused.
    struct Case { const char* what; int at; uint8_t value; uint8_t receiver, player; bool wealth; } cases[] = {
        {"receiver byte 0", 6, 0, 0, 4, true},
        {"receiver byte 8", 6, 8, 8, 4, true},
        {"receiver byte 16: the wealth counts", 6, 16, 0, 4, true},
        {"receiver byte 17: the wealth does not", 6, 0x11, 1, 4, false},
        {"player byte 0", 226, 0, 2, 0, true},
        {"player byte 3", 226, 3, 2, 3, true},
        {"player byte 0x24", 226, 0x24, 2, 4, true},
    };
    for (const Case& c : cases) {
        Frame f = EncodePlayerRecord(SampleRecord());
        f[c.at] = c.value;
        const auto r = DecodePlayerRecord(f);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->receiverSeatBit(), c.receiver) << c.what;
        EXPECT_EQ(r->seatBit(), c.player) << c.what;
        EXPECT_EQ(r->wealthCounts(), c.wealth) << c.what;
    }
    Frame two = EncodePlayerRecord(SampleRecord());
    two[8] = 1;
    EXPECT_TRUE(DecodePlayerRecord(two)->TwoSeats);   // bit 4 there is the caller's to map
    // The rest of the frame is still a good record; the command alone gets it refused.
    two[3] = CmdPlayerReady;
    EXPECT_FALSE(DecodePlayerRecord(two));
}

TEST(PlayerRecordFrame, ACounterOrWealthOf2To31ReadsNegative)
{
    // These are the highest bytes of the four counters and of the wealth. 0x80 there sets the sign
    // bit of the int32_t: 8 drops become 0x80000008, which is negative.
    const int at[] = {155, 159, 163, 167, 237};
    for (int i = 0; i < 5; ++i) {
        Frame f = EncodePlayerRecord(SampleRecord());
        f[at[i]] = 0x80;
        const auto r = DecodePlayerRecord(f);
        ASSERT_TRUE(r) << at[i];
        const int32_t got[] = {r->Logins, r->Drops, r->Wins, r->Losses, r->Wealth};
        const int32_t sample[] = {0x7FFFFFFF, 8, 9, 10, 3};
        // The other four fields must keep their sample values, which shows that each field reads
        // its own four bytes.
        for (int k = 0; k < 5; ++k) {
            if (k == i)
                EXPECT_LT(got[k], 0) << at[i];
            else
                EXPECT_EQ(got[k], sample[k]) << at[i] << " field " << k;
        }
        // The id starts at 168, right after the last counter byte that was changed.
        EXPECT_EQ(r->AccountId, std::string(16, 'q'));
    }
}

TEST(SeatStateFrames, RoundTripsAndSubCodes)
{
    EXPECT_EQ(SeatStateKindOf(0), SeatStateKind::WealthUpdate);
    EXPECT_EQ(SeatStateKindOf(1), SeatStateKind::LeftInPlay);
    EXPECT_EQ(SeatStateKindOf(2), SeatStateKind::Ignored);
    EXPECT_EQ(SeatStateKindOf(3), SeatStateKind::OutOfCoins);
    EXPECT_EQ(SeatStateKindOf(255), SeatStateKind::OutOfCoins);

    const Frame w = EncodeSeatWealthUpdate({0x7FFFFFFF});
    // The wealth takes 16..19, low byte first.
    EXPECT_EQ(std::vector<int>({w[3], w[15], w[16], w[19]}), std::vector<int>({16, 0, 0xFF, 0x7F}));
    EXPECT_EQ(DecodeSeatWealthUpdate(w), SeatWealthUpdate{0x7FFFFFFF});

    const Frame l = EncodeSeatLeftInPlay({4});
    EXPECT_EQ(std::vector<int>({l[3], l[6], l[15]}), std::vector<int>({16, 4, 1}));
    EXPECT_EQ(DecodeSeatLeftInPlay(l), SeatLeftInPlay{4});

    const SeatOutOfCoins o{9, 1, 5};
    const Frame c = EncodeSeatOutOfCoins(o);
    // The sub-code is part of the value: 9 is written and read back as 9, though it means the same
    // kind as 3.
    EXPECT_EQ(std::vector<int>({c[3], c[6], c[11], c[15]}), std::vector<int>({16, 1, 5, 9}));
    EXPECT_EQ(DecodeSeatOutOfCoins(c), o);

    // Each decoder takes only its own sub-code; 2 is nobody's.
    for (uint8_t sub : {0, 1, 2, 3}) {
        Frame f = c;
        f[15] = sub;
        f[16] = 0;
        EXPECT_EQ(DecodeSeatWealthUpdate(f).has_value(), sub == 0) << int(sub);
        EXPECT_EQ(DecodeSeatLeftInPlay(f).has_value(), sub == 1) << int(sub);
        EXPECT_EQ(DecodeSeatOutOfCoins(f).has_value(), sub == 3) << int(sub);
    }
}

TEST(SeatStateFrames, BytesAreTakenAsSent)
{
    Frame w = EncodeSeatWealthUpdate({100});
    w[19] = 0x80;
    EXPECT_LT(DecodeSeatWealthUpdate(w)->Wealth, 0);   // past 2^31: the handler's to refuse
    // Unlike the seat byte in the client's own ready and leave frames, this one is not checked, so
    // a caller must test it before using it as a seat.
    for (uint8_t seat : {0, 3, 8, 15, 0xFF}) {
        Frame l = EncodeSeatLeftInPlay({2});
        l[6] = seat;
        EXPECT_EQ(DecodeSeatLeftInPlay(l)->Seat, seat);
        Frame o = EncodeSeatOutOfCoins({3, 2, 2});
        o[6] = seat;
        o[11] = seat;
        EXPECT_EQ(DecodeSeatOutOfCoins(o), (SeatOutOfCoins{3, seat, seat}));
    }
    Frame other = EncodeSeatWealthUpdate({100});
    other[3] = CmdPlayerLeft;
    EXPECT_FALSE(DecodeSeatWealthUpdate(other));
}

TEST(DepartureFrames, RoundTripsAndTextLimits)
{
    const Frame l = EncodePlayerLeft({"leaver"});
    EXPECT_EQ(l.command(), CmdPlayerLeft);
    EXPECT_EQ(l.text(16, 16), "leaver");
    EXPECT_EQ(DecodePlayerLeft(l), PlayerLeft{"leaver"});

    // A full id of 16 bytes, and nothing from offset 32 on.
    Frame full = EncodePlayerLeft({std::string(16, 'i')});
    // The id field is 16..31. A full id has no 0 after it, so only the length keeps this byte out.
    full[32] = 'x';
    EXPECT_EQ(DecodePlayerLeft(full)->AccountId, std::string(16, 'i'));

    const Frame r = EncodePlayerReady({true, "acct"});
    EXPECT_EQ(std::vector<int>({r[3], r[15], r[16]}), std::vector<int>({23, 1, 'a'}));
    EXPECT_EQ(DecodePlayerReady(r), (PlayerReady{true, "acct"}));
    Frame notReady = r;
    // Only 1 has been seen above to mean ready; 2 still decodes, but as not ready.
    notReady[15] = 2;
    EXPECT_FALSE(DecodePlayerReady(notReady)->Ready);

    // The notice is read while below 216: a lead byte at 215 takes 216.
    Frame n = EncodeServerNotice({std::string(199, 'a') + "\xB0"});
    // The 199 letters fill 16..214 and the lead byte stands at 215. It takes its second byte from
    // 216, so the text has 201 bytes, and the "z" at 217 stays out.
    n[216] = 0xA1;
    n[217] = 'z';
    EXPECT_EQ(n.command(), CmdServerNotice);
    EXPECT_EQ(n[215], 0xB0);
    EXPECT_EQ(DecodeServerNotice(n)->Text, std::string(199, 'a') + "\xB0\xA1");
    // A longer text is cut to the field.
    EXPECT_EQ(DecodeServerNotice(EncodeServerNotice({std::string(300, 'b')}))->Text.size(), 200u);

    // The id in the frame stays valid; only the command changes, and that is enough to refuse it.
    for (uint8_t other : {CmdPlayerReady, CmdServerNotice}) {
        Frame f = l;
        f[3] = other;
        EXPECT_FALSE(DecodePlayerLeft(f));
    }
    Frame wrong = r;
    wrong[3] = CmdPlayerLeft;
    EXPECT_FALSE(DecodePlayerReady(wrong));
    EXPECT_FALSE(DecodeServerNotice(wrong));
}
