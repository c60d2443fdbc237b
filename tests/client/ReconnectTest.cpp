// The silent reconnect of the assembled client against a host, or a SOCKS5
// proxy, that stops answering: every 3-second tick counts an attempt, so the
// client gives up about 66 s after the loss however long a connect hangs.
#include "GivingUp.h"
#include "StalledListener.h"
#include "TableFrames.h"

#include "table/Table.h"
#include "table/TableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace testsupport;

namespace {

// The client started on a direct link to host, its login gone out.
void StartDirect(ClientRig& rig, StalledListener& host)
{
    rig.clock.setRealPatienceMs(20);   // a pending connect is no reason to idle
    ASSERT_TRUE(rig.start(LaunchLine(host.port())));
    ASSERT_TRUE(host.accept());
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LinkWatchOn(); }));   // the login went out
}

// The login answered and a hand under way on a table on the screen.
void LogInToAHand(ClientRig& rig)
{
    rig.client->entry([&] { rig.fl().DispatchServerCommand(LoginAcceptedFrame()); });
    ASSERT_EQ(rig.sh().LoggedIn, -1);
    rig.fl().GameInProgress = -1;
    rig.form().setMinimized(false);
}

// A chat line typed into the line and sent with the toolbar's send button.
void TypeALine(ClientRig& rig, const QString& text)
{
    table::TableView& view = rig.client->table().view();
    view.Chat.setText(text);
    rig.client->entry([&] { view.AnNiu_Click(0); });
}

// The command codes of the frames in what a peer got, in order.
std::vector<int> Commands(const std::string& bytes)
{
    std::vector<int> out;
    for (size_t at = 0; at + protocol::FrameSize <= bytes.size(); at += protocol::FrameSize)
        out.push_back(static_cast<uint8_t>(bytes[at + 3]));
    return out;
}

// The frame that follows the reconnect frame carries the line: a chat
// frame (19) with the own nickname, the line and nothing before the 28.
void ExpectReconnectThenLine(const std::string& got, const std::string& line)
{
    const std::vector<int> cmds = Commands(got);
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds[0], 28);
    const auto chat = std::find(cmds.begin(), cmds.end(), 19);
    ASSERT_NE(chat, cmds.end());
    const std::string text = got.substr(static_cast<size_t>(chat - cmds.begin()) * protocol::FrameSize + 16, 100);
    EXPECT_NE(text.find(line), std::string::npos) << text;
}

// 29/1: the reconnect granted.
protocol::Frame ReconnectGrantedFrame()
{
    protocol::Frame f;
    f[3] = 29;
    f[15] = 1;
    return f;
}

std::string Bytes(const protocol::Frame& f)
{
    return std::string(reinterpret_cast<const char*>(f.bytes.data()), protocol::FrameSize);
}

// The proxy's side of a handshake on its accepted connection: no
// authentication, then the answer to the connect request; the bytes that
// came after the request (the login or reconnect frame) when it was granted.
struct ProxySide {
    ClientRig& rig;
    StalledListener& proxy;
    std::string in;

    bool await(size_t n)
    {
        return rig.tickUntil([&] {
            in += proxy.received();
            return in.size() >= n;
        });
    }
    // Up to the connect request, which the proxy has not answered yet.
    bool toTheRequest()
    {
        in.clear();
        if (!await(3) || in[0] != 5)
            return false;
        in.clear();
        if (!proxy.send(std::string("\x05\x00", 2)) || !await(10))
            return false;
        in.clear();
        return true;
    }
    bool answer(uint8_t reply) { return proxy.send(std::string("\x05", 1) + char(reply) + std::string("\x00\x01\0\0\0\0\0\0", 8)); }
    // The link drops; `whileDown` runs once the reconnect has begun, then
    // its first attempt reaches the proxy.
    bool dropAndAwaitTheAttempt(const std::function<void()>& whileDown = {})
    {
        proxy.dropAccepted();
        if (!rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }))
            return false;
        if (whileDown)
            whileDown();
        return rig.tickUntil([&] { return proxy.accept(0); }, 200, 2);
    }
    // The client started through the proxy, logged in and in a hand.
    void logInToAHand()
    {
        rig.clock.setRealPatienceMs(20);
        ASSERT_TRUE(rig.start(LaunchLine(6000, 5, proxy.port())));
        ASSERT_TRUE(proxy.accept());
        ASSERT_TRUE(toTheRequest());
        ASSERT_TRUE(answer(0));
        ASSERT_TRUE(await(272));  // the login frame, through the tunnel
        EXPECT_EQ(in[3], 18);
        ASSERT_NO_FATAL_FAILURE(LogInToAHand(rig));
    }
};

} // namespace

