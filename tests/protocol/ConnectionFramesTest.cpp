/*
 * Checks the frames that open and keep a connection: login, reconnect, their answers, and the
 * client's keep-alive, ready and leave frames. Each is encoded, compared at fixed offsets and
 * decoded back to the same value. Decoders return an empty optional for a frame that is not
 * theirs, so the tests also hand frames to the wrong decoder. The request encoders return an
 * optional too, as a text may be too long for its field.
 */
#include "FrameCases.h"

#include "protocol/ConnectionFrames.h"
#include "protocol/LoginFrame.h"

using namespace protocol;
using frametest::Set;

TEST(LoginFrames, RequestsAreTheLoginFrameFunctionsBytes)
{
    const LoginRequest login{"player7", "secret", 10};
    const auto f = EncodeLoginRequest(login);
    ASSERT_TRUE(f);
    Frame built = *BuildLoginPacket("player7", "secret");
    WriteDialectCode(built, 10);
    EXPECT_EQ(*f, built);
    EXPECT_EQ(DecodeLoginRequest(*f), login);

    const ReconnectRequest again{login, {0x12, 0x34}};
    const auto r = EncodeReconnectRequest(again);
    ASSERT_TRUE(r);
    // This changes `built` in place, so the login comparison above has to come first. A reconnect
    // is the login frame with another command and two session bytes.
    MakeReconnect(built, 0x12, 0x34);
    EXPECT_EQ(*r, built);
    EXPECT_EQ(DecodeReconnectRequest(*r), again);
    EXPECT_FALSE(DecodeLoginRequest(*r));
    EXPECT_FALSE(DecodeReconnectRequest(*f));

    // What does not fit is not built.
    EXPECT_FALSE(EncodeLoginRequest({std::string(17, 'a'), "k", 0}));
    // The key holds 228 bytes at most, so 229 is refused in a reconnect as in a login.
    EXPECT_FALSE(EncodeReconnectRequest({{"a", std::string(229, 'k'), 0}, {}}));
}

TEST(LoginFrames, RequestLimits)
{
    // A full id and a full key read whole; stale session bytes are not read.
    Frame f = *EncodeLoginRequest({std::string(16, 'i'), std::string(228, 'k'), 0});
    // The key fills 32..259 with no 0 byte after it, so only the field's length can stop the
    // reading before these two bytes.
    f[260] = 'z';
    f[261] = 'z';
    const auto r = DecodeLoginRequest(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->AccountId, std::string(16, 'i'));
    EXPECT_EQ(r->LoginKey, std::string(228, 'k'));

    // Bytes above ASCII are refused in both texts. Clearing offset 16 makes the id empty, which
    // the decoder accepts.
    frametest::ExpectVerdicts(f, DecodeLoginRequest, {
        {"a double-byte id", Set(17, 0xB0)},
        {"a double-byte key", Set(40, 0xC1)},
        {"an empty id", Set(16, 0), true},
        {"a dialect code", Set(11, 10), true},
    });
}

TEST(LoginFrames, Answers)
{
    const LoginAnswer ok{LoginAccepted, "http://x/ad"};
    const Frame a = EncodeLoginAnswer(ok);
    // The result stands at 15 and the address starts at 16.
    EXPECT_EQ(std::vector<int>({a[3], a[15], a[16]}), std::vector<int>({18, 1, 'h'}));
    EXPECT_EQ(DecodeLoginAnswer(a), ok);
    EXPECT_TRUE(DecodeLoginAnswer(a)->accepted());

    // A rejection carries no address, whatever stands at 16.
    Frame refused = a;
    // The address bytes from the accepted answer are still in the frame; the result alone decides
    // that they are ignored.
    refused[15] = 3;
    EXPECT_EQ(DecodeLoginAnswer(refused), (LoginAnswer{3, ""}));
    EXPECT_EQ(DecodeLoginAnswer(EncodeLoginAnswer({LoginStartRefused, ""})), (LoginAnswer{LoginStartRefused, ""}));

    // The address ends at 115.
    Frame longUrl = EncodeLoginAnswer({LoginAccepted, std::string(150, 'u')});
    // The field is 16..115, 100 bytes, so the encoder cuts the 150 characters and leaves 116
    // untouched.
    EXPECT_EQ(longUrl[116], 0);
    EXPECT_EQ(DecodeLoginAnswer(longUrl)->AdUrl.size(), 100u);

    const Frame g = EncodeReconnectAnswer({true});
    EXPECT_EQ(std::vector<int>({g[3], g[15]}), std::vector<int>({29, 1}));
    EXPECT_EQ(DecodeReconnectAnswer(g), ReconnectAnswer{true});
    EXPECT_EQ(DecodeReconnectAnswer(EncodeReconnectAnswer({false})), ReconnectAnswer{false});

    // Both answers carry 1 at offset 15; only the commands, 18 and 29, tell them apart.
    EXPECT_FALSE(DecodeLoginAnswer(g));
    EXPECT_FALSE(DecodeReconnectAnswer(a));
}

TEST(ClientSeatFrames, RoundTripsAndSeatBytes)
{
    const Frame k = EncodeKeepAlive({2});
    EXPECT_EQ(std::vector<int>({k[3], k[6]}), std::vector<int>({24, 2}));
    const Frame r = EncodeSeatReady({4});
    EXPECT_EQ(std::vector<int>({r[3], r[6], r[15]}), std::vector<int>({16, 4, 1}));
    const Frame l = EncodeSeatLeave({1});
    EXPECT_EQ(std::vector<int>({l[3], l[6], l[15]}), std::vector<int>({16, 1, 0}));
    EXPECT_EQ(DecodeKeepAlive(k), KeepAlive{2});
    EXPECT_EQ(DecodeSeatReady(r), SeatReady{4});
    EXPECT_EQ(DecodeSeatLeave(l), SeatLeave{1});
    // Ready and leave share command 16 and part by sub-code.
    EXPECT_FALSE(DecodeSeatReady(l));
    EXPECT_FALSE(DecodeSeatLeave(r));

    // Before the first player record the seat byte is 0.
    for (const Frame* f : {&k, &r, &l}) {
        // A seat is one bit, 1, 2 or 4, or 0 while unknown. 8 lies past the last seat and 3 would
        // name two at once, so both are refused. One accepting decoder is enough for the first
        // check, since each frame has only one that fits.
        Frame g = *f;
        g[6] = 0;
        EXPECT_TRUE(DecodeKeepAlive(g) || DecodeSeatReady(g) || DecodeSeatLeave(g));
        g[6] = 8;
        EXPECT_FALSE(DecodeKeepAlive(g) || DecodeSeatReady(g) || DecodeSeatLeave(g));
        g[6] = 3;
        EXPECT_FALSE(DecodeKeepAlive(g) || DecodeSeatReady(g) || DecodeSeatLeave(g));
    }
    Frame subTwo = r;
    subTwo[15] = 2;
    EXPECT_FALSE(DecodeSeatReady(subTwo) || DecodeSeatLeave(subTwo));
}
