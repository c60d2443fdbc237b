// One table after another in one run: the player keeps who he is (account
// id, dialect) and is seated afresh wherever the next table puts him.
#include "Click.h"
#include "Utf8.h"
#include "TableFrames.h"

#include "chat/ChatLog.h"
#include "platform/core/IniFile.h"
#include "sound/FrmDialect.h"
#include "table/TableView.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// 19 with seat byte 0: a system text.
protocol::Frame SystemTextFrame(const std::string& text)
{
    protocol::Frame f;
    f[3] = 19;
    PutText(f, 16, text);
    return f;
}

// Five dialects; the third, chosen, has the code 27.
QByteArray DialectIni(int chosen)
{
    return "[dialect1]\r\nnum=5\r\n1=d1\r\n2=d2\r\n3=d3\r\n4=d4\r\n5=d5\r\n"
           "[dialect2]\r\nnum=5\r\n1=10\r\n2=11\r\n3=27\r\n4=40\r\n5=50\r\n[default]\r\nnum="
           + QByteArray::number(chosen) + "\r\n";
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The login frame of the next connection the peer takes.
QByteArray NextLogin(ClientRig& rig, QTcpServer& peer)
{
    QTcpSocket* s = nullptr;
    rig.tickUntil([&] {
        if (!s && peer.hasPendingConnections())
            s = peer.nextPendingConnection();
        return s && s->bytesAvailable() >= protocol::FrameSize;
    });
    return s ? s->read(protocol::FrameSize) : QByteArray();
}

} // namespace

TEST(NextTable, AfterAClosingNoticeTheNextConnectionSeatsThePlayerWhereverTheServerPutsHim)
{
    for (const uint8_t bit : {uint8_t(2), uint8_t(1)}) {
        SCOPED_TRACE(int(bit));
        ClientRig rig;
        SeatedTable table(rig);
        ASSERT_TRUE(table.seat());   // own bit 1
        table.dispatch(NoticeFrame("table closed"));
        ASSERT_TRUE(rig.form().dialogs.otherExitShown());
        ASSERT_EQ(rig.sh().Winsock1.State(), platform::Socket::StateClosed);

        const size_t shows = rig.hall->shows.size();
        ASSERT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
        ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1 && rig.sh().LinkWatchOn(); }));
        table.dispatch(LoginAcceptedFrame());
        // The own record comes first, the others after it, as new players.
        table.dispatch(PlayerRecordFrame(bit, bit, "user01"));
        for (const uint8_t other : {uint8_t(1), uint8_t(2), uint8_t(4)})
            if (other != bit)
                table.dispatch(PlayerRecordFrame(bit, other, "next0" + std::to_string(other)));

        flow::Flow& fl = rig.fl();
        EXPECT_EQ(fl.Seats[0].SeatBit, bit);
        EXPECT_EQ(fl.Seats[0].AccountId, "user01");
        EXPECT_EQ(fl.PlayersPresent, 3);
        EXPECT_TRUE(rig.sh().Sysmsg[0].lines().contains(u("游戏将在15秒内开始")));
        ASSERT_GT(rig.hall->shows.size(), shows);
        EXPECT_EQ(rig.hall->shows.back(), platform::SW_MINIMIZE);
        // The next bit round the table from the own one is the left seat.
        EXPECT_EQ(fl.Seats[1].AccountId, QString::fromStdString("next0" + std::to_string(bit == 1 ? 2 : 4)));

        // The turn comes to the new bit: the player moves, under that bit.
        ASSERT_TRUE(table.deal(PlainHand(), bit));
        ASSERT_EQ(fl.MyTurn, -1);
        table::TableView& v = rig.client->table().view();
        const uint32_t card = static_cast<uint32_t>(fl.Seats[0].Slot[0].Card);
        Click(v.cardImage0[fl.Seats[0].Slot[0].Image].widget(), Qt::LeftButton, {5, 5});
        rig.client->entry([&] { v.Operation_Click(0); });
        const protocol::Frame move = rig.lastQueued();
        EXPECT_EQ(move[3], 7);
        EXPECT_EQ(move[6], bit);
        EXPECT_EQ(move[17], 1);
        EXPECT_EQ(move[20], card >> 24);   // the card's id
    }
}

