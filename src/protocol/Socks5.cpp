/*
 * Builds the SOCKS5 client requests and runs the handshake as a state machine that takes received
 * bytes and hands back what to do next. An odd step means a request is due and an even step means
 * its reply is awaited. SendProxyRequest moves from odd to even, and HandleProxyReply judges the
 * reply and moves on to the next odd step. Received bytes collect in a ring until there are enough
 * to judge, so a reply may arrive in pieces. A caller begins with start(), sends the bytes it
 * returns, then feeds in whatever arrives.
 */
#include "protocol/Socks5.h"

#include <cctype>

namespace protocol {

const char* const ProxyGreetingFailed = "请求代理失败！";
const char* const ProxyAuthFailed = "代理服务器用户验证失败！";
const char* const ProxyConnectFailed = "通过代理连接主站失败！";

Bytes Socks5Greeting()
{
    // Version 5, two methods: none and user/password.
    return {0x05, 0x02, 0x00, 0x02};
}

Bytes Socks5Auth(const std::string& user, const std::string& password)
{
    // Each length travels in one byte, so longer text is cut to 255 to keep the length and the
    // bytes that follow in agreement.
    const size_t ulen = user.size() > 255 ? 255 : user.size();
    const size_t plen = password.size() > 255 ? 255 : password.size();
    Bytes b;
    // The 3 covers the version byte and the two length bytes.
    b.reserve(ulen + plen + 3);
    b.push_back(0x01);
    b.push_back(static_cast<uint8_t>(ulen));
    b.insert(b.end(), user.begin(), user.begin() + static_cast<long>(ulen));
    b.push_back(static_cast<uint8_t>(plen));
    b.insert(b.end(), password.begin(), password.begin() + static_cast<long>(plen));
    return b;
}

bool ParseDottedIPv4(const std::string& host, uint8_t out[4])
{
    int part = 0;
    size_t i = 0;
    while (part < 4) {
        size_t start = i;
        int value = 0;
        // Stopping after three digits keeps the value at 999 or less. In "1234" the fourth digit
        // is then met where a dot must stand, and the parse fails.
        while (i < host.size() && std::isdigit(static_cast<unsigned char>(host[i])) && i - start < 3) {
            value = value * 10 + (host[i] - '0');
            ++i;
        }
        // An empty part, as in "1..2.3", or a value such as 256 is refused. Parts already written
        // to out stay there, so out counts only when the result is true.
        if (i == start || value > 255)
            return false;
        out[part++] = static_cast<uint8_t>(value);
        if (part < 4) {
            if (i >= host.size() || host[i] != '.')
                return false;
            ++i;
        }
    }
    // Text left after the fourth part, as in "1.2.3.4.5", makes this a host name and not an
    // address.
    return i == host.size();
}

Bytes Socks5Connect(const std::string& host, int16_t port)
{
    // Ports above 32767 arrive as negative numbers. Going through unsigned restores them: -25536
    // becomes 40000, sent as 156 and 64, high byte first.
    const uint16_t p = static_cast<uint16_t>(port);
    Bytes b = {0x05, 0x01, 0x00};
    uint8_t ip[4];
    if (ParseDottedIPv4(host, ip)) {
        b.push_back(0x01);
        b.insert(b.end(), ip, ip + 4);
    } else {
        // A host name goes as a domain name for the proxy to resolve.
        const size_t n = host.size() > 255 ? 255 : host.size();
        b.push_back(0x03);
        b.push_back(static_cast<uint8_t>(n));
        b.insert(b.end(), host.begin(), host.begin() + static_cast<long>(n));
    }
    b.push_back(static_cast<uint8_t>(p / 256));
    b.push_back(static_cast<uint8_t>(p % 256));
    return b;
}

size_t Socks5ConnectReplyLength(const uint8_t* p, size_t n)
{
    if (n < 4)
        return 0;
    // The length is 4 header bytes, the address and 2 port bytes: 4+4+2 for IPv4 and 4+16+2 for
    // IPv6. A domain name adds its own length byte, so a name of 9 bytes makes 16, and the fifth
    // byte must be there first.
    switch (p[3]) {
    case 0x01: return 10;
    case 0x04: return 22;
    case 0x03: return n < 5 ? 0 : 7 + static_cast<size_t>(p[4]);
    default: return 4;   // unknown address type: judged on the first bytes only
    }
}

Bytes Socks5Handshake::start()
{
    done_ = false;
    ProxyStep = 1;
    return SendProxyRequest();
}

Bytes Socks5Handshake::SendProxyRequest()
{
    Bytes out;
    switch (ProxyStep) {
    case 1:
        out = Socks5Greeting();
        ProxyStep = 2;
        break;
    case 3:
        out = Socks5Auth(target_.user, target_.password);
        ProxyStep = 4;
        break;
    case 5:
        out = Socks5Connect(target_.host, target_.port);
        ProxyStep = 6;
        break;
    default:
        break;
    }
    // The reply just judged is dropped here, so the next one starts at the front of an empty ring.
    ResetProxyBuffer();
    return out;
}

ProxyOutcome Socks5Handshake::HandleProxyReply(const uint8_t* data, size_t n)
{
    ProxyOutcome o;
    for (size_t i = 0; i < n; ++i) {
        ring_[ProxyWritePos] = data[i];
        ProxyWritePos = (ProxyWritePos + 1) % ProxyRingSize;
        // Equal positions also mean an empty ring, so it can hold at most 1023 unread bytes; the
        // 1024th is reported as an overflow.
        if (ProxyWritePos == ProxyReadPos) {
            o.kind = ProxyOutcome::Overflow;
            return o;
        }
    }
    if (done_)
        return o;

    const size_t have = buffered();
    if (have < 2)
        return o;   // wait for the rest of the reply
    const uint8_t b0 = at(0), b1 = at(1);

    switch (ProxyStep) {
    case 2:
        if (b0 == 5 && (b1 == 2 || b1 == 0)) {
            // Method 2 asks for the user and password first, while method 0 skips steps 3 and 4
            // and goes straight to CONNECT. The step must be set before SendProxyRequest, which
            // chooses the request by it.
            ProxyStep = b1 == 2 ? 3 : 5;
            o.kind = ProxyOutcome::Send;
            o.bytes = SendProxyRequest();
        } else {
            o.kind = ProxyOutcome::Failed;
            o.message = ProxyGreetingFailed;
        }
        break;
    case 4:
        if (b0 == 1 && b1 == 0) {
            ProxyStep = 5;
            o.kind = ProxyOutcome::Send;
            o.bytes = SendProxyRequest();
        } else {
            o.kind = ProxyOutcome::Failed;
            o.message = ProxyAuthFailed;
        }
        break;
    case 6: {
        // A refusal is clear from two bytes and is reported at once. Step and ring stay as they
        // are after a failure, so a new attempt has to go through start().
        if (!(b0 == 5 && b1 == 0)) {
            o.kind = ProxyOutcome::Failed;
            o.message = ProxyConnectFailed;
            break;
        }
        uint8_t head[5];
        const size_t k = have < 5 ? have : 5;
        for (size_t i = 0; i < k; ++i)
            head[i] = at(i);
        const size_t whole = Socks5ConnectReplyLength(head, k);
        if (whole == 0 || have < whole)
            return o;   // accepted so far; wait for the whole reply
        o.kind = ProxyOutcome::Connected;
        // Bytes behind the reply already belong to the game stream. With 14 bytes buffered and an
        // IPv4 reply of 10, the last 4 are handed to the caller.
        for (size_t i = whole; i < have; ++i)
            o.leftover.push_back(at(i));
        done_ = true;   // the socket carries game frames from now on
        ResetProxyBuffer();
        break;
    }
    default:
        break;
    }
    return o;
}

} // namespace protocol
