// The real client program stopped from outside (SIGSTOP, as a paused
// machine or heavy swapping would) during its own turn: the time it lost
// counts toward the turn, so the automatic move still comes at the turn's
// time (16 s, or 2 s in automatic play), never sooner, or at once after a
// stall that covered it.
#include "OwnHall.h"
#include "TableFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <signal.h>

#include <algorithm>
#include <functional>

using namespace testsupport;

namespace {

// The game server's end of the link, written by the test from the frames.
struct ServerEnd {
    QTcpServer listener;
    QTcpSocket* link = nullptr;
    QByteArray got;
    int movesSeen = 0;

    bool listen() { return listener.listen(QHostAddress::LocalHost, static_cast<quint16>(FreeLowPort())); }
    bool accept()
    {
        return pumpUntil([&] {
            listener.waitForNewConnection(5);
            if (!link)
                link = listener.nextPendingConnection();
            return link != nullptr;
        }, 10000);
    }
    void send(const protocol::Frame& f)
    {
        link->write(reinterpret_cast<const char*>(f.bytes.data()), protocol::FrameSize);
        link->flush();
    }
    int framesWith(int command)
    {
        got += link->readAll();
        int n = 0;
        for (qsizetype at = 0; at + protocol::FrameSize <= got.size(); at += protocol::FrameSize)
            n += static_cast<uint8_t>(got[at + 3]) == command;
        return n;
    }
    // Waits for the next move (7); true when it came within realMs.
    bool nextMove(int realMs)
    {
        const bool came = pumpUntil([&] {
            link->waitForReadyRead(1);
            return framesWith(7) > movesSeen;
        }, realMs);
        movesSeen = framesWith(7);
        return came;
    }
};

} // namespace

// The client launched, logged in at bit 1 of three seats, and dealt a hand.
struct StoppedFromOutside : ::testing::Test {
    ServerEnd server;
    OwnHall hall;
    qint64 pid = 0;

    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        int dealtNotices = 0;
        hall.window->OnMessage = [&](uint32_t msg, uint32_t, uint32_t) { dealtNotices += msg == 1127u; };
        ASSERT_TRUE(hall.launch(Line(hall.caption, server.listener.serverPort(), "key01")));
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(pumpUntil([&] {
            server.link->waitForReadyRead(1);
            return server.framesWith(18) == 1;
        }, 10000));
        server.send(LoginAcceptedFrame());
        server.send(PlayerRecordFrame(1, 1, "user01"));
        server.send(PlayerRecordFrame(1, 2, "left02"));
        server.send(PlayerRecordFrame(1, 4, "right04"));
        server.send(DealFrame(PlainHand()));
        ASSERT_TRUE(pumpUntil([&] { return dealtNotices > 0; }, 15000));   // the deal's intro is over
        hall.window->OnMessage = nullptr;
        // The deal's card flights run on a little after the hall is told, and a
        // report that comes meanwhile waits for them: the turn starts after.
        QElapsedTimer settle;
        settle.start();
        pumpUntil([&] { return settle.elapsed() > 3000; }, 4000);
        pid = hall.client.processId();
    }

    // Stops the client for stallMs of real time; `during` runs halfway.
    void stop(int stallMs, const std::function<void()>& during = {})
    {
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
        QThread::msleep(static_cast<unsigned long>(stallMs / 2));
        if (during)
            during();
        QThread::msleep(static_cast<unsigned long>(stallMs - stallMs / 2));
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGCONT), 0);
    }
};

TEST_F(StoppedFromOutside, TheAutomaticMoveComesAtTheTurnsTime)
{
    // In the order played: two own time-outs in a row press the boss key,
    // whose turns last 1 s; the table restored brings back the 15 s turn.
    const struct {
        int turnSeconds;
        int atMs, stallMs;
        bool restoreFirst;
    } turns[] = {
        {15, 3000, 400, false}, {15, 3000, 2000, false}, {1, 500, 400, false},
        {1, 500, 2000, false},  {1, 500, 5000, false},   {15, 3000, 5000, true},
    };
    bool first = true;
    for (const auto& t : turns) {
        SCOPED_TRACE(testing::Message() << t.turnSeconds << " s turn, stopped " << t.stallMs << " ms at " << t.atMs);
        if (t.restoreFirst) {
            const platform::WindowHandle table = hall.hub.FindWindow("牌桌-" + hall.caption.mid(3));
            ASSERT_TRUE(hall.hub.ShowWindow(table, platform::SW_RESTORE));
        }
        // The own seat leads: the opening report, then the right seat's pass
        // that ends each trick of the own automatic leads.
        server.send(first ? PlayReportFrame(1, 1, true) : PlayReportFrame(4, 1, true));
        first = false;
        QElapsedTimer since;
        since.start();
        ASSERT_TRUE(pumpUntil([&] { return since.elapsed() >= t.atMs; }, t.atMs + 1000));
        ASSERT_NO_FATAL_FAILURE(stop(t.stallMs));
        ASSERT_TRUE(server.nextMove(30000));
        const qint64 took = since.elapsed();
        const qint64 due = std::max<qint64>((t.turnSeconds + 1) * 1000, t.atMs + t.stallMs);
        EXPECT_GE(took, due);
        EXPECT_LE(took, due + 600);
        RecordProperty(QString("took_%1s_stopped_%2ms").arg(t.turnSeconds).arg(t.stallMs).toStdString(),
                       static_cast<int>(took));
    }
    EXPECT_EQ(hall.client.state(), QProcess::Running);
}

// Stopped across the own time-out, and the server's report of the own
// seat's move (its own limit for the turn ran out first) comes during the
// stop: the report waiting on the link is read before the time lost makes
// the turn's own move due, so the client sends none. The right seat's pass
// after each case gives the own seat the next lead.
TEST_F(StoppedFromOutside, TheServersMoveDuringTheStallEndsTheTurnBeforeItsTimeOut)
{
    const struct {
        int atMs, stallMs;
    } turns[] = {{15600, 1200}, {15300, 5000}};
    bool first = true;
    for (const auto& t : turns) {
        SCOPED_TRACE(testing::Message() << "stopped " << t.stallMs << " ms at " << t.atMs);
        server.send(first ? PlayReportFrame(1, 1, true) : PlayReportFrame(4, 1, true));
        first = false;
        QElapsedTimer since;
        since.start();
        ASSERT_TRUE(pumpUntil([&] { return since.elapsed() >= t.atMs; }, t.atMs + 1000));
        ASSERT_EQ(server.framesWith(7), server.movesSeen);
        // The server plays the own seat's lowest card and hands the turn on.
        ASSERT_NO_FATAL_FAILURE(stop(t.stallMs, [&] {
            server.send(PlayReportFrame(1, 2, false, 1, {PlainHand().front()}));
        }));
        EXPECT_FALSE(server.nextMove(3000));
        // The left seat's countdown that the report started moves nothing either.
        server.send(PlayReportFrame(2, 4, false));
    }
    EXPECT_EQ(hall.client.state(), QProcess::Running);
}
