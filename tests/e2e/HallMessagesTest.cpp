// The hall's messages in each state of the client, against a live server.
#include "LiveTable.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Hall : LiveTable {
    void SetUp() override
    {
        LiveTable::SetUp();
        rig.hall->posts.clear();
    }
    // Posts from the hall and waits for the client's reply.
    bool ask(uint32_t msg, uint32_t reply)
    {
        const int before = rig.hallCount(reply);
        return rig.hall->post(TableCaption, msg) && rig.hallGets(reply, before + 1);
    }
    bool connected() { return rig.sh().Winsock1.State() == platform::Socket::StateConnected; }
};

} // namespace

TEST_F(Hall, QueryAnswersByHand)
{
    EXPECT_TRUE(ask(shell::HallMsgInHand, shell::HallMsgLeave));
    rig.fl().GameInProgress = -1;
    EXPECT_TRUE(ask(shell::HallMsgInHand, shell::HallMsgInHand));
    EXPECT_TRUE(connected());
}

TEST_F(Hall, SessionMessageDuringLoginOrHandOnlyAnswers)
{
    rig.sh().LoginInProgress = -1;
    rig.fl().GameInProgress = -1;
    EXPECT_TRUE(ask(shell::HallMsgSession, shell::HallMsgLoggingIn));
    rig.sh().LoginInProgress = 0;
    EXPECT_TRUE(ask(shell::HallMsgSession, shell::HallMsgInHand));
    EXPECT_TRUE(connected());
    EXPECT_EQ(rig.hallCount(shell::HallMsgLeave), 0);
    EXPECT_EQ(server.count("leave "), 0);
}

TEST_F(Hall, SessionMessageOutsideAHandLeaves)
{
    EXPECT_TRUE(ask(shell::HallMsgSession, shell::HallMsgLeave));
    EXPECT_TRUE(server.waitLine("leave 1 user01"));
    EXPECT_FALSE(connected());
    EXPECT_TRUE(rig.form().minimized());
    EXPECT_FALSE(rig.sh().TimerBong.Enabled());
    EXPECT_FALSE(rig.sh().TimerKeepAlive.Enabled());
    // The hall asked for it and keeps the screen: no restore, no table reset.
    EXPECT_FALSE(rig.tableReset());
}

TEST_F(Hall, LeaveDuringAHandLeavesAnyway)
{
    rig.fl().GameInProgress = -1;
    rig.sh().LoginInProgress = -1;
    EXPECT_TRUE(ask(shell::HallMsgLeave, shell::HallMsgLeave));
    EXPECT_TRUE(server.waitLine("leave 1 user01"));
    EXPECT_EQ(rig.fl().GameInProgress, 0);
    EXPECT_EQ(rig.sh().LoginInProgress, 0);
}

TEST_F(Hall, LeaveWhileNotConnectedSendsNoFrameButResets)
{
    server.command("drop *");
    ASSERT_TRUE(pumpUntil([&] { return !connected(); }));
    rig.sh().LinkWatchOn() = false;   // keep the watch from acting first
    EXPECT_TRUE(ask(shell::HallMsgLeave, shell::HallMsgLeave));
    EXPECT_EQ(server.count("leave "), 0);
    // The seats go; the player's own account id stays for the next login.
    EXPECT_EQ(rig.fl().Seats[0].AccountId, "user01");
    EXPECT_TRUE(rig.fl().Seats[1].AccountId.isEmpty());
}

TEST_F(Hall, ConnectAgainLogsInAfreshWithCommand18)
{
    ASSERT_TRUE(ask(shell::HallMsgLeave, shell::HallMsgLeave));
    rig.sh().LoginPacket[3] = 28;   // as a reconnect would have left it
    const size_t shows = rig.hall->shows.size();
    ASSERT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
    ASSERT_TRUE(rig.tickUntil([&] { return server.count("login ") == 2; }));
    EXPECT_EQ(server.frame(18, 1)[3], 18);
    EXPECT_EQ(rig.client->table().ToolbarLatched[2], 0);
    // No dialect files beside the program: the dialect is the standard 10.
    EXPECT_TRUE(server.lineStarting("login 2").endsWith("dialect=10"));
    EXPECT_EQ(rig.hall->shows.size(), shows);
}

TEST_F(Hall, ConnectAgainClosesAnOpenLinkFirst)
{
    ASSERT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
    ASSERT_TRUE(server.waitLine("closed 1"));
    ASSERT_TRUE(rig.tickUntil([&] { return server.count("login ") == 2; }));
}

TEST_F(Hall, MessagesWhileTheHallIsGoneChangeNothing)
{
    rig.hall.reset();
    platform::WindowMessages other(rig.clock);
    for (uint32_t msg : {shell::HallMsgSession, shell::HallMsgInHand}) {
        ASSERT_TRUE(other.PostMessage(other.FindWindow(TableCaption), msg));
        pumpUntil([] { return false; }, 100);
    }
    EXPECT_TRUE(connected());
    EXPECT_EQ(server.count("leave "), 0);
    EXPECT_FALSE(rig.client->ended());
}
