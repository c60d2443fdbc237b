// A table that ends during the own turn, and the next table the hall's
// connect message seats the player at: nothing of the ended hand moves for
// the player, and the session's history goes on across the tables. The
// frames come over a loopback link from the table server's own writers.
#include "Click.h"
#include "ChatRig.h"
#include "ClientRig.h"

#include "chat/HeroBoard.h"
#include "chat/ScoreBoard.h"
#include "platform/ListBox.h"
#include "platform/core/IniFile.h"
#include "table/TableView.h"
#include "wire/Frames.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace testsupport;

namespace {

// The far end of the link: frames out as the server writes them, and every
// frame the client sent on each connection, in order.
struct Server {
    QTcpServer listener;
    std::vector<std::unique_ptr<QTcpSocket>> links;
    std::vector<std::vector<protocol::Frame>> got;
    std::vector<QByteArray> partial;

    bool listen() { return listener.listen(QHostAddress::LocalHost, static_cast<quint16>(FreeLowPort())); }
    int port() const { return listener.serverPort(); }
    void poll()
    {
        while (listener.hasPendingConnections()) {
            links.emplace_back(listener.nextPendingConnection());
            got.emplace_back();
            partial.emplace_back();
        }
        for (size_t i = 0; i < links.size(); ++i) {
            partial[i] += links[i]->readAll();
            while (partial[i].size() >= protocol::FrameSize) {
                protocol::Frame f;
                std::copy_n(partial[i].constData(), protocol::FrameSize, f.bytes.begin());
                got[i].push_back(f);
                partial[i].remove(0, protocol::FrameSize);
            }
        }
    }
    int connections() { poll(); return static_cast<int>(links.size()); }
    void send(const wire::Frame& f)
    {
        poll();
        links.back()->write(reinterpret_cast<const char*>(f.bytes.data()), wire::FrameSize);
        links.back()->flush();
    }
    // The frames of one command the client sent on connection i.
    std::vector<protocol::Frame> sent(size_t i, uint8_t command)
    {
        poll();
        std::vector<protocol::Frame> out;
        if (i < got.size())
            for (const protocol::Frame& f : got[i])
                if (f[3] == command)
                    out.push_back(f);
        return out;
    }
};

// Sixteen plain cards, ids from 1, ranks 3 up.
std::array<uint32_t, 16> Cards()
{
    std::array<uint32_t, 16> c{};
    for (int i = 0; i < 16; ++i)
        c[static_cast<size_t>(i)] = static_cast<uint32_t>(1 << (i % 4)) | static_cast<uint32_t>(3 + i % 13) << 8
                                    | static_cast<uint32_t>(i + 1) << 24;
    return c;
}

wire::Frame Record(uint8_t own, uint8_t bit, const std::string& account)
{
    wire::Record r;
    r.receiverByte = own;
    r.seatBit = bit;
    r.account = account;
    r.nickname = "n" + account;
    r.coins = 1000;
    return wire::PlayerRecord(r);
}

// The own seat settles `coins` up, the others lose half each.
wire::Frame Settled(uint8_t own, int coins)
{
    wire::Settlement s;
    s.roomMultiplier = 1;
    s.receiverBit = own;
    for (uint8_t bit : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
        wire::SettlementRow row;
        row.seatBit = bit;
        row.positive = bit == own;
        row.score = static_cast<uint64_t>(bit == own ? coins : coins / 2);
        row.coins = row.score;
        s.rows.push_back(row);
    }
    return wire::SettlementFrame(s);
}

struct EndedTable : ::testing::Test {
    ClientRig rig;
    Server server;
    flow::Flow& fl() { return rig.fl(); }
    table::TableView& view() { return rig.client->table().view(); }

