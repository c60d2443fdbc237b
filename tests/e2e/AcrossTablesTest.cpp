// One run, one table after another at the live server: each table closed by
// a notice, the hall connects the client again and the server seats it at
// another bit, then at the same one. And a server that is not up yet when
// the hall launches the client: the later login still carries the player's
// own dialect, and a dialect chosen then is stored.
#include "Click.h"
#include "Utf8.h"
#include "ClientRig.h"
#include "OneHand.h"
#include "ServerProcess.h"

#include "flow/Flow.h"
#include "platform/core/IniFile.h"
#include "sound/FrmDialect.h"
#include "table/Table.h"
#include "table/TableView.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace testsupport;

namespace {

struct AcrossTables : ::testing::Test {
    ServerProcess server;
    ClientRig rig;

    flow::Flow& fl() { return rig.fl(); }
    table::TableView& view() { return rig.client->table().view(); }

    // The own turn as a player takes it: a lead plays the first card of
    // the hand, a follow the first hint (the hint passes when none beats).
    void ownMove()
    {
        if (fl().Beat.LastPlayType == 0) {
            Click(view().cardImage0[fl().Seats[0].Slot[0].Image].widget(), Qt::LeftButton, {5, 5});
            rig.client->entry([&] { view().Operation_Click(0); });
            return;
        }
        rig.client->entry([&] { view().Operation_Click(1); });
        if (fl().MyTurn == -1)
            rig.client->entry([&] { view().Operation_Click(0); });
    }

    // The move frames the server took from the client since line `from`.
    QList<QByteArray> movesSince(int from) { return server.framesSince(from, 7); }

    // Ready, the deal, and own turns until the client has played cards.
    // Checks that every move carries the seat bit and the play a dealt card.
    void playUntilACardGoesOut(uint8_t bit)
    {
        const int from = static_cast<int>(server.lines().size());
        rig.client->entry([&] { view().AnNiu_Click(2); });   // Ready
        ASSERT_TRUE(rig.tickUntil([&] { return fl().GameInProgress == -1; }, 2000, 5));
        auto played = [&] {
            for (const QByteArray& m : movesSince(from))
                if (m[15] == 2)
                    return true;
            return false;
        };
        // Nothing goes out before the first own turn: the hand is whole then.
        ASSERT_TRUE(rig.tickUntil([&] { return fl().MyTurn == -1; }, 4000, 5));
        std::set<int> dealt;
        for (int j = 0; j < fl().Seats[0].CardCount; ++j)
            dealt.insert(static_cast<int>(static_cast<uint32_t>(fl().Seats[0].Slot[static_cast<size_t>(j)].Card) >> 24));
        ASSERT_EQ(dealt.size(), 16u);
        for (int turn = 0; turn < 40 && !played(); ++turn) {
            ASSERT_TRUE(rig.tickUntil([&] { return fl().MyTurn == -1 || played(); }, 4000, 5));
            if (played())
                break;
            ownMove();
            ASSERT_TRUE(rig.tickUntil([&] { return static_cast<int>(movesSince(from).size()) > turn; }, 400, 5));
        }
        const QList<QByteArray> moves = movesSince(from);
        ASSERT_FALSE(moves.isEmpty());
        for (const QByteArray& m : moves)
            EXPECT_EQ(uint8_t(m[6]), bit);
        for (const QByteArray& m : moves) {
            if (m[15] != 2)
                continue;
            ASSERT_GE(int(m[17]), 1);
            for (int i = 0; i < m[17]; ++i)
                EXPECT_TRUE(dealt.count(uint8_t(m[20 + i]))) << "card id " << int(uint8_t(m[20 + i]));
            break;
        }
    }

    // The table closed by the server's notice; the hall's connect message,
    // and the client seated at `bit` with the table complete.
    void nextTableAt(uint8_t bit)
    {
        ASSERT_FALSE(rig.form().minimized());
        server.command(QString("next-seat %1").arg(bit));
        server.command(u("notice * 本桌已关闭"));
        ASSERT_TRUE(rig.tickUntil([&] { return fl().PlayersPresent == 0 && rig.form().dialogs.otherExitShown(); },
                                  400, 5));
        EXPECT_EQ(rig.form().dialogs.otherExitText(), u("本桌已关闭"));
        EXPECT_EQ(rig.sh().Winsock1.State(), platform::Socket::StateClosed);
        const size_t shows = rig.hall->shows.size();
        const int logins = server.count("login ");
        ASSERT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
        ASSERT_TRUE(rig.tickUntil([&] { return server.count("login ") > logins; }, 400, 5));
        ASSERT_TRUE(rig.tickUntil([&] { return fl().PlayersPresent == 3; }, 400, 5));
        EXPECT_EQ(fl().Seats[0].SeatBit, bit);
        EXPECT_EQ(fl().Seats[0].AccountId, "user01");
        EXPECT_EQ(fl().TableReset, -1);
        EXPECT_TRUE(rig.sh().Sysmsg[0].lines().contains(u("游戏将在15秒内开始")));
        ASSERT_GT(rig.hall->shows.size(), shows);
        EXPECT_EQ(rig.hall->shows.back(), platform::SW_MINIMIZE);
        EXPECT_FALSE(rig.form().minimized());
    }
};

} // namespace

