// A whole hand against the table server and two bots: the client seated,
// readied, dealt, its turns timed out into automatic moves, settled, and
// readied again by the restart countdown.
#include "ClientRig.h"
#include "TestSupport.h"
#include "ServerProcess.h"

#include "flow/Flow.h"
#include "shell/MainForm.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct LiveHand : ::testing::Test {
    ClientRig rig;
    ServerProcess server;

    void SetUp() override
    {
        ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0", "--seed", "7"}));
        ASSERT_TRUE(rig.start(LaunchLine(server.port())));
        ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }));
    }
};

} // namespace

TEST_F(LiveHand, AHandPlaysOutAndTheNextOneIsDealt)
{
    flow::Flow& fl = rig.fl();
    ASSERT_TRUE(rig.tickUntil([&] { return fl.PlayersPresent == 3; }, 400, 5));
    EXPECT_FALSE(rig.form().minimized());
    EXPECT_EQ(fl.Seats[0].SeatBit, 1);
    // Short turns: every own turn times out after two seconds.
    fl.TurnSeconds = 1;
    rig.client->entry([&] { rig.client->table().view().AnNiu_Click(2); });   // Ready
    ASSERT_TRUE(rig.tickUntil([&] { return fl.GameInProgress == -1; }, 2000, 5));
    EXPECT_EQ(fl.Seats[0].CardCount, 16);
    EXPECT_EQ(fl.Seats[1].CardCount, 16);
    EXPECT_FALSE(fl.BonusTaskCaption.isEmpty());
    rig.form().view.form.widget()->grab().save(ArtifactPath("flow_dealt.png"));

    ASSERT_TRUE(rig.tickUntil([&] { return fl.RoundsPlayed == 1; }, 30000, 2));
    // Every own turn ended in the client's own move: the server never had
    // to wait out its turn limit, and each move of the seat was one the
    // client sent.
    int ownMoves = 0, sent = 0;
    for (const QString& l : server.lines()) {
        EXPECT_FALSE(l.startsWith("game turn limit")) << l.toStdString();
        ownMoves += l.startsWith("game move 0 ");
        sent += l.startsWith("recv ") && l.section(' ', 2, 2) == "7";
    }
    EXPECT_GT(ownMoves, 0);
    EXPECT_EQ(sent, ownMoves);
    EXPECT_EQ(fl.GameInProgress, 0);
    EXPECT_EQ(fl.droppedFrames, 0);
    EXPECT_GE(fl.Sheet.State[0].size(), 13);
    EXPECT_EQ(fl.Sheet.State[4].size(), 1);
    EXPECT_TRUE(fl.Sheet.State[4].first().startsWith(QString::fromUtf8("最终分：")));
    // Someone emptied a hand; the others were revealed.
    const int left = fl.Seats[0].CardCount + fl.Seats[1].CardCount + fl.Seats[2].CardCount;
    EXPECT_LT(left, 48);
    rig.form().view.form.widget()->grab().save(ArtifactPath("flow_settled.png"));

    // Nobody clicks Continue: the restart countdown readies the seat.
    ASSERT_TRUE(rig.tickUntil([&] { return fl.GameInProgress == -1; }, 3000, 5));
    EXPECT_EQ(fl.Seats[0].CardCount, 16);
    EXPECT_FALSE(rig.client->ended());
}