    // Sends a frame and ticks until the client has handled it.
    bool deliver(const wire::Frame& f)
    {
        const uint8_t c = f.command();
        const int before = fl().dispatched[c];
        server.send(f);
        return rig.tickUntil([&] { server.poll(); return fl().dispatched[c] > before; }, 800, 2);
    }
    // The login answered and the table of three seated, the own seat at `own`.
    bool seatAt(uint8_t own, const std::string& tag)
    {
        if (!rig.tickUntil([&] { return !server.sent(server.links.size() - 1, protocol::CmdLogin).empty(); }, 400, 5))
            return false;
        if (!deliver(wire::LoginAnswer(1)))
            return false;
        if (!deliver(Record(own, own, "user01")))
            return false;
        for (uint8_t bit : {uint8_t(1), uint8_t(2), uint8_t(4)})
            if (bit != own && !deliver(Record(own, bit, tag + std::to_string(bit))))
                return false;
        return fl().PlayersPresent == 3;
    }
    bool start()
    {
        if (!server.listen() || !rig.start(LaunchLine(server.port())))
            return false;
        return rig.tickUntil([&] { return server.connections() == 1; }, 400, 5);
    }
    // The deal and the opening report that gives the own seat the lead.
    bool ownLead(uint8_t own)
    {
        if (!deliver(wire::Deal(Cards(), 2)))
            return false;
        if (!rig.tickUntil([&] { return fl().GameInProgress == -1; }, 400, 2))
            return false;
        return deliver(wire::PlayReport(own, own, true, 0, {})) && fl().MyTurn == -1;
    }
    bool hallMinimisedSince(size_t from) const
    {
        for (size_t i = from; i < rig.hall->shows.size(); ++i)
            if (rig.hall->shows[i] == platform::SW_MINIMIZE)
                return true;
        return false;
    }
    bool buttonShown()
    {
        for (int i = 0; i < 3; ++i)
            if (view().Operation[i].Visible())
                return true;
        return false;
    }
    // The hall's connect message, then the new connection and its login.
    bool connectAgain()
    {
        const int before = server.connections();
        if (!rig.hall->post(TableCaption, shell::HallMsgConnect))
            return false;
        return rig.tickUntil([&] { return server.connections() > before; }, 400, 5);
    }
    // The table ends 9 s into the own turn; the hall connects again after
    // the ended turn's 16 s would have run out, and the server seats the
    // player at another bit.
    void endDuringTheOwnTurn(const wire::Frame& ending)
    {
        ASSERT_TRUE(start());
        ASSERT_TRUE(seatAt(1, "first"));
        ASSERT_TRUE(ownLead(1));
        // A raised card, as a player about to click Play holds it.
        Click(view().cardImage0[fl().Seats[0].Slot[0].Image].widget(), Qt::LeftButton, {5, 5});
        rig.ticks(9 * 20);
        ASSERT_EQ(fl().MyTurn, -1);
        const size_t shows = rig.hall->shows.size();
        ASSERT_TRUE(deliver(ending));
        ASSERT_TRUE(rig.form().dialogs.otherExitShown());
        EXPECT_EQ(fl().MyTurn, 0);
        EXPECT_EQ(fl().CanPlay, 0);
        EXPECT_FALSE(rig.sh().TurnCountdownOn());
        EXPECT_FALSE(buttonShown());

        rig.ticks(12 * 20);   // past the ended turn's time
        ASSERT_TRUE(connectAgain());
        // Before the login is answered: neither the countdown nor a Play
        // click on what the ended table left has anything to send.
        rig.client->entry([&] { view().Operation_Click(0); });
        rig.ticks(3 * 20);
        EXPECT_TRUE(server.sent(1, protocol::CmdMove).empty());
        EXPECT_FALSE(hallMinimisedSince(shows));

        ASSERT_TRUE(seatAt(2, "next"));
        EXPECT_FALSE(rig.form().dialogs.otherExitShown());   // the ended table's dialog is gone
        ASSERT_TRUE(ownLead(2));
        const size_t seated = rig.hall->shows.size();
        // The new table's first time-out moves for the player under the new
        // bit and leaves the table up: no boss key.
        ASSERT_TRUE(rig.tickUntil([&] { return !server.sent(1, protocol::CmdMove).empty(); }, 20 * 20, 1));
        rig.ticks(5);
        const std::vector<protocol::Frame> moves = server.sent(1, protocol::CmdMove);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0][6], 2);
        EXPECT_EQ(fl().ConsecutiveTimeouts, 1);
        EXPECT_EQ(fl().AutoPlayMode, 0);
        EXPECT_FALSE(rig.form().minimized());
        EXPECT_FALSE(hallMinimisedSince(seated));
        EXPECT_TRUE(server.sent(0, protocol::CmdMove).empty());   // nor on the ended link
    }
};

} // namespace

