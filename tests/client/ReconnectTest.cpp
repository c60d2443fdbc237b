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
    rig.clock.setRealPatienceMs(20);
    ASSERT_TRUE(rig.start(LaunchLine(6000, 5, proxy.port())));
    ASSERT_TRUE(proxy.accept());
    // The proxy's side of the handshake: no authentication, connected.
    std::string in;
    auto await = [&](size_t n) {
        return rig.tickUntil([&] {
            in += proxy.received();
            return in.size() >= n;
        });
    };
    ASSERT_TRUE(await(3));
    ASSERT_EQ(in[0], 5);
    in.clear();
    ASSERT_TRUE(proxy.send(std::string("\x05\x00", 2)));
    ASSERT_TRUE(await(10));   // the connect request to the server
    in.clear();
    ASSERT_TRUE(proxy.send(std::string("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10)));
    ASSERT_TRUE(await(272));  // the login frame, through the tunnel
    EXPECT_EQ(in[3], 18);
    ASSERT_NO_FATAL_FAILURE(LogInToAHand(rig));

    ASSERT_TRUE(proxy.stall());
    proxy.dropAccepted();
    ASSERT_NO_FATAL_FAILURE(AwaitGivingUp(rig, 63000, 70000));
}
