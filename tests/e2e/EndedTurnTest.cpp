// At the live server: the table ends 9 s into the own turn (a closing
// notice, or another player's departure), the hall connects again after the
// ended turn's time would have run out, and the server seats the player at
// another bit. Nothing of the ended hand moves for the player, the hall is
// left alone until the new table is complete, and the new table's first
// time-out is an ordinary one.
#include "ClientRig.h"
#include "Utf8.h"
#include "ServerProcess.h"

#include "flow/Flow.h"
#include "table/Table.h"
#include "table/TableView.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct EndedTurn : ::testing::Test {
    ServerProcess server;
    ClientRig rig;
    int early = 0;   // hall minimised before the new table was complete

    flow::Flow& fl() { return rig.fl(); }
    table::TableView& view() { return rig.client->table().view(); }

    // The move frames the server took from the client since line `from`.
    QList<QByteArray> movesSince(int from) { return server.framesSince(from, 7); }
    int minimisesSince(size_t from) const
    {
        int n = 0;
        for (size_t i = from; i < rig.hall->shows.size(); ++i)
            n += rig.hall->shows[i] == platform::SW_MINIMIZE;
        return n;
    }
    // Ready, the deal, and the own turn, which the player lets run.
    void untilTheOwnTurn()
    {
        rig.client->entry([&] { view().AnNiu_Click(2); });   // Ready
        ASSERT_TRUE(rig.tickUntil([&] { return fl().GameInProgress == -1; }, 2000, 5));
        ASSERT_TRUE(rig.tickUntil([&] { return fl().MyTurn == -1; }, 4000, 5));
    }

    void endDuringTheOwnTurn(const QString& ending)
    {
        ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0", "--seed", "7"}));
        ASSERT_TRUE(rig.start(LaunchLine(server.port())));
        ASSERT_TRUE(rig.tickUntil([&] { return fl().PlayersPresent == 3; }, 400, 5));
        ASSERT_EQ(fl().Seats[0].SeatBit, 1);
        // One own time-out on the first table: the next one in a row would
        // press the boss key.
        untilTheOwnTurn();
        int from = static_cast<int>(server.lines().size());
        ASSERT_TRUE(rig.tickUntil([&] { return !movesSince(from).isEmpty(); }, 20 * 20, 5));
        ASSERT_EQ(fl().ConsecutiveTimeouts, 1);
        ASSERT_TRUE(rig.tickUntil([&] { return fl().MyTurn == -1; }, 4000, 5));
        rig.ticks(9 * 20);
        ASSERT_EQ(fl().MyTurn, -1);

        // From here until the new table is complete the hall stays as it is.
        rig.hall->window.OnShow = [&](platform::ShowCommand c) {
            rig.hall->shows.push_back(c);
            early += c == platform::SW_MINIMIZE && fl().PlayersPresent < 3;
        };
        from = static_cast<int>(server.lines().size());
        server.command("next-seat 2");
        server.command(ending);
        ASSERT_TRUE(rig.tickUntil([&] { return rig.form().dialogs.otherExitShown(); }, 400, 5));
        EXPECT_EQ(rig.sh().Winsock1.State(), platform::Socket::StateClosed);
        rig.ticks(12 * 20);   // past the ended turn's 16 s

        const int logins = server.count("login ");
        ASSERT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
        ASSERT_TRUE(rig.tickUntil([&] { return server.count("login ") > logins; }, 400, 5));
        ASSERT_TRUE(rig.tickUntil([&] { return fl().PlayersPresent == 3; }, 400, 5));
        ASSERT_EQ(fl().Seats[0].SeatBit, 2);
        EXPECT_EQ(early, 0);
        EXPECT_FALSE(rig.form().dialogs.otherExitShown());
        EXPECT_TRUE(movesSince(from).isEmpty());
        EXPECT_EQ(fl().ConsecutiveTimeouts, 0);

        // The new table's first own time-out moves under the new bit and
        // presses no boss key.
        const size_t seated = rig.hall->shows.size();
        rig.ticks(2 * 20);   // the player looks at the new table before Ready
        EXPECT_EQ(fl().ConsecutiveTimeouts, 0);
        untilTheOwnTurn();
        const int dealt = static_cast<int>(server.lines().size());
        ASSERT_TRUE(rig.tickUntil([&] { return !movesSince(dealt).isEmpty(); }, 20 * 20, 5));
        rig.ticks(10);
        const QList<QByteArray> moves = movesSince(from);
        ASSERT_EQ(moves.size(), 1);
        EXPECT_EQ(uint8_t(moves[0][6]), 2);
        EXPECT_EQ(fl().ConsecutiveTimeouts, 1);
        EXPECT_EQ(fl().BossKeyActive, 0);
        EXPECT_FALSE(rig.form().minimized());
        EXPECT_EQ(minimisesSince(seated), 0);
        EXPECT_FALSE(rig.client->ended());
    }
};

} // namespace

TEST_F(EndedTurn, AClosingNoticeNineSecondsIntoTheOwnTurn)
{
    endDuringTheOwnTurn(u("notice * 本桌已关闭"));
}

// The left seat's departure in the middle of the hand, as the server
// reports one (16/1 with that seat's bit).
TEST_F(EndedTurn, ADepartureNineSecondsIntoTheOwnTurn)
{
    endDuringTheOwnTurn("frame * 16 1 6=2");
}

// The hall connects again 9 s into the own turn of a hand still running:
// the turn ends with the 22 (its buttons and clock go), nothing moves for
// it on the new link past the old turn's time, and the first move there is
// the own time-out of a turn the new link's server opened.
TEST_F(EndedTurn, TheHallsConnectNineSecondsIntoTheOwnTurn)
{
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0", "--seed", "7"}));
    ASSERT_TRUE(rig.start(LaunchLine(server.port())));
    ASSERT_TRUE(rig.tickUntil([&] { return fl().PlayersPresent == 3; }, 400, 5));
    untilTheOwnTurn();
    rig.ticks(9 * 20);
    ASSERT_EQ(fl().MyTurn, -1);
    ASSERT_TRUE(view().Operation[0].Visible());

    const int from = static_cast<int>(server.lines().size());
    const int logins = server.count("login ");
    ASSERT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
    ASSERT_TRUE(pumpUntil([&] { return !rig.sh().TurnCountdownOn(); }, 3000));
    EXPECT_EQ(fl().MyTurn, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(view().Operation[size_t(i)].Visible()) << i;
    ASSERT_TRUE(rig.tickUntil([&] { return server.count("login ") > logins; }, 400, 5));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1 && fl().PlayersPresent == 3; }, 400, 5));
    rig.ticks(12 * 20);   // past the old turn's 16 s
    EXPECT_TRUE(movesSince(from).isEmpty());
    EXPECT_FALSE(rig.sh().TurnCountdownOn());

    // The new link's own turn moves at its time-out, under its session.
    untilTheOwnTurn();
    const int dealt = static_cast<int>(server.lines().size());
    ASSERT_TRUE(rig.tickUntil([&] { return !movesSince(dealt).isEmpty(); }, 20 * 20, 5));
    const QList<QByteArray> moves = movesSince(from);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(server.count("recv 2 7 "), 1);
    EXPECT_EQ(server.count("game move 0 ignored"), 0);
    EXPECT_FALSE(rig.client->ended());
}
