#include "Session.h"

#include "TableServer.h"

#include <QTcpSocket>

namespace tableserver {

using protocol::Frame;

Session::Session(int id, QTcpSocket* sock, TableServer& server)
    : id_(id), sock_(sock), server_(server)
{
    sock_->setParent(this);
    connect(sock_, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    connect(sock_, &QTcpSocket::disconnected, this, [this] { server_.sessionClosed(this); });
}

Session::~Session() = default;

void Session::send(Frame f, bool keepSession)
{
    if (!keepSession && seat_ >= 0) {
        const Seat& s = server_.table().seat(seat_);
        f[protocol::FrameSessionAt] = s.session[0];
        f[protocol::FrameSessionAt + 1] = s.session[1];
    }
    sendRaw(QByteArray(reinterpret_cast<const char*>(f.bytes.data()), protocol::FrameSize));
}

void Session::sendRaw(const QByteArray& bytes)
{
    if (sock_->state() == QAbstractSocket::ConnectedState)
        sock_->write(bytes);
}

void Session::drop()
{
    sock_->abort();
    server_.sessionClosed(this);
}

void Session::onReadyRead()
{
    pending_.append(sock_->readAll());
    while (pending_.size() >= protocol::FrameSize) {
        Frame f;
        std::copy_n(reinterpret_cast<const uint8_t*>(pending_.constData()), protocol::FrameSize, f.bytes.begin());
        pending_.remove(0, protocol::FrameSize);
        handle(f);
    }
}

void Session::handle(const Frame& f)
{
    QByteArray shown(reinterpret_cast<const char*>(f.bytes.data()), protocol::FrameSize);
    if (f.command() == protocol::CmdLogin || f.command() == protocol::CmdReconnect) {
        // The verification string is not written to the log: its bytes show as '*'.
        for (int i = 32; i < 260; ++i)
            if (shown[i] != 0)
                shown[i] = '*';
    }
    TableServer::report(QString("recv %1 %2 %3 %4")
                            .arg(id_)
                            .arg(f.command())
                            .arg(f.subCode())
                            .arg(QString::fromLatin1(shown.toHex())));
    switch (f.command()) {
    case protocol::CmdLogin:
        onLogin(f);
        break;
    case protocol::CmdReconnect:
        onReconnect(f);
        break;
    case protocol::CmdKeepAlive:
        if (seat_ >= 0)
            send(protocol::MakeFrame(protocol::CmdKeepAlive, server_.table().seat(seat_).seatBit));
        break;
    case protocol::CmdSeatState:
        if (f.subCode() == 0 && seat_ >= 0) {
            TableServer::report(QString("leave %1 %2").arg(id_).arg(server_.table().seat(seat_).account));
            server_.table().leave(seat_);
            seat_ = -1;
        }
        break;
    default:
        break;   // game commands: grown by the table later
    }
}

void Session::onLogin(const Frame& f)
{
    const QString account = QString::fromLatin1(f.text(16, 16));
    const QString key = QString::fromLatin1(f.text(32, 228));
    Frame reply = protocol::MakeFrame(protocol::CmdLogin, 0);
    const auto known = server_.config().accounts.find(account);
    if (server_.config().refuseStart) {
        reply[protocol::FrameSubCodeAt] = 2;
    } else if (known == server_.config().accounts.end() || known.value() != key) {
        reply[protocol::FrameSubCodeAt] = 3;
    } else if (auto seat = server_.table().sit(account, this)) {
        seat_ = *seat;
        reply[protocol::FrameSeatAt] = server_.table().seat(seat_).seatBit;
        reply[protocol::FrameSubCodeAt] = 1;
        const QByteArray url = server_.config().adUrl.toLatin1().left(100);
        for (int i = 0; i < url.size(); ++i)
            reply[16 + i] = static_cast<uint8_t>(url[i]);
    } else {
        reply[protocol::FrameSubCodeAt] = 2;   // the table is full
    }
    TableServer::report(QString("login %1 %2 %3 dialect=%4")
                            .arg(id_)
                            .arg(account)
                            .arg(reply.subCode() == 1 ? "accepted" : "refused")
                            .arg(f.be32(8)));
    send(reply);
}

void Session::onReconnect(const Frame& f)
{
    if (server_.config().silentReconnect) {
        TableServer::report(QString("reconnect %1 unanswered").arg(id_));
        return;
    }
    const QString account = QString::fromLatin1(f.text(16, 16));
    const QString key = QString::fromLatin1(f.text(32, 228));
    const auto known = server_.config().accounts.find(account);
    std::optional<int> seat;
    if (!server_.config().refuseReconnect && known != server_.config().accounts.end() && known.value() == key)
        seat = server_.table().findBySession(account, f[260], f[261]);
    Frame reply = protocol::MakeFrame(protocol::CmdReconnectResult, 0, seat ? 1 : 0);
    if (seat) {
        seat_ = *seat;
        server_.table().seat(seat_).link = this;
        reply[protocol::FrameSeatAt] = server_.table().seat(seat_).seatBit;
    }
    TableServer::report(QString("reconnect %1 %2 %3").arg(id_).arg(account).arg(seat ? "granted" : "refused"));
    send(reply);
}

} // namespace tableserver