TEST_F(EndedTable, AClosingNoticeDuringTheOwnTurnEndsThatTurn)
{
    endDuringTheOwnTurn(wire::ServerNotice("closed"));
}

TEST_F(EndedTable, ADepartureDuringTheOwnTurnEndsThatTurn)
{
    endDuringTheOwnTurn(wire::SeatLeftInPlay(4));
}

namespace {

// What the hand records file holds for hand n: the lower list of the own row.
QStringList RecordedRows(const QString& file, int n)
{
    platform::classIniFile ini;
    ini.setINIFileName(file);
    const QString section = QStringLiteral("juNum:%1").arg(n);
    QStringList rows;
    const int count = ini.GetIniKey(section, "count( 4 )").toInt();
    for (int j = 0; j < count; ++j)
        rows << ini.GetIniKey(section, QStringLiteral("count( 4 )( %1 )").arg(j));
    return rows;
}

} // namespace

// +10 at the first table, +5 at the next: the board's total is 15 beside
// its two lines, and each line opens its own hand.
TEST_F(EndedTable, TheNextTableKeepsTheSessionsTotalsAndEachHandItsOwnRecord)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(seatAt(1, "first"));
    ASSERT_TRUE(ownLead(1));
    ASSERT_TRUE(deliver(Settled(1, 10)));
    chat::Hero& hero = rig.client->chat().hero();
    ASSERT_EQ(hero.sunScore[0]->Caption(), "10");
    ASSERT_TRUE(deliver(wire::ServerNotice("closed")));
    ASSERT_TRUE(connectAgain());
    ASSERT_TRUE(seatAt(2, "next"));
    ASSERT_TRUE(ownLead(2));
    ASSERT_TRUE(deliver(Settled(2, 5)));

    EXPECT_EQ(hero.sunScore[0]->Caption(), "15");
    ASSERT_EQ(chattest::rowsOf(*hero.Num), (QStringList{"        1", "        2"}));
    const QString file = rig.client->programFolder() + "/info.qn";
    const QStringList first = RecordedRows(file, 1), second = RecordedRows(file, 2);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    chat::Chat& chat = rig.client->chat();
    rig.client->entry([&] { chat.OpenHand(1); });
    EXPECT_EQ(chattest::rowsOf(*chat.score().State(4)), first);
    rig.client->entry([&] { chat.OpenHand(2); });
    EXPECT_EQ(chattest::rowsOf(*chat.score().State(4)), second);
}

// A deal whose bonus task the table has no caption for is a run-time
// failure: the hall comes back once and the program ends.
TEST(BonusTask, ADealWithATaskOutsideOneToFiveEndsTheProgramAfterRestoringTheHall)
{
    for (const uint8_t task : {uint8_t(0), uint8_t(6)}) {
        SCOPED_TRACE(int(task));
        ClientRig fresh;
        Server far;
        ASSERT_TRUE(far.listen());
        ASSERT_TRUE(fresh.start(LaunchLine(far.port())));
        ASSERT_TRUE(fresh.tickUntil([&] { return far.connections() == 1; }, 400, 5));
        auto deliverTo = [&](const wire::Frame& f) {
            const int before = fresh.fl().dispatched[f.command()];
            far.send(f);
            return fresh.tickUntil([&] { return fresh.client->ended() || fresh.fl().dispatched[f.command()] > before; },
                                   800, 2);
        };
        ASSERT_TRUE(deliverTo(wire::LoginAnswer(1)));
        for (uint8_t bit : {uint8_t(1), uint8_t(2), uint8_t(4)})
            ASSERT_TRUE(deliverTo(Record(1, bit, bit == 1 ? "user01" : "p" + std::to_string(bit))));
        const size_t shows = fresh.hall->shows.size();
        ASSERT_TRUE(deliverTo(wire::Deal(Cards(), task)));
        fresh.ticks(40);
        EXPECT_TRUE(fresh.client->ended());
        EXPECT_EQ(fresh.client->host().endCode(), shell::EndCode::Failure);
        const std::vector<platform::ShowCommand> after(fresh.hall->shows.begin() + static_cast<long>(shows),
                                                       fresh.hall->shows.end());
        EXPECT_EQ(after, std::vector<platform::ShowCommand>{platform::SW_RESTORE});
        EXPECT_EQ(fresh.fl().GameInProgress, 0);
    }
}
