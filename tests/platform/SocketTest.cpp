/*
 * Runs platform::Socket against a real TCP server on the loopback address, with both ends in one
 * thread. Nothing moves unless the event loop runs, so most steps wait in pumpUntil for a
 * condition rather than for a fixed time. The fixture's handlers record arrivals, closes, connects
 * and errors, and the tests compare those records with State and with the bytes each side got.
 * Time limits and timers go by a TestClock, which stands still until a test advances it or waits
 * on it, while the network takes real time.
 */
#include "platform/Clock.h"
#include "platform/Socket.h"

#include "StalledListener.h"
#include "TestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::Socket;
using testsupport::pumpUntil;

namespace {

// A loopback server holding the one connection it accepted.
struct Peer {
    QTcpServer server;
    // The server owns this socket as its Qt child, so nothing here deletes it. A second accept
    // replaces the pointer, but the earlier connection lives on.
    QTcpSocket* conn = nullptr;

    // Port 0 lets the system pick a free port, which port() then reports.
    Peer() { EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0)); }
    int port() const { return server.serverPort(); }
    bool accept()
    {
        if (!pumpUntil([&] { return server.hasPendingConnections(); }))
            return false;
        conn = server.nextPendingConnection();
        return conn != nullptr;
    }
    // Returns what has come when the wait ends: less than n if it timed out, more if extra bytes
    // were there. Comparing the result with the expected bytes catches both.
    QByteArray readExactly(int n)
    {
        QByteArray got;
        pumpUntil([&] {
            got += conn->readAll();
            return got.size() >= n;
        });
        return got;
    }
};

// A port on which nothing listens.
int closedPort()
{
    // Listening first gets a port number from the system that was free a moment ago; closing the
    // server then leaves it without a listener.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    int p = s.serverPort();
    s.close();
    return p;
}

// The bytes run 3, 10, 17 and so on, and repeat only after 256, since 7 is odd. Pieces of 100 or
// 300 bytes that are lost or swapped therefore show up in a comparison.
QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>(i * 7 + 3);
    return b;
}

// The clock is declared before the socket that is built on it, so it also outlives that socket.
struct SocketTest : ::testing::Test {
    platform::TestClock clock;
    Socket sock{clock};
    Peer peer;
    std::vector<long> arrivals;
    QByteArray received;
    int closes = 0;
    int connects = 0;
    std::vector<int> errors;

    void SetUp() override
    {
        // Takes everything waiting at each event, so the totals of successive events do not
        // overlap and can be added up. Tests that need bytes to stay in the socket replace this
        // handler.
        sock.DataArrival = [this](long total) {
            arrivals.push_back(total);
            received += sock.GetData();
        };
        sock.CloseEvent = [this] { ++closes; };
        sock.Connected = [this] { ++connects; };
        sock.Error = [this](int n, const QString&) { errors.push_back(n); };
    }

    void connectToPeer()
    {
        sock.RemoteHost = QStringLiteral("127.0.0.1");
        sock.RemotePort = peer.port();
        sock.Connect();
        EXPECT_EQ(sock.State(), Socket::StateConnecting);
        ASSERT_TRUE(peer.accept());
        ASSERT_TRUE(pumpUntil([&] { return sock.State() == Socket::StateConnected; }));
        // Waits for a count of exactly 1, so this helper serves the first successful connection of
        // a test. Tests that reconnect call Connect and accept themselves.
        ASSERT_TRUE(pumpUntil([&] { return connects == 1; }));
    }
};