TEST(ReconnectToASilentHost, GivesUpAfter21AttemptsOnTime)
{
    StalledListener host(FreeLowPort());   // the launch line takes ports up to 32767
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(StartDirect(rig, host));
    ASSERT_NO_FATAL_FAILURE(LogInToAHand(rig));

    // From now on no connection to the host completes.
    ASSERT_TRUE(host.stall());
    host.dropAccepted();
    ASSERT_NO_FATAL_FAILURE(AwaitGivingUp(rig, 65000, 67000));
    EXPECT_EQ(rig.form().dialogs.otherExitText(), QString::fromUtf8("重连失败，请检查您的网络！"));
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
}

TEST(ReconnectToASilentProxy, GivesUpAfter21AttemptsOnTime)
{
    StalledListener proxy(FreeLowPort());
    ClientRig rig;
    ProxySide side{rig, proxy, {}};
    ASSERT_NO_FATAL_FAILURE(side.logInToAHand());

    ASSERT_TRUE(proxy.stall());
    proxy.dropAccepted();
    ASSERT_NO_FATAL_FAILURE(AwaitGivingUp(rig, 63000, 70000));
}

// A reconnect attempt whose proxy sits on the connect request (as one does
// while its own connect to an unreachable server runs): at the driver's
// next tick the handshake has run for a whole interval and counts as
// failed, silently; the next attempt gets through and the hand goes on.
TEST(ReconnectThroughASlowProxy, AHandshakeRunningAWholeIntervalIsGivenUp)
{
    StalledListener proxy(FreeLowPort());
    ClientRig rig;
    ProxySide side{rig, proxy, {}};
    ASSERT_NO_FATAL_FAILURE(side.logInToAHand());
    shell::Shell& sh = rig.sh();

    ASSERT_TRUE(side.dropAndAwaitTheAttempt());
    ASSERT_TRUE(side.toTheRequest());
    const int64_t held = rig.clock.nowMs();
    const int attempts = sh.ReconnectAttempts;
    ASSERT_TRUE(rig.tickUntil([&] { return proxy.accept(0); }, 80, 2));   // the next attempt
    EXPECT_LE(rig.clock.nowMs() - held, 3000);
    EXPECT_EQ(sh.ReconnectAttempts, attempts + 1);
    EXPECT_TRUE(rig.client->messageBoxes().isEmpty()) << rig.client->messageBoxes().join('\n').toStdString();

    ASSERT_TRUE(side.toTheRequest());
    ASSERT_TRUE(side.answer(0));
    ASSERT_TRUE(side.await(272));
    EXPECT_EQ(side.in[3], 28);
    ASSERT_TRUE(proxy.send(Bytes(ReconnectGrantedFrame())));
    ASSERT_TRUE(rig.tickUntil([&] { return sh.LoggedIn == -1; }, 40, 2));
    ASSERT_TRUE(rig.tickUntil([&] { return !sh.frmReconnectLoaded; }, 80, 2));
    EXPECT_TRUE(sh.LinkWatchOn());
    EXPECT_FALSE(rig.client->ended());
}

