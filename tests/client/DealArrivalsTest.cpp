// The first turn after a deal, whenever its frames come: the opening report
// and the moves after it reach the client at every point of the deal's
// waits, with the table up, minimised by the boss key, or restored in the
// middle of the deal. Every own turn must end in a move the server gets.
#include "TableFrames.h"

#include "platform/ControlKeys.h"
#include "table/TableView.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// What the table looks like while the deal runs.
enum class Look {
    Up,            // the table up all along
    Minimised,     // the boss key pressed before the deal, never undone
    RestoredThen,  // minimised before, restored when the frames come
    RestoredEarly, // minimised before, restored 300 ms into the deal
};

const char* Name(Look l)
{
    switch (l) {
    case Look::Up: return "up";
    case Look::Minimised: return "minimised";
    case Look::RestoredThen: return "restored with the frames";
    case Look::RestoredEarly: return "restored early";
    }
    return "?";
}

// Who moves first.
enum class Opening {
    OwnLead,    // the own seat leads
    LeftLeads,  // the left seat plays a single, the right passes, the own seat beats it
};

struct Case {
    int atMs;   // virtual ms after the deal's dispatch began; -1: with the deal
    Look look;
    Opening opening;
};

// A client logged in at bit 1 over a loopback link whose far end the test
// writes, frame by frame, as the server would.
struct LinkedTable {
    ClientRig rig;
    QTcpServer peer;
    QTcpSocket* link = nullptr;
    QByteArray got;   // every byte the client sent

    bool seat()
    {
        if (!peer.listen(QHostAddress::LocalHost, static_cast<quint16>(FreeLowPort())))
            return false;
        if (!rig.start(LaunchLine(peer.serverPort())))
            return false;
        if (!rig.tickUntil([&] {
                if (!link && peer.hasPendingConnections())
                    link = peer.nextPendingConnection();
                return link != nullptr;
            }))
            return false;
        send(LoginAcceptedFrame());
        send(PlayerRecordFrame(1, 1, "user01"));
        send(PlayerRecordFrame(1, 2, "left02"));
        send(PlayerRecordFrame(1, 4, "right04"));
        return rig.tickUntil([&] { return rig.fl().PlayersPresent == 3; });
    }
    void send(const protocol::Frame& f)
    {
        link->write(reinterpret_cast<const char*>(f.bytes.data()), protocol::FrameSize);
        link->flush();
    }
    // The move frames (7) the client has sent so far.
    std::vector<QByteArray> moves()
    {
        if (link)
            got += link->readAll();
        std::vector<QByteArray> out;
        for (int at = 0; at + protocol::FrameSize <= got.size(); at += protocol::FrameSize)
            if (static_cast<uint8_t>(got[at + 3]) == 7)
                out.push_back(got.mid(at, protocol::FrameSize));
        return out;
    }
};

// Runs at a point of virtual time inside whatever wait the client is in.
struct At {
    explicit At(platform::Clock& clock) : poll(clock, platform::TimerPace::Exact) { poll.setInterval(1); }
    platform::Timer poll;
};

} // namespace

