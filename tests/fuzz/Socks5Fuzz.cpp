// The SOCKS5 handshake fed arbitrary proxy replies, split at arbitrary
// points, with restarts in between. A small model of the exchange says what
// each call must answer, so a reply judged differently for a different
// split, a wrong request or lost game bytes show up as well as crashes.
#include "protocol/Socks5.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using protocol::Bytes;
using protocol::ProxyOutcome;

// Plays the proxy against a Socks5Handshake and aborts when an answer differs from what Model
// works out. The input gives the target first, then a series of restarts and reply chunks. Each
// chunk goes to the handshake, and Model judges the outcome from the bytes gathered since the last
// request. The step runs from 2 (greeting) to 6 (connect), by way of 4 when the proxy asks for a
// password. An overflow makes the caller restart both sides together.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Each length is a single byte, so both texts are cut to 255. User "ab" with password "c" gives 01
// 02 61 62 01 63.
Bytes expectedAuth(const protocol::ProxyTarget& t)
{
    const std::string u = t.user.substr(0, 255), p = t.password.substr(0, 255);
    Bytes b = {0x01, static_cast<uint8_t>(u.size())};
    b.insert(b.end(), u.begin(), u.end());
    b.push_back(static_cast<uint8_t>(p.size()));
    b.insert(b.end(), p.begin(), p.end());
    return b;
}

void checkConnectRequest(const Bytes& b, const protocol::ProxyTarget& t)
{
    // The port goes out unsigned, high byte first: -1 becomes FF FF.
    const uint16_t port = static_cast<uint16_t>(t.port);
    // Seven bytes are the least a request can have, five before the name and two for the port, and
    // this check keeps the indexing below in range.
    check(b.size() >= 7 && b[0] == 5 && b[1] == 1 && b[2] == 0);
    check(b[b.size() - 2] == port >> 8 && b[b.size() - 1] == (port & 0xFF));
    uint8_t ip[4];
    if (protocol::ParseDottedIPv4(t.host, ip)) {
        check(t.host.size() >= 7 && t.host.size() <= 15);
        check(t.host.find_first_not_of("0123456789.") == std::string::npos);
        // A dotted address travels as four raw bytes: 4 + 4 + 2 = 10.
        check(b.size() == 10 && b[3] == 1 && Bytes(b.begin() + 4, b.begin() + 8) == Bytes(ip, ip + 4));
    } else {
        const std::string h = t.host.substr(0, 255);
        check(b[3] == 3 && b[4] == h.size() && b.size() == 7 + h.size());
        check(std::string(b.begin() + 5, b.end() - 2) == h);
    }
}

// Whole CONNECT reply length by its address type.
size_t replyLength(const Bytes& r)
{
    // Needs at least four bytes in r. A reply with a name has its length in the fifth byte, so 0
    // means that byte is still to come; a name of 3 makes 10 in all. An unknown type counts as
    // whole after four bytes, and what follows is leftover.
    switch (r[3]) {
    case 1: return 10;
    case 3: return r.size() < 5 ? 0 : 7 + size_t(r[4]);
    case 4: return 22;
    default: return 4;
    }
}

// What the proxy has said since the last request, and what that must mean.
struct Model {
    protocol::ProxyTarget target;
    // 0 until the first restart; until then replies are gathered but answered with Nothing.
    uint8_t step = 0;
    bool done = false;
    Bytes pending;

    void restart(protocol::Socks5Handshake& hs)
    {
        check(hs.start() == protocol::Socks5Greeting());
        check(hs.ProxyStep == 2 && !hs.done());
        step = 2;
        done = false;
        pending.clear();
    }

    // Returns false once the handshake must be started over.
    bool feed(protocol::Socks5Handshake& hs, const Bytes& chunk)
    {
        const ProxyOutcome o = hs.HandleProxyReply(chunk.data(), chunk.size());
        // Comes before the checks on step and done, because the bytes count towards the limit in
        // those states too. Reaching the ring size exactly is already an overflow.
        if (pending.size() + chunk.size() >= protocol::ProxyRingSize) {
            check(o.kind == ProxyOutcome::Overflow);
            return false;
        }
        pending.insert(pending.end(), chunk.begin(), chunk.end());
        if (done || pending.size() < 2 || (step != 2 && step != 4 && step != 6)) {
            check(o.kind == ProxyOutcome::Nothing);
            return true;
        }
        // Two bytes decide the greeting and the password reply. Any further bytes in the same
        // chunk are dropped when pending is cleared.
        const uint8_t b0 = pending[0], b1 = pending[1];
        if (step == 2) {
            if (b0 == 5 && (b1 == 0 || b1 == 2)) {
                check(o.kind == ProxyOutcome::Send);
                if (b1 == 2)
                    check(o.bytes == expectedAuth(target));
                else
                    checkConnectRequest(o.bytes, target);
                step = b1 == 2 ? 4 : 6;
                pending.clear();
            } else {
                // A failure changes neither step nor pending, so the next chunk is judged by the
                // same first two bytes and fails again until a restart or an overflow.
                check(o.kind == ProxyOutcome::Failed && o.message == protocol::ProxyGreetingFailed);
            }
        } else if (step == 4) {
            if (b0 == 1 && b1 == 0) {
                check(o.kind == ProxyOutcome::Send);
                checkConnectRequest(o.bytes, target);
                step = 6;
                pending.clear();
            } else {
                check(o.kind == ProxyOutcome::Failed && o.message == protocol::ProxyAuthFailed);
            }
        } else if (!(b0 == 5 && b1 == 0)) {
            check(o.kind == ProxyOutcome::Failed && o.message == protocol::ProxyConnectFailed);
        } else {
            // A refusal is known after two bytes, but success waits for the whole reply: an IPv4
            // one split 3 and 7 gives Nothing, then Connected.
            const size_t whole = pending.size() < 4 ? 0 : replyLength(pending);
            if (whole == 0 || pending.size() < whole) {
                check(o.kind == ProxyOutcome::Nothing);
            } else {
                check(o.kind == ProxyOutcome::Connected);
                // With 14 bytes pending and a reply of 10, the last 4 must be handed on.
                check(o.leftover == Bytes(pending.begin() + long(whole), pending.end()));
                done = true;
                pending.clear();
            }
        }
        check(hs.ProxyStep == step && hs.done() == done);
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    FuzzedDataProvider in(data, size);
    Model m;
    m.target.user = in.ConsumeRandomLengthString(300);
    m.target.password = in.ConsumeRandomLengthString(300);
    m.target.host = in.ConsumeRandomLengthString(300);
    m.target.port = in.ConsumeIntegral<int16_t>();
    protocol::Socks5Handshake hs(m.target);
    if (in.ConsumeBool())
        m.restart(hs);

    while (in.remaining_bytes() > 0) {
        const int op = in.ConsumeIntegralInRange(0, 15);
        if (op == 0) {
            m.restart(hs);
            continue;
        }
        // One op in sixteen may send a chunk of up to 1100 bytes. The draws can use up the input,
        // so a chunk may also be empty.
        const size_t n = in.ConsumeIntegralInRange<size_t>(1, op == 1 ? 1100 : 24);
        const std::string chunk = in.ConsumeBytesAsString(n);
        if (!m.feed(hs, Bytes(chunk.begin(), chunk.end())))
            m.restart(hs);
    }
    return 0;
}
