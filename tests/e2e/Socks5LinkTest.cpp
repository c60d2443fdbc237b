// The SOCKS5 path against a real proxy (microsocks) and, for the replies a
// real proxy does not give on demand, a scripted one in this process.
#include "ClientRig.h"
#include "Utf8.h"
#include "GivingUp.h"
#include "OneHand.h"
#include "ServerProcess.h"

#include "table/Table.h"
#include "table/TableView.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class MicroSocks {
public:
    bool start(const QStringList& auth)
    {
        port_ = FreeLowPort();
        proc_.setProgram("microsocks");
        proc_.setArguments(QStringList{"-i", "127.0.0.1", "-p", QString::number(port_), "-b", "127.0.0.1"} + auth);
        proc_.start();
        if (!proc_.waitForStarted(3000))
            return false;
        return pumpUntil([&] {
            QTcpSocket probe;
            probe.connectToHost("127.0.0.1", static_cast<quint16>(port_));
            return probe.waitForConnected(50);
        }, 3000);
    }
    ~MicroSocks()
    {
        proc_.kill();
        proc_.waitForFinished(1000);
    }
    int port() const { return port_; }

private:
    QProcess proc_;
    int port_ = 0;
};

// The network between the proxy and the game server: forwards every
// connection to the server's port, and can go down (every link through it
// cut, new ones refused) and come back on the same port.
class Relay {
public:
    explicit Relay(int target) : target_(target), port_(FreeLowPort())
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* down = server_.nextPendingConnection())
                pair(down);
        });
    }
    ~Relay() { down(); }
    bool up() { return server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port_)); }
    void down()
    {
        server_.close();
        for (QTcpSocket* s : open_)
            s->abort();
        for (QTcpSocket* s : open_)
            s->deleteLater();
        open_.clear();
    }
    int port() const { return port_; }

private:
    void pair(QTcpSocket* down)
    {
        auto* up = new QTcpSocket;
        open_ << down << up;
        auto forward = [](QTcpSocket* from, QTcpSocket* to) {
            if (to->state() == QAbstractSocket::ConnectedState)
                to->write(from->readAll());
        };
        QObject::connect(down, &QTcpSocket::readyRead, up, [=] { forward(down, up); });
        QObject::connect(up, &QTcpSocket::readyRead, down, [=] { forward(up, down); });
        QObject::connect(up, &QTcpSocket::connected, down, [=] { forward(down, up); });
        QObject::connect(down, &QTcpSocket::disconnected, up, [up] { up->disconnectFromHost(); });
        QObject::connect(up, &QTcpSocket::disconnected, down, [down] { down->disconnectFromHost(); });
        up->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(target_));
    }

    QTcpServer server_;
    QList<QTcpSocket*> open_;
    int target_;
    int port_;
};

// Answers the handshake by script: once `after` bytes have come in, it
// writes each piece of the step, `gapMs` of real time apart.
struct ScriptStep {
    int after;
    std::vector<QByteArray> pieces;
    int gapMs = 30;
};

class ScriptedProxy {
public:
    explicit ScriptedProxy(std::vector<ScriptStep> steps) : steps_(std::move(steps))
    {
        port_ = FreeLowPort();
        server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port_));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            sock_ = server_.nextPendingConnection();
            QObject::connect(sock_, &QTcpSocket::readyRead, [this] {
                received_ += sock_->readAll();
                while (next_ < steps_.size() && received_.size() >= steps_[next_].after) {
                    const ScriptStep& st = steps_[next_++];
                    for (size_t i = 0; i < st.pieces.size(); ++i) {
                        const QByteArray piece = st.pieces[i];
                        QTimer::singleShot(static_cast<int>(i) * st.gapMs, sock_, [this, piece] {
                            sock_->write(piece);
                        });
                    }
                }
            });
        });
    }
    int port() const { return port_; }
    const QByteArray& received() const { return received_; }