TEST(NextTable, AFailedFirstConnectKeepsThePlayersDialectForTheHallsNextConnect)
{
    ClientRig rig;
    WriteFile(rig.dir.filePath("dialect.ini"), DialectIni(1));
    const QString own = rig.dir.filePath("user01_dialect.ini");
    WriteFile(own, DialectIni(3));
    // Nobody listens yet: the first login gives up and the client goes back
    // to the hall.
    auto closed = std::make_unique<ClosedPort>();
    const int port = closed->port();
    ASSERT_TRUE(rig.start(LaunchLine(port)));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.tableReset(); }, 400, 2));
    ASSERT_FALSE(rig.hall->shows.empty());
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
    EXPECT_EQ(rig.fl().Seats[0].AccountId, "user01");

    closed.reset();
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
    ASSERT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
    const QByteArray login = NextLogin(rig, peer);
    ASSERT_EQ(login.size(), protocol::FrameSize);
    EXPECT_EQ(login.mid(8, 4), QByteArray::fromHex("0000001b"));
    EXPECT_EQ(rig.client->sound().DialectIniPath, own);

    // A dialect chosen now is stored in the player's own file.
    rig.client->sound().frmDialect().LabelDblClick(4);
    platform::classIniFile ini;
    ini.setINIFileName(own);
    EXPECT_EQ(ini.GetIniKey("default", "num"), "5");
}

TEST(NextTable, AccountIdsWithABlankAnAtSignOrAChineseCharacterHaveTheirOwnDialectFile)
{
    // Through the login: the per-user file is made beside the program.
    for (const std::string id : {"me@host", "my id"}) {
        ClientRig rig;
        WriteFile(rig.dir.filePath("dialect.ini"), DialectIni(3));
        QTcpServer peer;
        ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, static_cast<quint16>(FreeLowPort())));
        ASSERT_TRUE(rig.start(LaunchLine(peer.serverPort(), 0, 0, "", "", id)));
        const QByteArray login = NextLogin(rig, peer);
        ASSERT_EQ(login.size(), protocol::FrameSize) << id;
        const QString file = rig.dir.filePath(QString::fromStdString(id) + "_dialect.ini");
        EXPECT_EQ(Read(file), DialectIni(3)) << id;
        EXPECT_EQ(rig.client->sound().DialectIniPath, file) << id;
    }
    // The start-up refuses a double-byte character in the id it logs in
    // with; the file name holds one all the same, as the id holds it.
    ClientRig rig;
    WriteFile(rig.dir.filePath("dialect.ini"), DialectIni(3));
    rig.fl().Seats[0].AccountId = u("玩家7");
    EXPECT_EQ(rig.client->sound().GetDialectCode(), 10u);
    EXPECT_EQ(Read(rig.dir.filePath(u("玩家7_dialect.ini"))), DialectIni(3));
    EXPECT_EQ(rig.client->sound().GetDialectCode(), 27u);
    // What could name another folder names none.
    for (const char* id : {"../up", "a\\b", ".hidden"}) {
        rig.fl().Seats[0].AccountId = u(id);
        EXPECT_EQ(rig.client->sound().GetDialectCode(), 10u) << id;
    }
    EXPECT_EQ(QDir(rig.dir.path()).entryList({"*dialect.ini"}, QDir::Files | QDir::Hidden),
              (QStringList{"dialect.ini", u("玩家7_dialect.ini")}));
    EXPECT_FALSE(QFile::exists(rig.dir.filePath("../up_dialect.ini")));
}

TEST(NextTable, ASystemTextBeforeTheFirstRecordIsShownInTheTickerAndTheLog)
{
    ClientRig rig;
    SeatedTable table(rig);
    QTcpServer& peer = table.peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, static_cast<quint16>(FreeLowPort())));
    ASSERT_TRUE(rig.start(LaunchLine(peer.serverPort())));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LinkWatchOn(); }));
    table.dispatch(LoginAcceptedFrame());
    table.dispatch(SystemTextFrame("welcome to the room"));
    EXPECT_EQ(rig.fl().droppedFrames, 0);
    EXPECT_EQ(rig.client->table().Sysmsg[1]->List(0), u("welcome to the room"));
    platform::ListBox& log = rig.client->chat().talk().Text1;
    ASSERT_GT(log.ListCount(), 0);
    EXPECT_EQ(log.List(log.ListCount() - 1), u("welcome to the room"));
}
