// The noise option over a real connection: every frame carries random bytes
// where the client reads nothing, and a client that reads only what it
// should plays the same hand as without them. Also the control commands
// that send the frames no game sends by itself.
#include "LoopbackSupport.h"

#include "protocol/SeatFrames.h"

#include <tuple>

using namespace tabletest;
using protocol::Frame;

namespace {

struct Played {
    std::vector<Frame> frames;
    std::vector<protocol::Deal> deals;
    std::vector<protocol::PlayReport> reports;
};

} // namespace

TEST_F(Loopback, NoiseFillsTheUnreadBytesAndTheHandStaysTheSame)
{
    auto playHand = [&](const QStringList& extra) {
        start(extra);
        auto c = join("p1", "k1");
        c->ready();
        Played p;
        if (!c->playUntilSettled()) {
            ADD_FAILURE() << "no settlement";
            return p;
        }
        p.frames = c->got;
        for (const Frame& f : c->got) {
            if (f.command() == protocol::CmdDeal)
                p.deals.push_back(*protocol::DecodeDeal(f));
            if (f.command() == protocol::CmdPlayReport)
                p.reports.push_back(*protocol::DecodePlayReport(f));
        }
        c.reset();
        server.reset();
        return p;
    };
    const Played clean = playHand({});
    const Played noisy = playHand({"--noise"});
    ASSERT_EQ(noisy.frames.size(), clean.frames.size());
    EXPECT_EQ(noisy.deals, clean.deals);
    EXPECT_EQ(noisy.reports, clean.reports);
    ASSERT_GE(clean.reports.size(), 4u);

    // Offsets 0..2 and 262..271 are never read: zero without the noise,
    // nearly all random with it. Read bytes stay: the command, the session.
    int zero = 0, bytes = 0;
    for (size_t i = 0; i < clean.frames.size(); ++i) {
        const Frame& a = clean.frames[i];
        const Frame& b = noisy.frames[i];
        EXPECT_EQ(a.command(), b.command()) << i;
        for (int off : {0, 1, 2, 262, 263, 264, 265, 266, 267, 268, 269, 270, 271}) {
            EXPECT_EQ(a[off], 0) << i;
            zero += b[off] == 0;
            ++bytes;
        }
        if (a.command() != protocol::CmdReconnectResult) {
            EXPECT_EQ(a[260], b[260]) << i;
            EXPECT_EQ(a[261], b[261]) << i;
        }
    }
    EXPECT_LT(zero * 20, bytes);   // about one in 256 is 0 by chance
}

TEST_F(Loopback, ControlCommandsSendTheFramesNoGameSendsByItself)
{
    start({"--wealth", "7"});
    auto c = join("p1", "k1");
    const auto record = protocol::DecodePlayerRecord(c->all(protocol::CmdPlayerInfo).front());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Wealth, 7);

    struct Case {
        const char* line;
        bool ok;
    };
    const Case cases[] = {
        {"wealth * 120", true},
        {"wealth * -1", false},
        {"wealth * 2147483648", false},
        {"out-of-coins * 1 0xF1", true},
        {"out-of-coins * 2 6 200", true},
        {"out-of-coins * 2 6 2", false},   // sub-codes 0..2 are other frames
        {"out-of-coins * 1", false},
        {"settle tax=5 pigeon=2 cap=1 level=40 room=gold", true},
        {"settle tax=101", false},
        {"settle level=41", false},
        {"settle room=silver", false},
        {"last-next 8", true},
        {"last-next 256", false},
        {"notice * bye", true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(server->command(k.line), k.ok) << k.line;
    // A refused settle line changes nothing, not even its good settings.
    EXPECT_FALSE(server->command("settle tax=9 level=41"));
    EXPECT_EQ(server->config().settlement.taxPercent, 5);
    EXPECT_EQ(server->config().settlement.roomType, 2);
    EXPECT_EQ(server->config().lastNext, 8);

    ASSERT_TRUE(c->waitFor([&] { return !c->all(protocol::CmdServerNotice).empty(); }));
    const auto seatStates = c->all(protocol::CmdSeatState);
    ASSERT_EQ(seatStates.size(), 3u);
    EXPECT_EQ(protocol::DecodeSeatWealthUpdate(seatStates[0])->Wealth, 120);
    for (const auto& [f, sub, seat, set] : {std::tuple{seatStates[1], 3, 1, 0xF1}, std::tuple{seatStates[2], 200, 2, 6}}) {
        EXPECT_EQ(f.subCode(), sub);
        EXPECT_EQ(f.seat(), seat);
        EXPECT_EQ(f[11], set);
        EXPECT_EQ(f[260], c->session[0]);
    }
    EXPECT_EQ(protocol::DecodeServerNotice(c->all(protocol::CmdServerNotice).front())->Text, "bye");
}