private:
    QTcpServer server_;
    QTcpSocket* sock_ = nullptr;
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    QByteArray received_;
    int port_ = 0;
};

// A SOCKS5 proxy of the test's own that forwards every tunnel to the game
// server's port: it answers each handshake step `replyMs` of real time after
// the request has come, and can sit on one connection's CONNECT for
// `holdMs`. It keeps, for each connection, the bytes that came before its
// CONNECT was answered, and the clock time the request came.
class ForwardingProxy {
public:
    ForwardingProxy(int target, int replyMs) : target_(target), replyMs_(replyMs), port_(FreeLowPort())
    {
        server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port_));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* down = server_.nextPendingConnection())
                take(down);
        });
    }
    ~ForwardingProxy()
    {
        for (auto& t : tunnels_) {
            t->down->abort();
            t->up.abort();
        }
    }
    int port() const { return port_; }
    // The next connection's CONNECT (counting from 0) waits this long.
    void holdConnectOf(int connection, int ms)
    {
        held_ = connection;
        holdMs_ = ms;
    }
    void setClock(platform::Clock* clock) { clock_ = clock; }
    int connections() const { return static_cast<int>(tunnels_.size()); }
    // What came before the CONNECT's answer, and when the CONNECT came.
    QByteArray handshake(int i) const { return tunnels_[static_cast<size_t>(i)]->before; }
    int64_t connectAt(int i) const { return tunnels_[static_cast<size_t>(i)]->connectAt; }
    int64_t arrivedAt(int i) const { return tunnels_[static_cast<size_t>(i)]->arrivedAt; }
    // The command of the first frame through the tunnel, or -1.
    int firstCommand(int i) const
    {
        const QByteArray& a = tunnels_[static_cast<size_t>(i)]->after;
        return a.size() > 3 ? static_cast<uint8_t>(a[3]) : -1;
    }

private:
    struct Tunnel {
        QTcpSocket* down = nullptr;
        QTcpSocket up;
        QByteArray before, after;
        int step = 0;   // 0 greeting, 1 CONNECT, 2 answering, 3 open
        int64_t connectAt = -1, arrivedAt = -1;
    };

    int64_t now() const { return clock_ ? clock_->nowMs() : 0; }

    void take(QTcpSocket* down)
    {
        auto t = std::make_unique<Tunnel>();
        Tunnel* tp = t.get();
        tp->down = down;
        tp->arrivedAt = now();
        const int index = connections();
        tunnels_.push_back(std::move(t));
        QObject::connect(down, &QTcpSocket::readyRead, down, [this, tp, index] { fromClient(*tp, index); });
        QObject::connect(down, &QTcpSocket::disconnected, &tp->up, [tp] { tp->up.disconnectFromHost(); });
        QObject::connect(&tp->up, &QTcpSocket::readyRead, down, [tp] { tp->down->write(tp->up.readAll()); });
        QObject::connect(&tp->up, &QTcpSocket::disconnected, down, [tp] { tp->down->disconnectFromHost(); });
    }

    void later(Tunnel& t, int ms, std::function<void()> fn) { QTimer::singleShot(ms, t.down, std::move(fn)); }

    void fromClient(Tunnel& t, int index)
    {
        const QByteArray in = t.down->readAll();
        if (t.step == 3) {
            t.after += in;
            if (t.up.state() == QAbstractSocket::ConnectedState)
                t.up.write(in);
            return;
        }
        t.before += in;
        if (t.step == 0 && t.before.size() >= 2 && t.before.size() >= 2 + static_cast<uint8_t>(t.before[1])) {
            t.step = 1;
            later(t, replyMs_, [&t] { t.down->write(QByteArray("\x05\x00", 2)); });
        }
        const qsizetype greeting = t.before.size() >= 2 ? 2 + static_cast<uint8_t>(t.before[1]) : 0;
        if (t.step == 1 && t.before.size() >= greeting + 10) {
            t.step = 2;
            t.connectAt = now();
            t.up.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(target_));
            const int wait = index == held_ ? holdMs_ : replyMs_;
            later(t, wait, [&t] {
                t.down->write(QByteArray("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x00", 10));
                t.step = 3;
            });
        }
    }

    QTcpServer server_;
    std::vector<std::unique_ptr<Tunnel>> tunnels_;
    platform::Clock* clock_ = nullptr;
    int target_, replyMs_, port_;
    int held_ = -1, holdMs_ = 0;
};