TEST_F(SocketTest, DataTravelsBothWaysInPieces)
{
    connectToPeer();

    // Client to server: one 272-byte frame in three writes.
    const QByteArray frame = pattern(272);
    EXPECT_TRUE(sock.SendData(frame.left(100)));
    EXPECT_TRUE(sock.SendData(frame.mid(100, 100)));
    std::vector<uint8_t> tail(frame.begin() + 200, frame.end());
    EXPECT_TRUE(sock.SendData(std::span<const uint8_t>(tail)));
    EXPECT_EQ(peer.readExactly(272), frame);

    // Server to client in pieces, each arriving as its own event.
    const QByteArray back = pattern(816);
    // Sends 300, 300 and 216 bytes. Waiting for each piece before sending the next keeps them from
    // merging into one arrival.
    for (int off = 0; off < back.size(); off += 300) {
        peer.conn->write(back.mid(off, 300));
        peer.conn->flush();
        const qsizetype want = std::min<qsizetype>(off + 300, back.size());
        ASSERT_TRUE(pumpUntil([&] { return received.size() >= want; }));
    }
    EXPECT_EQ(received, back);
    ASSERT_FALSE(arrivals.empty());
    long sum = 0;
    for (long n : arrivals) {
        EXPECT_GT(n, 0);
        sum += n;
    }
    EXPECT_EQ(sum, back.size());   // each event counts what it found waiting
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SocketTest, ConnectingAndUnsentBytesAreRealIoTheClockWaitsFor)
{
    using platform::RealIoWatch;
    // The watch is shared by the whole process, so this makes sure that nothing is in flight
    // before the test starts.
    EXPECT_FALSE(RealIoWatch::anyInFlight());
    platform::Timer slow(clock);
    int ticks = 0;
    slow.setInterval(1000);
    slow.TimerEvent = [&] { ++ticks; };
    slow.setEnabled(true);

    sock.Connect(QStringLiteral("127.0.0.1"), peer.port());
    EXPECT_TRUE(RealIoWatch::anyInFlight());
    // The limit is 60000 virtual milliseconds and the timer ticks each 1000. If the clock moved on
    // while the connect was under way, ticks would show it.
    ASSERT_TRUE(clock.waitUntil([&] { return sock.State() == Socket::StateConnected; }, 60000));
    ASSERT_TRUE(peer.accept());
    EXPECT_FALSE(RealIoWatch::anyInFlight());

    // More than the kernel's buffers take (the peer's kept small): the rest
    // waits in ours.
    peer.conn->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
    // 8 MiB against a receive buffer of 64 KiB, so part of it must still be unsent when SendData
    // returns.
    const QByteArray big(8 << 20, 'x');
    qint64 got = 0;
    // Empties the peer's buffer as bytes come in; without a reader the transfer would stall.
    QObject::connect(peer.conn, &QTcpSocket::readyRead, peer.conn, [&] { got += peer.conn->readAll().size(); });
    ASSERT_TRUE(sock.SendData(big));
    EXPECT_TRUE(RealIoWatch::anyInFlight());
    ASSERT_TRUE(clock.waitUntil([&] { return got == big.size(); }, 60000));
    // Loopback I/O took real time only: no virtual second passed.
    EXPECT_EQ(clock.nowMs(), 0);
    EXPECT_EQ(ticks, 0);
}

TEST_F(SocketTest, GetDataWithLimitLeavesTheRest)
{
    // With no handler to take them, the bytes stay in the socket for the calls below.
    sock.DataArrival = nullptr;
    connectToPeer();
    peer.conn->write("abcdefgh");
    ASSERT_TRUE(pumpUntil([&] { return sock.BytesReceived() == 8; }));
    EXPECT_EQ(sock.GetData(3), QByteArray("abc"));
    // A limit of 0 takes nothing, whereas leaving the limit out takes all that is waiting.
    EXPECT_EQ(sock.GetData(0), QByteArray());
    EXPECT_EQ(sock.GetData(), QByteArray("defgh"));
    EXPECT_EQ(sock.BytesReceived(), 0);
}