// A chat line typed while the link is down waits in the send ring until the
// new link has said who it is: the reconnect frame is the first frame on it,
// and nothing goes into a proxy's handshake, however slowly the proxy
// answers (here each step 300 ms after its request).
TEST(ReconnectOrder, ALineTypedWhileTheLinkIsDownFollowsTheReconnectFrame)
{
    StalledListener host(FreeLowPort());
    ClientRig rig;
    ASSERT_NO_FATAL_FAILURE(StartDirect(rig, host));
    ASSERT_NO_FATAL_FAILURE(LogInToAHand(rig));

    host.dropAccepted();
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }));
    TypeALine(rig, "hello there");
    ASSERT_EQ(rig.sh().SendRing.framesWaiting(), 1);
    ASSERT_TRUE(rig.tickUntil([&] { return host.accept(0); }, 200, 2));
    std::string got;
    ASSERT_TRUE(rig.tickUntil([&] {
        got += host.received();
        return Commands(got).size() >= 2;
    }, 200, 2));
    ExpectReconnectThenLine(got, "hello there");
}

TEST(ReconnectOrder, ThroughASlowProxyTheLineWaitsForTheTunnelAndTheReconnectFrame)
{
    StalledListener proxy(FreeLowPort());
    ClientRig rig;
    ProxySide side{rig, proxy, {}};
    ASSERT_NO_FATAL_FAILURE(side.logInToAHand());

    ASSERT_TRUE(side.dropAndAwaitTheAttempt([&] { TypeALine(rig, "hello there"); }));
    side.in.clear();
    ASSERT_TRUE(side.await(4));
    rig.ticks(6);
    side.in += proxy.received();
    EXPECT_EQ(side.in, std::string("\x05\x02\x00\x02", 4));   // the greeting, nothing after it
    side.in.clear();
    ASSERT_TRUE(proxy.send(std::string("\x05\x00", 2)));
    ASSERT_TRUE(side.await(10));
    rig.ticks(6);
    side.in += proxy.received();
    EXPECT_EQ(side.in, std::string("\x05\x01\x00\x01\x7f\x00\x00\x01\x17\x70", 10));   // CONNECT 127.0.0.1:6000
    side.in.clear();
    ASSERT_TRUE(side.answer(0));
    ASSERT_TRUE(rig.tickUntil([&] {
        side.in += proxy.received();
        return Commands(side.in).size() >= 2;
    }, 200, 2));
    ExpectReconnectThenLine(side.in, "hello there");
}

// Frames the server wrote in one go before the link dropped, more than the
// receive ring holds: those left in the socket at the drop are taken in as
// the ring makes room, and the own turn reported last comes.
TEST(ReconnectKeepsWhatCame, EveryFrameSentBeforeTheDropIsDispatched)
{
    for (int n : {140, 300}) {
        SCOPED_TRACE(testing::Message() << n << " frames");
        StalledListener host(FreeLowPort());
        ClientRig rig;
        ASSERT_NO_FATAL_FAILURE(StartDirect(rig, host));
        flow::Flow& fl = rig.fl();
        for (const protocol::Frame& f : {PlayerRecordFrame(1, 1, "user01"), PlayerRecordFrame(1, 2, "left02"),
                                         PlayerRecordFrame(1, 4, "right04")})
            rig.client->entry([&] { fl.DispatchServerCommand(f); });
        ASSERT_EQ(fl.PlayersPresent, 3);
        ASSERT_NO_FATAL_FAILURE(LogInToAHand(rig));

        // Keep-alive echoes (24), then the right seat's pass that hands the
        // turn to the own seat, all in one write, and the link goes.
        std::string burst;
        for (int i = 0; i < n - 1; ++i) {
            protocol::Frame echo;
            echo[3] = 24;
            echo[6] = 1;
            burst += Bytes(echo);
        }
        burst += Bytes(PlayReportFrame(4, 1, false));
        const int echoes = fl.dispatched[24];
        host.received();   // the login read, so the close is an orderly one
        ASSERT_TRUE(host.send(burst));
        host.dropAccepted();
        ASSERT_TRUE(rig.tickUntil([&] { return fl.MyTurn == -1; }, n * 2 + 200, 1))
            << fl.dispatched[24] - echoes << " echoes dispatched";
        EXPECT_EQ(fl.dispatched[24] - echoes, n - 1);
        EXPECT_EQ(fl.droppedFrames, 0);
        EXPECT_FALSE(rig.client->ended());
    }
}
