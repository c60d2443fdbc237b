// The SOCKS5 path against a real proxy (microsocks) and, for the replies a
// real proxy does not give on demand, a scripted one in this process.
#include "ClientRig.h"
#include "ForwardingProxy.h"
#include "MicroSocks.h"
#include "ModalBox.h"
#include "Pump.h"
#include "ServerProcess.h"
#include "Utf8.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <malloc.h>

#include <string>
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
        port_ = ListenOnLowPort(server_);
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

// A handshake fails and its box is up; the hall posts 22 meanwhile (the
// player sat down again) and the box is answered 2 s later. The 22 runs
// inside the box, under the failed link's own socket event, and its new
// link must be the one that stays: the old socket is not freed under its
// own signal, and the failure does not undo the new connection. Freed
// memory is overwritten while the case runs, so that a socket freed too
// early shows at once.
struct BoxAnd22Case {
    ForwardingProxy::Fault fault;
    const char* box;
    bool login;   // the proxy asks for a user and password
};

void PrintTo(const BoxAnd22Case& c, std::ostream* os)
{
    *os << static_cast<int>(c.fault) << " " << c.box;
}

std::string FaultName(const ::testing::TestParamInfo<BoxAnd22Case>& i)
{
    using F = ForwardingProxy::Fault;
    switch (i.param.fault) {
    case F::NoMethod: return "NoMethod";
    case F::WrongVersion: return "WrongVersion";
    case F::LoginRefused: return "LoginRefused";
    case F::ConnectRefused: return "ConnectRefused";
    case F::None: break;
    }
    return "None";
}

struct BoxAnd22 : ::testing::TestWithParam<BoxAnd22Case> {
    void SetUp() override
    {
        mallopt(M_PERTURB, 0xa5);
        ASSERT_TRUE(server.start({"--account", "user01:key01"}));
    }
    void TearDown() override { mallopt(M_PERTURB, 0); }

    // Answers the box 2 s after posting 22 from inside it.
    BoxAnswerer answerAfter22()
    {
        return BoxAnswerer([this](QMessageBox&) {
            EXPECT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
            pumpUntil([] { return false; }, 2000);
        });
    }
    // The 22's link logs in and keeps its seat on the server.
    void newLinkStays(int logins = 1)
    {
        ASSERT_TRUE(rig.tickUntil([&] { return server.count("login ") == logins && rig.sh().LoggedIn == -1; }, 600))
            << rig.client->messageBoxes().join('\n').toStdString();
        rig.ticks(100);
        EXPECT_EQ(rig.sh().Winsock1.State(), platform::Socket::StateConnected);
        EXPECT_EQ(rig.sh().LoggedIn, -1);
        EXPECT_EQ(server.count("login "), logins);
        EXPECT_EQ(server.count("closed "), logins - 1);
        EXPECT_EQ(rig.client->messageBoxes().size(), 1);
        EXPECT_FALSE(rig.client->ended());
    }

    ServerProcess server;
    ClientRig rig{1280, 1024, QString::fromUtf8("大厅"), QString(), true};
};

TEST_P(BoxAnd22, TheNewLinkLogsInAndStays)
{
    const BoxAnd22Case& c = GetParam();
    ForwardingProxy proxy(server.port(), 20, c.login ? "puser" : "", c.login ? "ppass" : "");
    proxy.failConnectionOf(0, c.fault);
    BoxAnswerer answer = answerAfter22();
    ASSERT_TRUE(rig.start(c.login ? LaunchLine(server.port(), 5, proxy.port(), "puser", "ppass")
                                  : LaunchLine(server.port(), 5, proxy.port())));
    ASSERT_TRUE(rig.tickUntil([&] { return answer.answered() == 1; }, 400));
    EXPECT_EQ(answer.text(), u(c.box));
    ASSERT_NO_FATAL_FAILURE(newLinkStays());
    EXPECT_EQ(proxy.connections(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BoxAnd22,
    ::testing::Values(BoxAnd22Case{ForwardingProxy::Fault::ConnectRefused, "通过代理连接主站失败！", false},
                      BoxAnd22Case{ForwardingProxy::Fault::WrongVersion, "请求代理失败！", false},
                      BoxAnd22Case{ForwardingProxy::Fault::LoginRefused, "代理服务器用户验证失败！", true},
                      BoxAnd22Case{ForwardingProxy::Fault::NoMethod, "请求代理失败！", true}),
    FaultName);

// A 22 finds the proxy refusing the connection itself: the box comes up
// from the connect's wait, and a second 22 posted while it is up has a
// proxy again.
TEST_F(BoxAnd22, AProxyThatRefusedTheConnectLeavesTheNewLinkAlone)
{
    ForwardingProxy proxy(server.port(), 20);
    ASSERT_TRUE(rig.start(LaunchLine(server.port(), 5, proxy.port())));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1; }, 600));
    proxy.stopListening();
    BoxAnswerer answer([&](QMessageBox&) {
        EXPECT_TRUE(proxy.listenAgain());
        EXPECT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
        pumpUntil([] { return false; }, 2000);
    });
    rig.markTable();
    ASSERT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
    ASSERT_TRUE(rig.tickUntil([&] { return answer.answered() == 1; }, 400));
    EXPECT_EQ(answer.text(), u("请求代理失败！"));
    ASSERT_NO_FATAL_FAILURE(newLinkStays(2));
    EXPECT_EQ(proxy.connections(), 2);
}
