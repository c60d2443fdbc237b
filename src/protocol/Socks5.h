#pragma once
// SOCKS5 client handshake (RFC 1928 with RFC 1929 user and password): the
// requests it sends and the replies it judges, with no socket of its own.

#include <cstdint>
#include <string>
#include <vector>

namespace protocol {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t ProxyRingSize = 1024;

// The three messages the proxy may be failed with.
extern const char* const ProxyGreetingFailed;   // "请求代理失败！"
extern const char* const ProxyAuthFailed;       // "代理服务器用户验证失败！"
extern const char* const ProxyConnectFailed;    // "通过代理连接主站失败！"

struct ProxyTarget {
    std::string user;      // already in the wire's code page, at most 255 bytes
    std::string password;  // likewise
    std::string host;      // dotted IPv4, or a host name (address type 3)
    int16_t port = 0;
};

struct ProxyOutcome {
    enum Kind { Nothing, Send, Failed, Connected, Overflow };
    Kind kind = Nothing;
    Bytes bytes;           // Send: the next request
    std::string message;   // Failed: the step's message
    Bytes leftover;        // Connected: bytes after the CONNECT reply (game data)
};

// The greeting, authentication and CONNECT requests, byte by byte.
Bytes Socks5Greeting();
Bytes Socks5Auth(const std::string& user, const std::string& password);
Bytes Socks5Connect(const std::string& host, int16_t port);

// True for four dot-separated whole numbers 0..255; fills `out`.
bool ParseDottedIPv4(const std::string& host, uint8_t out[4]);

// Length of a whole CONNECT reply once its first bytes are known, or 0
// while too few bytes are there to tell.
size_t Socks5ConnectReplyLength(const uint8_t* p, size_t n);

class Socks5Handshake {
public:
    explicit Socks5Handshake(ProxyTarget target = {}) : target_(std::move(target)), ring_(ProxyRingSize, 0) {}
    void setTarget(ProxyTarget t) { target_ = std::move(t); }

    // 0 before the greeting; 1, 3, 5 the request to send; 2, 4, 6 the reply awaited.
    uint8_t ProxyStep = 0;
    uint32_t ProxyReadPos = 0;
    uint32_t ProxyWritePos = 0;

    void ResetProxyBuffer() { ProxyReadPos = ProxyWritePos = 0; }

    // The CONNECT was accepted; later bytes are game frames.
    bool done() const { return done_; }

    // Starts over: step 1, empty ring; returns the greeting.
    Bytes start();

    // Builds the request of the current step (1, 3 or 5), advances the step
    // and empties the ring. Empty for any other step.
    Bytes SendProxyRequest();

    // Appends received bytes to the ring and judges the reply once it is
    // whole. Overflow when 1024 bytes pile up unread.
    ProxyOutcome HandleProxyReply(const uint8_t* data, size_t n);

private:
    size_t buffered() const { return (ProxyWritePos + ProxyRingSize - ProxyReadPos) % ProxyRingSize; }
    uint8_t at(size_t i) const { return ring_[(ProxyReadPos + i) % ProxyRingSize]; }

    ProxyTarget target_;
    Bytes ring_;
    bool done_ = false;
};

} // namespace protocol