TEST_F(AcrossTables, EachNextTableSeatsThePlayerAfreshAtTheBitTheServerGives)
{
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0", "--seed", "7"}));
    ASSERT_TRUE(rig.start(LaunchLine(server.port())));
    ASSERT_TRUE(rig.tickUntil([&] { return fl().PlayersPresent == 3; }, 400, 5));
    ASSERT_EQ(fl().Seats[0].SeatBit, 1);

    // Closed between hands, seated at another bit.
    nextTableAt(2);
    EXPECT_TRUE(server.waitLine("game seat 0 given up for seat 1"));
    playUntilACardGoesOut(2);
    // Closed during the hand, seated at the same bit again.
    nextTableAt(2);
    playUntilACardGoesOut(2);
    EXPECT_FALSE(rig.client->ended());
}

// A hand at one table, then one at the next with other players beside the
// own seat: each column of the history board shows the rows and the total
// of the player seated there, blank for a hand he did not play.
TEST_F(AcrossTables, TheHistoryBoardKeepsEachRowAndTotalWithItsPlayer)
{
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0", "--seed", "7"}));
    ASSERT_TRUE(rig.start(LaunchLine(server.port())));
    ASSERT_TRUE(rig.tickUntil([&] { return fl().PlayersPresent == 3; }, 400, 5));
    chat::Hero& hero = rig.client->chat().hero();
    ASSERT_TRUE(ReadyForAHand(rig));
    ASSERT_TRUE(rig.tickUntil([&] { return fl().RoundsPlayed == 1; }, 30000, 2));
    std::map<QString, QString> firstRow;
    std::map<QString, double> firstChange;
    for (size_t s = 0; s < 3; ++s) {
        firstRow[fl().Seats[s].AccountId] = hero.Grade[s]->List(0);
        firstChange[fl().Seats[s].AccountId] = fl().RoundCoinDelta[s];
    }

    const QString right = fl().Seats[2].AccountId;
    nextTableAt(2);
    // Seated at bit 2, the player has the right neighbour of the first table
    // on his left: that player's row changes columns.
    ASSERT_EQ(fl().Seats[1].AccountId, right);
    ASSERT_TRUE(ReadyForAHand(rig));
    ASSERT_TRUE(rig.tickUntil([&] { return fl().RoundsPlayed == 1; }, 30000, 2));
    for (size_t s = 0; s < 3; ++s) {
        const QString id = fl().Seats[s].AccountId;
        SCOPED_TRACE(id.toStdString());
        const bool before = firstRow.count(id) > 0;
        ASSERT_EQ(hero.Grade[s]->ListCount(), 2);
        EXPECT_EQ(hero.Grade[s]->List(0).toStdString(), before ? firstRow[id].toStdString() : "");
        const double total = (before ? firstChange[id] : 0) + fl().RoundCoinDelta[s];
        EXPECT_EQ(hero.sunScore[s]->Caption().toStdString(), std::to_string(static_cast<long long>(total)));
        EXPECT_EQ(hero.ID[s]->Caption(), fl().PlayerInfo[s].Nickname);
    }
}

TEST_F(AcrossTables, AServerDownAtLaunchStillGetsThePlayersDialectLater)
{
    auto write = [&](const char* name, int chosen) {
        QFile f(rig.dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[dialect1]\r\nnum=5\r\n1=d1\r\n2=d2\r\n3=d3\r\n4=d4\r\n5=d5\r\n[dialect2]\r\nnum=5\r\n"
                "1=10\r\n2=11\r\n3=27\r\n4=40\r\n5=50\r\n[default]\r\nnum="
                + QByteArray::number(chosen) + "\r\n");
    };
    write("dialect.ini", 1);
    write("user01_dialect.ini", 3);
    const int port = FreeLowPort();
    ASSERT_TRUE(rig.start(LaunchLine(port)));
    // Nobody answers: the login gives up and the client waits in the hall.
    ASSERT_TRUE(rig.tickUntil([&] { return rig.tableReset(); }, 400, 5));
    ASSERT_FALSE(rig.hall->shows.empty());
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);

    ASSERT_TRUE(server.start({"--port", QString::number(port), "--account", "user01:key01", "--bot-delay", "0"}));
    ASSERT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
    ASSERT_TRUE(rig.tickUntil([&] { return fl().PlayersPresent == 3; }, 400, 5));
    EXPECT_TRUE(server.lineStarting("login ").endsWith("accepted dialect=27")) << server.lineStarting("login ").toStdString();

    // Chosen at the table: stored in the player's own file.
    rig.client->sound().frmDialect().LabelDblClick(4);
    platform::classIniFile ini;
    ini.setINIFileName(rig.dir.filePath("user01_dialect.ini"));
    EXPECT_EQ(ini.GetIniKey("default", "num"), "5");
    EXPECT_FALSE(rig.client->ended());
}