struct Socks : ::testing::Test {
    ClientRig rig;
    ServerProcess server;
    void SetUp() override { ASSERT_TRUE(server.start({"--account", "user01:key01"})); }
    bool loggedIn() { return rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }); }
    bool boxed(const char* text)
    {
        return rig.client->messageBoxes().contains("|" + u(text));
    }
};

} // namespace

TEST_F(Socks, UserAndPasswordThroughARealProxy)
{
    MicroSocks proxy;
    ASSERT_TRUE(proxy.start({"-u", "puser", "-P", "ppass"}));
    ASSERT_TRUE(rig.start(LaunchLine(server.port(), 5, proxy.port(), "puser", "ppass")));
    ASSERT_TRUE(loggedIn());
    EXPECT_TRUE(server.waitLine("login 1 user01 accepted dialect=0"));   // 8..11 stay 0 here
    EXPECT_EQ(rig.sh().Sysmsg[0], QStringList{u("连接代理服务器成功！")});
    EXPECT_TRUE(rig.hallGets(shell::HallMsgSession, 2));
    EXPECT_EQ(rig.hallCount(shell::HallMsgConnect), 0);   // no 22 before a proxy login
    EXPECT_TRUE(rig.sh().TimerBong.Enabled());
    EXPECT_TRUE(rig.client->messageBoxes().isEmpty());
}

TEST_F(Socks, HostNameGoesAsADomainName)
{
    MicroSocks proxy;
    ASSERT_TRUE(proxy.start({"-u", "puser", "-P", "ppass"}));
    ASSERT_TRUE(rig.start(LaunchLine(server.port(), 5, proxy.port(), "puser", "ppass", "user01", "key01", "localhost")));
    ASSERT_TRUE(loggedIn());
}

TEST_F(Socks, NoAuthenticationAnswer)
{
    MicroSocks proxy;
    ASSERT_TRUE(proxy.start({}));
    ASSERT_TRUE(rig.start(LaunchLine(server.port(), 5, proxy.port(), "any", "thing")));
    ASSERT_TRUE(loggedIn());
}

TEST_F(Socks, WrongPasswordAndRefusedConnectFailWithTheirMessages)
{
    {
        MicroSocks proxy;
        ASSERT_TRUE(proxy.start({"-u", "puser", "-P", "ppass"}));
        ASSERT_TRUE(rig.start(LaunchLine(server.port(), 5, proxy.port(), "puser", "wrong")));
        ASSERT_TRUE(rig.tickUntil([&] { return boxed("代理服务器用户验证失败！"); }));
        EXPECT_NE(rig.sh().Winsock1.State(), platform::Socket::StateConnected);
        EXPECT_EQ(server.count("connected "), 0);
    }
}

TEST(SocksRefused, ConnectToAClosedPort)
{
    ClientRig rig;
    MicroSocks proxy;
    ASSERT_TRUE(proxy.start({}));
    const int closedPort = FreeLowPort();
    ASSERT_TRUE(rig.start(LaunchLine(closedPort, 5, proxy.port())));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.client->messageBoxes().contains(u("|通过代理连接主站失败！")); }));
    EXPECT_NE(rig.sh().Winsock1.State(), platform::Socket::StateConnected);
}

TEST(SocksScripted, NoAcceptableMethod)
{
    ClientRig rig;
    ScriptedProxy proxy({{4, {QByteArray("\x05\xff", 2)}}});
    ASSERT_TRUE(rig.start(LaunchLine(1, 5, proxy.port())));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.client->messageBoxes().contains(u("|请求代理失败！")); }));
    EXPECT_EQ(proxy.received(), QByteArray("\x05\x02\x00\x02", 4));
}