TEST_F(SocketTest, PeerCloseLeavesConnectedAndFiresClose)
{
    connectToPeer();
    peer.conn->write("last");
    peer.conn->flush();
    peer.conn->disconnectFromHost();
    ASSERT_TRUE(pumpUntil([&] { return closes == 1; }));
    // The state stays at closing until this side calls Close itself, and sending is refused
    // already.
    EXPECT_EQ(sock.State(), Socket::StateClosing);
    EXPECT_EQ(received, QByteArray("last"));   // data comes before the close
    EXPECT_FALSE(sock.SendData(QByteArray("x")));
    sock.Close();
    EXPECT_EQ(sock.State(), Socket::StateClosed);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SocketTest, OwnCloseDeliversLastBytesAndFiresNoEvent)
{
    connectToPeer();
    const QByteArray leave = pattern(272);
    ASSERT_TRUE(sock.SendData(leave));
    // Called straight after SendData, with no event loop in between. The state is closed at once,
    // yet bytes still on their way must reach the peer.
    sock.Close();
    EXPECT_EQ(sock.State(), Socket::StateClosed);
    EXPECT_EQ(peer.readExactly(272), leave);
    ASSERT_TRUE(pumpUntil([&] { return peer.conn->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(errors.empty());

    // The control connects again at once.
    sock.Connect();
    // Connect without arguments goes to the RemoteHost and RemotePort that connectToPeer set.
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(pumpUntil([&] { return sock.State() == Socket::StateConnected; }));
    EXPECT_EQ(connects, 2);
}

TEST_F(SocketTest, ConnectOnAnOpenConnectionClosesItFirst)
{
    connectToPeer();
    // Kept because the next accept overwrites peer.conn, and the end of the old connection is
    // checked through it.
    QTcpSocket* first = peer.conn;
    sock.Connect();
    ASSERT_TRUE(peer.accept());
    EXPECT_NE(peer.conn, first);
    ASSERT_TRUE(pumpUntil([&] { return first->state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_TRUE(pumpUntil([&] { return sock.State() == Socket::StateConnected; }));
    ASSERT_TRUE(sock.SendData(QByteArray("new")));
    EXPECT_EQ(peer.readExactly(3), QByteArray("new"));
    // The first connection was ended from this side, which raises no CloseEvent.
    EXPECT_EQ(closes, 0);
}

TEST_F(SocketTest, ClosedPortGivesErrorState)
{
    sock.Connect(QStringLiteral("127.0.0.1"), closedPort());
    ASSERT_TRUE(pumpUntil([&] { return sock.State() == Socket::StateError; }));
    // Waited for separately, since the state can change before its event is delivered.
    ASSERT_TRUE(pumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int>{Socket::ErrConnectionRefused});
    EXPECT_FALSE(sock.SendData(QByteArray("x")));
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(closes, 0);
    sock.Close();
    EXPECT_EQ(sock.State(), Socket::StateClosed);
}

TEST_F(SocketTest, AConnectThatNeverCompletesEndsAtItsTimeLimit)
{
    testsupport::StalledListener host;
    ASSERT_TRUE(host.stall());
    sock.setConnectTimeLimitMs(15000);
    sock.Connect(QStringLiteral("127.0.0.1"), host.port());
    pumpUntil([] { return false; }, 100);   // real time: the system drops the request
    // The limit runs on the virtual clock: at 14999 of 15000 ms the socket is still connecting,
    // and one more millisecond ends it.
    clock.advance(14999);
    EXPECT_EQ(sock.State(), Socket::StateConnecting);
    EXPECT_TRUE(errors.empty());
    clock.advance(1);
    EXPECT_EQ(sock.State(), Socket::StateError);
    ASSERT_TRUE(pumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int>{Socket::ErrTimedOut});
    EXPECT_EQ(connects, 0);

    // A connection made in time stops the limit.
    errors.clear();
    connectToPeer();
    // Goes past the 15000 ms limit, so a limit left running would turn the open connection into an
    // error.
    clock.advance(20000);
    EXPECT_EQ(sock.State(), Socket::StateConnected);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SocketTest, BadPortIsAnErrorNotACrash)
{
    // Ports just below and well above the valid range. Cut to 16 bits, 70000 would become 4464, a
    // port that could be connected to by mistake.
    for (int port : {0, -1, 70000}) {
        errors.clear();
        sock.Connect(QStringLiteral("127.0.0.1"), port);
        // Checked without running the event loop: state and error must both be there when Connect
        // returns.
        EXPECT_EQ(sock.State(), Socket::StateError) << port;
        EXPECT_EQ(errors.size(), 1u) << port;
    }
}

TEST_F(SocketTest, HeldClockDefersEventsUntilRelease)
{
    connectToPeer();
    clock.hold();
    peer.conn->write("while held");
    peer.conn->flush();
    peer.conn->disconnectFromHost();
    // The state follows the network even while the clock is held; it is the events that wait.
    ASSERT_TRUE(pumpUntil([&] { return sock.State() == Socket::StateClosing; }));
    // Another 50 ms of event handling gives an event that wrongly slipped through the time to
    // show.
    pumpUntil([] { return false; }, 50);
    EXPECT_TRUE(arrivals.empty());
    EXPECT_EQ(closes, 0);

    // The held events are delivered inside release, so the checks below need no further waiting.
    clock.release();
    EXPECT_EQ(received, QByteArray("while held"));
    EXPECT_EQ(closes, 1);
}

TEST_F(SocketTest, HandlerIsNotReenteredByAWaitInside)
{
    connectToPeer();
    int depth = 0;
    int maxDepth = 0;
    int calls = 0;
    sock.DataArrival = [&](long) {
        ++calls;
        maxDepth = std::max(maxDepth, ++depth);
        received += sock.GetData();
        if (calls == 1) {
            // A wait that handles events while more bytes come in.
            peer.conn->write("second");
            peer.conn->flush();
            // The handler has already taken "first", so six waiting bytes mean that "second" has
            // come in while the handler still runs.
            pumpUntil([&] { return sock.BytesReceived() >= 6; });
        }
        --depth;
    };
    peer.conn->write("first");
    peer.conn->flush();
    ASSERT_TRUE(pumpUntil([&] { return received == QByteArray("firstsecond"); }));
    // The second arrival had to wait for the first handler to return, and was then delivered as a
    // call of its own.
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(calls, 2);
}

TEST_F(SocketTest, HandlerMayDestroyTheSocket)
{
    auto owned = std::make_unique<Socket>(clock);
    // The socket is destroyed from inside its own event, so what runs after the handler returns
    // must not use it. The peer's close is on its way as well and must find nobody to tell.
    owned->DataArrival = [&](long) { owned.reset(); };
    owned->Connect(QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(peer.accept());
    peer.conn->write("bye");
    peer.conn->flush();
    peer.conn->disconnectFromHost();
    ASSERT_TRUE(pumpUntil([&] { return owned == nullptr; }));
}

} // namespace

// A peer that writes far more than the reader takes: the socket reads no
// more than its limit ahead, the rest waits in the system (and at the
// peer), and as the reader takes its pieces the socket reads on, with its
// events, so every byte arrives, in order.
TEST_F(SocketTest, AFloodWaitsInTheSystemAndComesInAsTheReaderTakesIt)
{
    constexpr int64_t piece = 64 << 10;
    int events = 0;
    sock.DataArrival = [&](long) { ++events; };   // the reader takes at its own pace, below
    connectToPeer();
    const QByteArray flood = pattern(24 << 20);
    peer.conn->write(flood);
    // The flood is 24 MiB, chosen against the read-ahead limit plus what the system buffers on
    // both ends; the check on bytesToWrite below confirms that some is left over.
    ASSERT_TRUE(pumpUntil([&] { return sock.BytesReceived() >= Socket::ReadAheadLimit; }, 10000));
    // Gives the socket time to read beyond its limit, if it were going to.
    pumpUntil([] { return false; }, 300);
    EXPECT_LE(sock.BytesReceived(), Socket::ReadAheadLimit);
    EXPECT_GT(peer.conn->bytesToWrite(), 0);   // held back by TCP's flow control

    const int eventsWhenFull = events;
    // Each try takes at most 64 KiB, so the 24 MiB need at least 384 of them, with the limit
    // checked before each.
    ASSERT_TRUE(pumpUntil([&] {
        EXPECT_LE(sock.BytesReceived(), Socket::ReadAheadLimit);
        received += sock.GetData(piece);
        return received.size() >= flood.size();
    }, 30000)) << received.size();
    // Reading must resume with new events as room appears, not just hand out what was already
    // held.
    EXPECT_GT(events, eventsWhenFull + 10);
    ASSERT_EQ(received.size(), flood.size());
    // A plain bool, since EXPECT_EQ would print both 24 MiB arrays on a mismatch.
    EXPECT_TRUE(received == flood);
}

// Bytes already in the system's buffer are read at once, with their
// event, without waiting for the event loop to come to them.
TEST_F(SocketTest, TakeInArrivedReadsWhatCameWithoutTheEventLoop)
{
    connectToPeer();
    sock.TakeInArrived();   // nothing came: nothing happens
    EXPECT_TRUE(arrivals.empty());
    peer.conn->write("came while stopped");
    // Hands the bytes to the system without running the event loop, so the socket under test gets
    // no notice of them.
    ASSERT_TRUE(peer.conn->waitForBytesWritten(1000));
    // Sleeps instead of pumping: the bytes have time to cross the loopback, but no event can be
    // handled.
    QThread::msleep(20);
    sock.TakeInArrived();
    // Holds directly after the call, so the DataArrival handler ran inside TakeInArrived.
    EXPECT_EQ(received, QByteArray("came while stopped"));
    EXPECT_EQ(arrivals.size(), 1u);
}
