#pragma once
// A SOCKS5 proxy of the tests' own that forwards every tunnel to the game
// server's port. It answers each handshake step `replyMs` of real time after
// the request has come, asks for a user and password when given them, and
// can sit on one connection's CONNECT for a while. It keeps, for each
// connection, the bytes that came before its CONNECT was answered, when the
// connection and its CONNECT came (on a clock the test sets), and whether
// the client closed it before the handshake was over.

#include "TestSupport.h"

#include "platform/Clock.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ForwardingProxy {
public:
    ForwardingProxy(int target, int replyMs, std::string user = {}, std::string password = {})
        : target_(target), replyMs_(replyMs), user_(std::move(user)), password_(std::move(password)),
          port_(ListenOnLowPort(server_))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* down = server_.nextPendingConnection())
                take(down);
        });
    }
    ~ForwardingProxy()
    {
        for (auto& t : tunnels_) {
            t->down->disconnect();
            t->down->abort();
            t->up.abort();
        }
    }
    int port() const { return port_; }
    // That connection's CONNECT (counting from 0) waits this long.
    void holdConnectOf(int connection, int ms)
    {
        held_ = connection;
        holdMs_ = ms;
    }
    // How that connection's handshake fails instead of going through.
    enum class Fault {
        None,
        NoMethod,         // the greeting's answer takes no method
        WrongVersion,     // the greeting is answered as version 4
        LoginRefused,     // the user and password are refused
        ConnectRefused,   // the CONNECT is refused (reply 05)
    };
    void failConnectionOf(int connection, Fault fault)
    {
        failing_ = connection;
        fault_ = fault;
    }
    // Stops taking connections (a connect to the port is refused), and
    // takes them again on the same port.
    void stopListening() { server_.close(); }
    bool listenAgain() { return server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port_)); }
    void setClock(platform::Clock* clock) { clock_ = clock; }
    // Later handshake steps are answered this late.
    void setReplyMs(int ms) { replyMs_ = ms; }
    int connections() const { return static_cast<int>(tunnels_.size()); }
    // What came before the CONNECT's answer, and when the CONNECT came.
    QByteArray handshake(int i) const { return tunnel(i).before; }
    int64_t connectAt(int i) const { return tunnel(i).connectAt; }
    int64_t arrivedAt(int i) const { return tunnel(i).arrivedAt; }
    // Closed by the client with its handshake not yet over.
    bool givenUp(int i) const { return tunnel(i).givenUp; }
    // The command of the first frame through the tunnel, or -1.
    int firstCommand(int i) const
    {
        const QByteArray& a = tunnel(i).after;
        return a.size() > 3 ? static_cast<uint8_t>(a[3]) : -1;
    }

private:
    enum class Step { Greeting, Login, Connect, Answering, Open };
    struct Tunnel {
        QTcpSocket* down = nullptr;
        QTcpSocket up;
        QByteArray before, after;
        Step step = Step::Greeting;
        qsizetype judged = 0;   // bytes of `before` that earlier steps took
        int64_t connectAt = -1, arrivedAt = -1;
        bool givenUp = false;
    };

    const Tunnel& tunnel(int i) const { return *tunnels_.at(static_cast<size_t>(i)); }
    int64_t now() const { return clock_ ? clock_->nowMs() : 0; }
    bool wantsLogin() const { return !user_.empty() || !password_.empty(); }

    void take(QTcpSocket* down)
    {
        auto t = std::make_unique<Tunnel>();
        Tunnel* tp = t.get();
        tp->down = down;
        tp->arrivedAt = now();
        const int index = connections();
        tunnels_.push_back(std::move(t));
        QObject::connect(down, &QTcpSocket::readyRead, down, [this, tp, index] { fromClient(*tp, index); });
        QObject::connect(down, &QTcpSocket::disconnected, &tp->up, [tp] {
            tp->givenUp = tp->step != Step::Open;
            tp->up.disconnectFromHost();
        });
        QObject::connect(&tp->up, &QTcpSocket::readyRead, down, [tp] { tp->down->write(tp->up.readAll()); });
        QObject::connect(&tp->up, &QTcpSocket::disconnected, down, [tp] { tp->down->disconnectFromHost(); });
    }

    void later(Tunnel& t, int ms, std::function<void()> fn) { QTimer::singleShot(ms, t.down, std::move(fn)); }

    // The request at `judged`, when it is all there: its length, else 0.
    static qsizetype requestLength(const Tunnel& t)
    {
        const QByteArray r = t.before.mid(t.judged);
        qsizetype n = 0;
        switch (t.step) {
        case Step::Greeting: n = r.size() >= 2 ? 2 + static_cast<uint8_t>(r[1]) : 0; break;
        case Step::Login:
            if (r.size() >= 2 && r.size() >= 3 + static_cast<uint8_t>(r[1]))
                n = 3 + static_cast<uint8_t>(r[1]) + static_cast<uint8_t>(r[2 + static_cast<uint8_t>(r[1])]);
            break;
        case Step::Connect: n = 10; break;
        default: return 0;
        }
        return n > 0 && r.size() >= n ? n : 0;
    }

    void fromClient(Tunnel& t, int index)
    {
        const QByteArray in = t.down->readAll();
        if (t.step == Step::Open) {
            t.after += in;
            if (t.up.state() == QAbstractSocket::ConnectedState)
                t.up.write(in);
            return;
        }
        t.before += in;
        while (const qsizetype n = requestLength(t)) {
            const QByteArray r = t.before.mid(t.judged, n);
            t.judged += n;
            const Fault fault = index == failing_ ? fault_ : Fault::None;
            if (t.step == Step::Greeting) {
                const bool login = wantsLogin();
                t.step = login ? Step::Login : Step::Connect;
                QByteArray answer = login ? QByteArray("\x05\x02", 2) : QByteArray("\x05\x00", 2);
                if (fault == Fault::NoMethod)
                    answer = QByteArray("\x05\xff", 2);
                else if (fault == Fault::WrongVersion)
                    answer[0] = 4;
                later(t, replyMs_, [&t, answer] { t.down->write(answer); });
            } else if (t.step == Step::Login) {
                const int ulen = static_cast<uint8_t>(r[1]);
                const bool ok = fault != Fault::LoginRefused && r.mid(2, ulen).toStdString() == user_
                                && r.mid(3 + ulen).toStdString() == password_;
                t.step = Step::Connect;
                later(t, replyMs_, [&t, ok] { t.down->write(ok ? QByteArray("\x01\x00", 2) : QByteArray("\x01\x01", 2)); });
            } else {
                t.step = Step::Answering;
                t.connectAt = now();
                const bool refused = fault == Fault::ConnectRefused;
                if (!refused)
                    t.up.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(target_));
                later(t, index == held_ ? holdMs_ : replyMs_, [&t, refused] {
                    t.down->write(QByteArray(refused ? "\x05\x05\x00\x01\x7f\x00\x00\x01\x00\x00"
                                                     : "\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x00",
                                             10));
                    if (!refused)
                        t.step = Step::Open;
                });
            }
        }
    }

    QTcpServer server_;
    std::vector<std::unique_ptr<Tunnel>> tunnels_;
    platform::Clock* clock_ = nullptr;
    int target_, replyMs_;
    std::string user_, password_;
    int port_;
    int held_ = -1, holdMs_ = 0;
    int failing_ = -1;
    Fault fault_ = Fault::None;
};

} // namespace testsupport