TEST(SocksScripted, SplitRepliesAndGameBytesAfterTheConnectReply)
{
    ClientRig rig;
    QByteArray frame(272, '\0');
    frame[3] = 50;
    frame[260] = 0x11;
    QByteArray connectReply("\x05\x00\x00\x01\x7f\x00\x00\x01\x1f\x90", 10);
    // The greeting reply in two arrivals; the CONNECT reply with a game frame behind it.
    ScriptedProxy proxy({{4, {QByteArray("\x05", 1), QByteArray("\x00", 1)}},
                         {14, {connectReply.left(3), connectReply.mid(3) + frame}}});
    ASSERT_TRUE(rig.start(LaunchLine(6000, 5, proxy.port())));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().SessionBytes[0] == 0x11; }));
    EXPECT_EQ(rig.sh().SessionBytes[0], 0x11);
    EXPECT_EQ(rig.sh().Sysmsg[0].value(0), u("连接代理服务器成功！"));
    // What the proxy got: greeting, CONNECT to 127.0.0.1:6000, then the login frame.
    const QByteArray got = proxy.received();
    ASSERT_GE(got.size(), 4 + 10 + 272);
    EXPECT_EQ(got.mid(4, 10), QByteArray("\x05\x01\x00\x01\x7f\x00\x00\x01\x17\x70", 10));
    EXPECT_EQ(got[14 + 3], 18);
}

TEST(SocksDown, ProxyNotListeningIsALostLink)
{
    ClientRig rig;
    ASSERT_TRUE(rig.start(LaunchLine(1, 5, FreeLowPort())));
    EXPECT_TRUE(rig.client->messageBoxes().contains(u("|请求代理失败！")));
    EXPECT_TRUE(rig.tableReset());   // back to the hall
    EXPECT_FALSE(rig.client->ended());
}

TEST_F(Socks, ConnectAgainClosesTheOldProxyLinkFirst)
{
    MicroSocks proxy;
    ASSERT_TRUE(proxy.start({}));
    ASSERT_TRUE(rig.start(LaunchLine(server.port(), 5, proxy.port())));
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(rig.hall->post(u("牌桌"), shell::HallMsgConnect));
    ASSERT_TRUE(server.waitLine("closed 1"));
    ASSERT_TRUE(rig.tickUntil([&] { return server.count("login ") == 2; }));
}

// A hand through a real proxy, and the network to the game server lost at
// the own turn: every attempt's handshake fails at the proxy's CONNECT.
struct SocksReconnect : ::testing::Test {
    ServerProcess server;
    MicroSocks proxy;
    std::unique_ptr<Relay> relay;
    ClientRig rig;

    void SetUp() override
    {
        ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0", "--seed", "5"}));
        ASSERT_TRUE(proxy.start({}));
        relay = std::make_unique<Relay>(server.port());
        ASSERT_TRUE(relay->up());
        ASSERT_TRUE(rig.start(LaunchLine(relay->port(), 5, proxy.port())));
        ASSERT_TRUE(rig.tickUntil([&] { return rig.fl().PlayersPresent == 3; }, 400, 5));
        ASSERT_TRUE(ReadyForAHand(rig));
        ASSERT_TRUE(AwaitTheOwnTurn(rig));
        relay->down();
        ASSERT_TRUE(server.waitLine("closed 1"));
    }
};

TEST_F(SocksReconnect, NoBoxAndTheEndAfterAbout66Seconds)
{
    ASSERT_NO_FATAL_FAILURE(AwaitGivingUp(rig, 63000, 70000));
    EXPECT_EQ(rig.client->host().endCode(), shell::EndCode::LinkLost);
    EXPECT_TRUE(rig.client->messageBoxes().isEmpty()) << rig.client->messageBoxes().join('\n').toStdString();
    EXPECT_EQ(server.count("reconnect "), 0);
}

