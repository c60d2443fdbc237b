// The link lost in a hand on the SOCKS5 path: through a real proxy
// (microsocks) with the network to the server cut behind it, and through
// the tests' own proxy, slow or sitting on a CONNECT.
#include "ClientRig.h"
#include "ForwardingProxy.h"
#include "MicroSocks.h"
#include "GivingUp.h"
#include "OneHand.h"
#include "ServerProcess.h"

#include "table/Table.h"
#include "table/TableView.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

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

} // namespace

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
    void seatAndAwaitTheOwnTurn(int proxyPort, const std::string& user = "", const std::string& password = "")
    {
        ASSERT_TRUE(rig.start(LaunchLine(server.port(), proxyPort ? 5 : 0, proxyPort, user, password)));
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

// Proxies that answer every step late, as a distant one on a poor link
// does: 1.2 s with a user and password (three round trips, 3.6 s), 1.7 s
// without (3.4 s), and slower than the driver's 3 s interval for each
// reply: 3.2 s without, 4.0 s with a login (12 s). The first reconnect
// attempt's handshake outlasts the interval while it still answers: it is
// let run and gets through with the 28, nothing is given up, and the hand
// goes on.
struct SlowProxyCase {
    int replyMs;
    std::string user, password;
};

void PrintTo(const SlowProxyCase& c, std::ostream* os)
{
    *os << c.replyMs << " ms a reply" << (c.user.empty() ? "" : ", with a login");
}

struct LinkDownBehindASlowProxy : LinkDownInHand, ::testing::WithParamInterface<SlowProxyCase> {};

TEST_P(LinkDownBehindASlowProxy, TheHandshakeStillAnsweringIsLetRunAndTheHandGoesOn)
{
    const SlowProxyCase& c = GetParam();
    ForwardingProxy proxy(server.port(), c.replyMs, c.user, c.password);
    proxy.setClock(&rig.clock);
    ASSERT_NO_FATAL_FAILURE(seatAndAwaitTheOwnTurn(proxy.port(), c.user, c.password));
    ASSERT_EQ(proxy.connections(), 1);
    ASSERT_TRUE(DropTheLink(server, rig));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }, 400, 5));
    ASSERT_TRUE(inRealTime([&] { return rig.sh().LoggedIn == -1; }, 600));
    EXPECT_GT(reconnectSession(), 1);
    ASSERT_EQ(proxy.connections(), 2);   // the start-up's and the first attempt's
    EXPECT_FALSE(proxy.givenUp(1));
    EXPECT_EQ(proxy.firstCommand(1), 28);

    flow::Flow& fl = rig.fl();
    ASSERT_TRUE(rig.tickUntil([&] { return fl.RoundsPlayed == 1; }, 30000, 1));
    EXPECT_TRUE(server.waitLine("game settle 1 winner "));
    EXPECT_EQ(server.count("game turn limit 0"), 0);
    EXPECT_EQ(proxy.connections(), 2);
    EXPECT_TRUE(rig.client->messageBoxes().isEmpty()) << rig.client->messageBoxes().join('\n').toStdString();
    EXPECT_FALSE(rig.client->ended());
}

INSTANTIATE_TEST_SUITE_P(Replies, LinkDownBehindASlowProxy,
                         ::testing::Values(SlowProxyCase{1200, "puser", "ppass"}, SlowProxyCase{1700, "", ""},
                                           SlowProxyCase{3200, "", ""}, SlowProxyCase{4000, "puser", "ppass"}),
                         [](const ::testing::TestParamInfo<SlowProxyCase>& i) {
                             return std::to_string(i.param.replyMs) + (i.param.user.empty() ? "MsNoLogin" : "MsWithLogin");
                         });

// A proxy fast at the start that answers each step 3.5 s late once the link
// is lost: the first attempt's handshake is given up as stalled, and each
// attempt after it waits longer, until one gets through with the 28 and the
// hand goes on.
TEST_F(LinkDownInHand, AProxyThatTurnsSlowGetsMoreTimeAtEachAttempt)
{
    ForwardingProxy proxy(server.port(), 20);
    proxy.setClock(&rig.clock);
    ASSERT_NO_FATAL_FAILURE(seatAndAwaitTheOwnTurn(proxy.port()));
    proxy.setReplyMs(3500);
    ASSERT_TRUE(DropTheLink(server, rig));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().frmReconnectLoaded; }, 400, 5));
    ASSERT_TRUE(inRealTime([&] { return rig.sh().LoggedIn == -1; }, 800));
    EXPECT_GT(reconnectSession(), 1);
    const int last = proxy.connections() - 1;
    ASSERT_GE(last, 2);
    EXPECT_TRUE(proxy.givenUp(1));
    EXPECT_FALSE(proxy.givenUp(last));
    EXPECT_EQ(proxy.firstCommand(last), 28);
    EXPECT_LT(rig.sh().ReconnectAttempts, shell::ReconnectAttemptLimit);

    flow::Flow& fl = rig.fl();
    ASSERT_TRUE(rig.tickUntil([&] { return fl.RoundsPlayed == 1; }, 30000, 1));
    EXPECT_TRUE(server.waitLine("game settle 1 winner "));
    EXPECT_TRUE(rig.client->messageBoxes().isEmpty()) << rig.client->messageBoxes().join('\n').toStdString();
    EXPECT_FALSE(rig.client->ended());
}
