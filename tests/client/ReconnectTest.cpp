// The silent reconnect of the assembled client against a host, or a SOCKS5
// proxy, that stops answering: every 3-second tick counts an attempt, so the
// client gives up about 66 s after the loss however long a connect hangs.
#include "GivingUp.h"
#include "StalledListener.h"
#include "TableFrames.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The login answered and a hand under way on a table on the screen.
void LogInToAHand(ClientRig& rig)
{
    rig.client->entry([&] { rig.fl().DispatchServerCommand(LoginAcceptedFrame()); });
    ASSERT_EQ(rig.sh().LoggedIn, -1);
    rig.fl().GameInProgress = -1;
    rig.form().setMinimized(false);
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
    rig.clock.setRealPatienceMs(20);   // a pending connect is no reason to idle
    ASSERT_TRUE(rig.start(LaunchLine(host.port())));
    ASSERT_TRUE(host.accept());
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LinkWatchOn(); }));   // the login went out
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
    ProxySide side{rig, proxy};
    ASSERT_NO_FATAL_FAILURE(side.logInToAHand());

    ASSERT_TRUE(proxy.stall());
    proxy.dropAccepted();
    ASSERT_NO_FATAL_FAILURE(AwaitGivingUp(rig, 63000, 70000));
}

// A reconnect attempt whose proxy takes longer than the driver's 3 s to
// answer the connect request: the socket is connected to the proxy, but no
// game link is up, so the driver neither stops nor starts over, and the
// refusal that comes at last is silent; the next attempt follows.
TEST(ReconnectThroughASlowProxy, AHandshakeStillRunningIsNoLinkYet)
{
    StalledListener proxy(FreeLowPort());
    ClientRig rig;
    ProxySide side{rig, proxy};
    ASSERT_NO_FATAL_FAILURE(side.logInToAHand());
    shell::Shell& sh = rig.sh();

    proxy.dropAccepted();
    ASSERT_TRUE(rig.tickUntil([&] { return sh.frmReconnectLoaded; }));
    ASSERT_TRUE(rig.tickUntil([&] { return proxy.accept(0); }, 200, 2));   // the first attempt
    ASSERT_TRUE(side.toTheRequest());
    const int attempts = sh.ReconnectAttempts;
    rig.ticks(80);   // 4 s: the driver's next tick falls inside the handshake
    EXPECT_TRUE(sh.frmReconnectLoaded);
    EXPECT_EQ(sh.ReconnectAttempts, attempts + 1);
    EXPECT_EQ(proxy.received(), "");   // the attempt runs on, not started over

    ASSERT_TRUE(side.answer(5));   // connection refused
    ASSERT_TRUE(rig.tickUntil([&] { return sh.Winsock1.State() == platform::Socket::StateClosed; }, 40, 2));
    EXPECT_TRUE(rig.client->messageBoxes().isEmpty()) << rig.client->messageBoxes().join('\n').toStdString();
    EXPECT_TRUE(sh.frmReconnectLoaded);
    proxy.dropAccepted();
    ASSERT_TRUE(rig.tickUntil([&] { return proxy.accept(0); }, 200, 2));   // the next attempt
    ASSERT_TRUE(side.toTheRequest());
    EXPECT_FALSE(rig.client->ended());
}
