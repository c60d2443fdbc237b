// The first turn after a deal, whenever its frames come: the opening report
// and the moves after it reach the client at every point of the deal's
// waits, with the table up, minimised by the boss key, or restored in the
// middle of the deal. Every own turn must end in a move the server gets.
#include "TableFrames.h"

#include "platform/ControlKeys.h"
#include "platform/Waits.h"
#include "table/TableView.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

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
        if (restored) {
            EXPECT_FALSE(form.minimized());
        }
        t.rig.client->entry([&] { t.rig.client->shell().Winsock1.Close(); });
    }
}

// What takes the client's time during its own turn, from `atMs` into it:
// a machine so busy that every tick comes late (150 ms a tick), the process
// stopped from outside for `ms`, or a hold of the program's own for `ms`
// (a box open, a blocking pause). Time lost to the machine counts toward the
// turn, which still ends in the automatic move at its time (16 s, or 2 s in
// automatic play), never sooner, and no later than the first tick after it
// (or after the stall, when the stall covers the turn's end): within the
// server's own limit for it (25 s). The program's own holds stand still.
enum class Taken { Load, Stopped, Box, Pause };

TEST(DealArrivals, TimeLostDuringTheTurnCountsTowardItButTheProgramsOwnHoldsStandStill)
{
    const struct {
        Taken taken;
        bool automatic;   // the boss key's 1-second turn
        int atMs, ms;
    } cases[] = {
        {Taken::Load, false, 0, 0},
        {Taken::Stopped, false, 3000, 400},  {Taken::Stopped, false, 3000, 2000}, {Taken::Stopped, false, 3000, 5000},
        {Taken::Stopped, true, 500, 400},    {Taken::Stopped, true, 500, 2000},   {Taken::Stopped, true, 500, 5000},
        {Taken::Stopped, false, 14900, 5000},
        {Taken::Box, false, 3000, 2000},     {Taken::Pause, false, 3000, 2000},   {Taken::Box, true, 500, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "taken " << static_cast<int>(c.taken) << (c.automatic ? ", automatic" : "")
                                        << ", " << c.ms << " ms at " << c.atMs);
        LinkedTable t;
        ASSERT_TRUE(t.seat());
        flow::Flow& fl = t.rig.fl();
        platform::TestClock& clock = t.rig.clock;
        table::TableView& view = t.rig.client->table().view();
        t.rig.client->entry([&] { view.AnNiu_Click(2); });   // Ready
        if (c.automatic)
            t.rig.client->entry([&] { view.Pic1_KeyDown(platform::Key::F1, 0); });
        ASSERT_EQ(fl.TurnSeconds, c.automatic ? 1 : 15);
        t.send(DealFrame(PlainHand()));
        t.send(PlayReportFrame(1, 1, true));
        ASSERT_TRUE(t.rig.tickUntil([&] { return fl.MyTurn == -1; }, 400, 2));
        const int64_t turnAt = clock.nowMs();

        platform::Timer busy(clock, platform::TimerPace::Exact);
        if (c.taken == Taken::Load) {
            // Every 50 ms of the program's time another 150 ms go to someone else.
            busy.setInterval(50);
            busy.TimerEvent = [&] { clock.stall(150); };
        } else {
            busy.setInterval(c.atMs);
            busy.TimerEvent = [&] {
                busy.setEnabled(false);
                if (c.taken == Taken::Stopped)
                    clock.stall(c.ms);
                else if (c.taken == Taken::Pause)
                    platform::SleepSeconds(clock, c.ms / 1000.0f);
                else {   // a modal box holds the clock while it is open
                    clock.hold();
                    clock.stall(c.ms);
                    clock.release();
                }
            };
        }
        busy.setEnabled(true);
        ASSERT_TRUE(t.rig.tickUntil([&] { return !t.moves().empty(); }, 2000, 1));
        const int64_t took = clock.nowMs() - turnAt;
        busy.setEnabled(false);
        const int64_t turnMs = (fl.TurnSeconds + 1) * 1000;
        const int64_t due = c.taken == Taken::Box || c.taken == Taken::Pause ? turnMs + c.ms
                            : c.taken == Taken::Stopped                     ? std::max<int64_t>(turnMs, c.atMs + c.ms)
                                                                            : turnMs;
        EXPECT_GE(took, due);
        EXPECT_LE(took, due + (c.taken == Taken::Load ? 1500 : 600));   // the move is sent at the next tick
        const std::vector<QByteArray> m = t.moves();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(static_cast<uint8_t>(m[0][15]), 2);   // the automatic lead
    }
}

// The process stopped for 1 s from the last ticks before the turn's time-out
// step, and the server's move for the own seat (its own limit ran out
// first) arrives during the stop: the late tick after it reads that move
// before any countdown step, so the client sends no move of its own.
TEST(DealArrivals, AStallJustBeforeTheTimeOutStepWithTheServersMoveInItSendsNoMove)
{
    for (int ticksLeft : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "stopped " << ticksLeft << " ticks before the step");
        LinkedTable t;
        ASSERT_TRUE(t.seat());
        flow::Flow& fl = t.rig.fl();
        shell::Shell& sh = t.rig.sh();
        table::TableView& view = t.rig.client->table().view();
        t.rig.client->entry([&] { view.AnNiu_Click(2); });   // Ready
        t.send(DealFrame(PlainHand()));
        t.send(PlayReportFrame(1, 1, true));
        ASSERT_TRUE(t.rig.tickUntil([&] { return fl.MyTurn == -1; }, 400, 2));
        ASSERT_TRUE(t.rig.tickUntil([&] { return fl.CountdownSeconds == 0 && sh.TurnTicks() == 20 - ticksLeft; },
                                    20 * 20, 1));
        ASSERT_TRUE(t.moves().empty());
        t.send(PlayReportFrame(1, 2, false, 1, {PlainHand().front()}));
        t.rig.clock.stall(1000);
        t.rig.ticks(40);
        EXPECT_TRUE(t.moves().empty()) << t.moves().size() << " moves";
        EXPECT_EQ(fl.MyTurn, 0);
        t.rig.client->entry([&] { t.rig.client->shell().Winsock1.Close(); });
    }
}