TEST(DealArrivals, EveryOwnTurnAfterTheDealEndsInAMoveWheneverItsFramesCome)
{
    std::vector<Case> cases;
    // With the deal; in the 600 ms wait; in the wait to 2 s; in the ticker's
    // wait; in the first flights; in the last ones; after the deal.
    for (int at : {-1, 100, 601, 2150, 2600, 3500, 6000})
        for (Look look : {Look::Up, Look::Minimised, Look::RestoredThen, Look::RestoredEarly})
            for (Opening o : {Opening::OwnLead, Opening::LeftLeads})
                cases.push_back({at, look, o});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frames at " << c.atMs << " ms, table " << Name(c.look) << ", "
                                        << (c.opening == Opening::OwnLead ? "own lead" : "left leads"));
        LinkedTable t;
        ASSERT_TRUE(t.seat());
        flow::Flow& fl = t.rig.fl();
        shell::MainForm& form = t.rig.form();
        table::TableView& view = t.rig.client->table().view();
        t.rig.client->entry([&] { view.AnNiu_Click(2); });   // Ready
        if (c.look != Look::Up) {
            t.rig.client->entry([&] { view.Pic1_KeyDown(platform::Key::F1, 0); });
            ASSERT_TRUE(form.minimized());
            ASSERT_EQ(fl.TurnSeconds, 1);
        }
        const int turnSeconds = fl.TurnSeconds;

        std::vector<protocol::Frame> next;
        if (c.opening == Opening::OwnLead) {
            next.push_back(PlayReportFrame(1, 1, true));
        } else {
            next.push_back(PlayReportFrame(2, 2, true));
            next.push_back(PlayReportFrame(2, 4, false, 1, {CardCodeOf(4, 4, 40)}));
            next.push_back(PlayReportFrame(4, 1, false));
        }

        // The frames go out at their point of the deal, measured from the
        // moment the deal's dispatch began.
        const int dealsBefore = fl.dispatched[1];
        int64_t dealAt = -1;
        bool sent = false, restored = false;
        At at(t.rig.clock);
        const auto restore = [&] {
            if (!restored && c.look != Look::Up && c.look != Look::Minimised) {
                restored = true;
                form.view.form.widget()->showNormal();
            }
        };
        at.poll.TimerEvent = [&] {
            if (dealAt < 0 && fl.dispatched[1] > dealsBefore)
                dealAt = t.rig.clock.nowMs();
            if (dealAt < 0)
                return;
            const int64_t in = t.rig.clock.nowMs() - dealAt;
            if (c.look == Look::RestoredEarly && in >= 300)
                restore();
            if (!sent && in >= c.atMs) {
                sent = true;
                if (c.look == Look::RestoredThen)
                    restore();
                for (const auto& f : next)
                    t.send(f);
            }
            if (sent && (restored || c.look == Look::Up || c.look == Look::Minimised))
                at.poll.setEnabled(false);
        };
        at.poll.setEnabled(true);
        t.send(DealFrame(PlainHand()));
        if (c.atMs < 0) {
            sent = true;
            for (const auto& f : next)
                t.send(f);
        }

        // Time enough for the deal, the reports and a whole turn.
        const bool moved = t.rig.tickUntil([&] { return !t.moves().empty(); }, (8 + turnSeconds + 2) * 20 + 200, 1);
        ASSERT_TRUE(sent);
        ASSERT_TRUE(moved) << "no move; MyTurn " << fl.MyTurn << ", countdown on " << t.rig.sh().TurnCountdownOn()
                           << ", seconds " << fl.CountdownSeconds << ", own cards " << fl.Seats[0].CardCount
                           << ", in hand " << fl.GameInProgress << ", logged in " << t.rig.sh().LoggedIn;
        const std::vector<QByteArray> m = t.moves();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(static_cast<uint8_t>(m[0][6]), 1);   // the own seat bit
        if (c.opening == Opening::OwnLead) {
            EXPECT_EQ(static_cast<uint8_t>(m[0][15]), 2);   // a play: nothing to beat
            EXPECT_EQ(static_cast<uint8_t>(m[0][17]), 1);
        } else {
            EXPECT_EQ(static_cast<uint8_t>(m[0][15]), 1);   // a pass: a single 4 to beat
        }
        EXPECT_EQ(fl.Seats[0].CardCount, c.opening == Opening::OwnLead ? 15 : 16);
        if (restored)
            EXPECT_FALSE(form.minimized());
        t.rig.client->entry([&] { t.rig.client->shell().Winsock1.Close(); });
    }
}

// A machine so busy that every tick of the client comes late (150 ms a tick here): the
// turn still ends in the automatic move 16 seconds after it began, well
// inside the server's own limit for it (25 s), not after twenty late ticks
// a second.
TEST(DealArrivals, LateTicksOfABusyMachineDoNotStretchTheTurn)
{
    LinkedTable t;
    ASSERT_TRUE(t.seat());
    flow::Flow& fl = t.rig.fl();
    ASSERT_EQ(fl.TurnSeconds, 15);
    t.rig.client->entry([&] { t.rig.client->table().view().AnNiu_Click(2); });   // Ready
    t.send(DealFrame(PlainHand()));
    t.send(PlayReportFrame(1, 1, true));
    ASSERT_TRUE(t.rig.tickUntil([&] { return fl.MyTurn == -1; }, 400, 2));

    // From here every 50 ms of the program's time another 150 ms go to
    // someone else.
    platform::Timer busy(t.rig.clock, platform::TimerPace::Exact);
    busy.setInterval(50);
    busy.TimerEvent = [&] { t.rig.clock.stall(150); };
    busy.setEnabled(true);
    const int64_t turnAt = t.rig.clock.nowMs();
    ASSERT_TRUE(t.rig.tickUntil([&] { return !t.moves().empty(); }, 2000, 1));
    const int64_t took = t.rig.clock.nowMs() - turnAt;
    busy.setEnabled(false);
    EXPECT_GE(took, 15900);
    EXPECT_LE(took, 17500);   // the move is sent at the next late tick
    const std::vector<QByteArray> m = t.moves();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(m[0][15]), 2);   // the automatic lead
}