TEST_F(SocksReconnect, TheServerBackInTimeAndTheHandGoesOn)
{
    shell::Shell& sh = rig.sh();
    flow::Flow& fl = rig.fl();
    ASSERT_TRUE(rig.tickUntil([&] { return sh.frmReconnectLoaded; }, 400, 5));
    // A few attempts fail at the proxy, silently, and the driver runs on.
    ASSERT_TRUE(rig.tickUntil([&] { return sh.ReconnectAttempts >= 3 && sh.Winsock1.State() == platform::Socket::StateClosed; }, 1000, 2));
    EXPECT_TRUE(rig.client->messageBoxes().isEmpty()) << rig.client->messageBoxes().join('\n').toStdString();
    EXPECT_EQ(sh.LoggedIn, 0);
    ASSERT_TRUE(relay->up());

    ASSERT_TRUE(rig.tickUntil([&] { return sh.LoggedIn == -1; }, 400, 5));
    EXPECT_TRUE(server.waitLine("reconnect 2 user01 granted"));
    EXPECT_EQ(sh.ReconnectAccepted, -1);
    ASSERT_TRUE(rig.tickUntil([&] { return server.count("recv 2 7 ") >= 1; }, 400, 5));
    ASSERT_TRUE(rig.tickUntil([&] { return fl.RoundsPlayed == 1; }, 30000, 1));
    EXPECT_TRUE(server.waitLine("game settle 1 winner "));
    EXPECT_EQ(server.count("game turn limit 0"), 0);
    EXPECT_FALSE(sh.frmReconnectLoaded);
    EXPECT_TRUE(rig.client->messageBoxes().isEmpty()) << rig.client->messageBoxes().join('\n').toStdString();
    EXPECT_FALSE(rig.client->ended());
}

// A hand, directly or through a proxy, the link lost at the own turn, and
// a chat line typed while it is down: it waits until the new link carries
// game frames and the reconnect frame has left, so the server gets the 28
// first and the line after it, and a proxy sees nothing but its handshake.
struct LinkDownInHand : ::testing::Test {
    ServerProcess server;
    ClientRig rig;

    void SetUp() override
    {
        ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0", "--seed", "5"}));
    }
    // Ticks at about the pace of real time, for a proxy that answers in it.
    bool inRealTime(const std::function<bool()>& cond, int ticks = 400) { return rig.tickUntil(cond, ticks, 50); }
    // proxyPort 0: the direct link.
    void seatAndAwaitTheOwnTurn(int proxyPort)
    {
        ASSERT_TRUE(rig.start(LaunchLine(server.port(), proxyPort ? 5 : 0, proxyPort)));
        ASSERT_TRUE(inRealTime([&] { return rig.fl().PlayersPresent == 3; }));
        ASSERT_TRUE(ReadyForAHand(rig));
        ASSERT_TRUE(AwaitTheOwnTurn(rig));
    }
    // The session the server granted the reconnect to, or 0.
    int reconnectSession()
    {
        for (const QString& l : server.lines())
            if (l.startsWith("reconnect ") && l.endsWith(" granted"))
                return l.section(' ', 1, 1).toInt();
        return 0;
    }
    void lineWhileDown()
    {
        ASSERT_TRUE(DropTheLink(server, rig));
        ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }, 400, 5));
        table::TableView& view = rig.client->table().view();
        view.Chat.setText("hello there");
        rig.client->entry([&] { view.AnNiu_Click(0); });
        ASSERT_TRUE(inRealTime([&] { return rig.sh().LoggedIn == -1; }));
        ASSERT_TRUE(server.waitLine("reconnect "));
        const int session = reconnectSession();
        ASSERT_GT(session, 1);
        const QString from = QString("recv %1 ").arg(session);
        ASSERT_TRUE(rig.tickUntil([&] { return server.count(from + "19 ") >= 1; }, 400, 5));
        const QStringList& l = server.lines();
        const auto first = std::find_if(l.begin(), l.end(), [&](const QString& x) { return x.startsWith(from); });
        ASSERT_NE(first, l.end());
        EXPECT_TRUE(first->startsWith(from + "28 ")) << first->toStdString();
        const QByteArray line = server.framesSince(0, 19).value(0);
        EXPECT_TRUE(line.mid(16, 100).contains("hello there")) << line.toHex().toStdString();
    }
};

