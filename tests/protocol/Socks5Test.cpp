/*
 * Checks the bytes a SOCKS5 client sends and how its handshake moves on as the proxy's replies are
 * fed to it. start() gives the greeting; feeding a reply then yields an outcome: wait for more,
 * send the next request, connected, or failed with that step's message. Replies may come in
 * pieces, so the handshake object keeps both its step and the bytes still waiting, up to a limit.
 */
#include "protocol/Socks5.h"

#include <gtest/gtest.h>

using namespace protocol;

namespace {

ProxyOutcome feed(Socks5Handshake& h, Bytes b) { return h.HandleProxyReply(b.data(), b.size()); }

} // namespace

TEST(Socks5, RequestsByteByByte)
{
    EXPECT_EQ(Socks5Greeting(), Bytes({5, 2, 0, 2}));
    EXPECT_EQ(Socks5Auth("", ""), Bytes({1, 0, 0}));
    EXPECT_EQ(Socks5Auth("ab", "c"), Bytes({1, 2, 'a', 'b', 1, 'c'}));
    // The port goes high byte first: 6000 = 0x1770.
    EXPECT_EQ(Socks5Connect("10.1.2.3", 6000), Bytes({5, 1, 0, 1, 10, 1, 2, 3, 0x17, 0x70}));
    // Not a dotted IPv4 address: a domain name for the proxy to resolve.
    EXPECT_EQ(Socks5Connect("game.example", 80),
              Bytes({5, 1, 0, 3, 12, 'g', 'a', 'm', 'e', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0, 80}));
    // Byte 3 is the address type: 1 for IPv4, 3 for a domain name.
    EXPECT_EQ(Socks5Connect("1.2.3", 80)[3], 3);
    EXPECT_EQ(Socks5Connect("1.2.3.256", 80)[3], 3);
}

TEST(Socks5, UserPasswordPathWithRepliesInPieces)
{
    Socks5Handshake h({"user", "pw", "10.0.0.1", 7000});
    EXPECT_EQ(h.start(), Socks5Greeting());
    EXPECT_EQ(h.ProxyStep, 2);
    EXPECT_EQ(feed(h, {5}).kind, ProxyOutcome::Nothing);   // half a reply waits
    auto o = feed(h, {2});
    ASSERT_EQ(o.kind, ProxyOutcome::Send);
    EXPECT_EQ(o.bytes, Socks5Auth("user", "pw"));
    EXPECT_EQ(h.ProxyStep, 4);
    o = feed(h, {1, 0});
    ASSERT_EQ(o.kind, ProxyOutcome::Send);
    EXPECT_EQ(o.bytes, Socks5Connect("10.0.0.1", 7000));
    EXPECT_EQ(feed(h, {5, 0, 0, 1, 127}).kind, ProxyOutcome::Nothing);   // reply not whole yet
    // Completes a ten-byte reply: five bytes were held from the last call, five more come from
    // here, and the remaining two are handed back.
    o = feed(h, {0, 0, 1, 0x1f, 0x90, 0xAA, 0xBB});
    ASSERT_EQ(o.kind, ProxyOutcome::Connected);
    EXPECT_EQ(o.leftover, Bytes({0xAA, 0xBB}));   // game bytes after the reply
    EXPECT_TRUE(h.done());
}

TEST(Socks5, NoAuthenticationGoesStraightToConnect)
{
    Socks5Handshake h({"u", "p", "1.2.3.4", 1});
    h.start();
    auto o = feed(h, {5, 0});
    ASSERT_EQ(o.kind, ProxyOutcome::Send);
    EXPECT_EQ(o.bytes[1], 1);   // CONNECT
    // A domain address carries its own length, so this reply is 4 + 1 + 4 + 2 = 11 bytes and
    // nothing is left over.
    o = feed(h, {5, 0, 0, 3, 4, 'h', 'o', 's', 't', 0, 1});
    EXPECT_EQ(o.kind, ProxyOutcome::Connected);
    EXPECT_TRUE(o.leftover.empty());
}

TEST(Socks5, FailuresCarryTheirStepsMessage)
{
    struct Case { std::vector<Bytes> replies; const char* message; };
    const Case cases[] = {
        {{{5, 0xFF}}, ProxyGreetingFailed},
        {{{4, 2}}, ProxyGreetingFailed},
        {{{5, 2}, {1, 1}}, ProxyAuthFailed},
        {{{5, 2}, {1, 0}, {5, 5, 0, 1}}, ProxyConnectFailed},
    };
    for (const auto& c : cases) {
        Socks5Handshake h({"u", "p", "1.2.3.4", 1});
        h.start();
        ProxyOutcome o;
        for (const auto& r : c.replies)
            o = feed(h, r);
        EXPECT_EQ(o.kind, ProxyOutcome::Failed);
        EXPECT_EQ(o.message, c.message);
    }
}

TEST(Socks5, RingOverflow)
{
    Socks5Handshake h;
    h.start();
    h.ProxyStep = 0;   // a step that judges nothing lets bytes pile up
    Bytes lots(1023, 9);
    // 1023 waiting bytes still fit; the 1024th overflows.
    EXPECT_NE(feed(h, lots).kind, ProxyOutcome::Overflow);
    EXPECT_EQ(feed(h, {9}).kind, ProxyOutcome::Overflow);
}
