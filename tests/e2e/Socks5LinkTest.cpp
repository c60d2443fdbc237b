// The SOCKS5 path against a real proxy (microsocks) and, for the replies a
// real proxy does not give on demand, a scripted one in this process.
#include "ClientRig.h"
#include "MicroSocks.h"
#include "ServerProcess.h"
#include "Utf8.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <vector>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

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
