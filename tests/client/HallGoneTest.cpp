// The hall's window gone when the client next looks for it: at a link loss,
// at the tick's return to the hall, at a leave and at a departure the
// program ends, telling the hall (were it there) that its window was lost.
#include "ClientRig.h"
#include "StalledListener.h"
#include "TableFrames.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace {

// Linked and logged in to a loopback host, the table outside a hand.
void LogIn(ClientRig& rig, StalledListener& host)
{
    ASSERT_TRUE(rig.start(LaunchLine(host.port())));
    ASSERT_TRUE(host.accept());
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LinkWatchOn(); }));
    rig.client->entry([&] { rig.fl().DispatchServerCommand(LoginAcceptedFrame()); });
    ASSERT_EQ(rig.sh().LoggedIn, -1);
}

} // namespace

TEST(HallGone, EveryWayBackToTheHallEndsTheProgram)
{
    struct Case {
        const char* reason;
        // Brings the client to where it looks for the hall, once it is gone.
        std::function<void(ClientRig&, StalledListener&)> act;
    } cases[] = {
        {"hall window gone at link loss",
         [](ClientRig& rig, StalledListener& host) {
             host.dropAccepted();
             rig.tickUntil([&] { return rig.client->ended(); });
         }},
        {"hall window gone at return",   // the server is gone before the login
         [](ClientRig& rig, StalledListener&) { rig.tickUntil([&] { return rig.client->ended(); }); }},
        {"hall window gone at leave",
         [](ClientRig& rig, StalledListener&) {
             rig.client->entry([&] { rig.sh().frmExit_OK(); });
         }},
        {"hall window gone at departure",
         [](ClientRig& rig, StalledListener&) {
             rig.client->entry([&] { rig.fl().DispatchServerCommand(NoticeFrame("bye")); });
             ASSERT_TRUE(rig.form().dialogs.otherExitShown());
             rig.client->entry([&] { rig.sh().frmOtherExit_OK(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        StalledListener host(FreeLowPort());
        ClientRig rig;
        if (c.reason == std::string("hall window gone at return")) {
            ASSERT_TRUE(rig.start(LaunchLine(FreeLowPort())));   // nobody listens there
        } else {
            ASSERT_NO_FATAL_FAILURE(LogIn(rig, host));
        }
        rig.hall.reset();
        c.act(rig, host);
        ASSERT_TRUE(rig.client->ended());
        EXPECT_EQ(rig.client->host().endCode(), shell::EndCode::HallGone);
        EXPECT_EQ(rig.client->endReason(), c.reason);
    }
}