TEST_F(LinkDownInHand, ALineTypedWhileDownOnTheDirectLinkFollowsTheReconnectFrame)
{
    ASSERT_NO_FATAL_FAILURE(seatAndAwaitTheOwnTurn(0));
    ASSERT_NO_FATAL_FAILURE(lineWhileDown());
}

TEST_F(LinkDownInHand, ALineTypedWhileDownThroughARealProxyFollowsTheReconnectFrame)
{
    MicroSocks proxy;
    ASSERT_TRUE(proxy.start({}));
    ASSERT_NO_FATAL_FAILURE(seatAndAwaitTheOwnTurn(proxy.port()));
    ASSERT_NO_FATAL_FAILURE(lineWhileDown());
}

TEST_F(LinkDownInHand, ALineTypedWhileDownThroughASlowProxyFollowsTheReconnectFrame)
{
    ForwardingProxy proxy(server.port(), 300);
    ASSERT_NO_FATAL_FAILURE(seatAndAwaitTheOwnTurn(proxy.port()));
    ASSERT_NO_FATAL_FAILURE(lineWhileDown());
    ASSERT_GE(proxy.connections(), 2);
    for (int i = 0; i < proxy.connections(); ++i) {
        // The greeting and the CONNECT to 127.0.0.1 and the server's port,
        // nothing more, then the login or the reconnect frame first.
        const QByteArray connect = QByteArray("\x05\x01\x00\x01\x7f\x00\x00\x01", 8)
                                   + char(server.port() >> 8) + char(server.port() & 0xff);
        EXPECT_EQ(proxy.handshake(i), QByteArray("\x05\x02\x00\x02", 4) + connect) << i;
        EXPECT_EQ(proxy.firstCommand(i), i == 0 ? 18 : 28) << i;
    }
}

// The proxy sits on the first reconnect attempt's CONNECT for 10 s (as one
// does while its own connect to an unreachable server runs): within one
// interval of the driver the next attempt comes, gets through, and the hand
// is played to its settlement.
TEST_F(LinkDownInHand, AConnectTheProxySitsOnGetsTheNextAttemptAndTheHandGoesOn)
{
    ForwardingProxy proxy(server.port(), 0);
    proxy.setClock(&rig.clock);
    ASSERT_NO_FATAL_FAILURE(seatAndAwaitTheOwnTurn(proxy.port()));
    proxy.holdConnectOf(1, 10000);
    ASSERT_TRUE(DropTheLink(server, rig));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }, 400, 5));
    ASSERT_TRUE(inRealTime([&] { return proxy.connections() >= 3; }));
    EXPECT_GE(proxy.connectAt(1), 0);
    EXPECT_LE(proxy.arrivedAt(2) - proxy.connectAt(1), 3000);
    ASSERT_TRUE(inRealTime([&] { return rig.sh().LoggedIn == -1; }));
    EXPECT_GT(reconnectSession(), 1);

    flow::Flow& fl = rig.fl();
    ASSERT_TRUE(rig.tickUntil([&] { return fl.RoundsPlayed == 1; }, 30000, 1));
    EXPECT_TRUE(server.waitLine("game settle 1 winner "));
    EXPECT_EQ(server.count("game turn limit 0"), 0);
    EXPECT_TRUE(rig.client->messageBoxes().isEmpty()) << rig.client->messageBoxes().join('\n').toStdString();
    EXPECT_FALSE(rig.client->ended());
}
