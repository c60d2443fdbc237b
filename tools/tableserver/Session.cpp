#include "Session.h"

#include "TableServer.h"

#include "protocol/ConnectionFrames.h"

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
        if (seat_ >= 0 && protocol::DecodeKeepAlive(f))
            send(protocol::EncodeKeepAlive({server_.table().seat(seat_).seatBit}));
        break;
    case protocol::CmdSeatState:
        if (protocol::DecodeSeatLeave(f) && seat_ >= 0) {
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
    const protocol::LoginRequest request = protocol::DecodeLoginRequest(f).value_or(protocol::LoginRequest{});
    const QString account = QString::fromLatin1(request.AccountId);
    const QString key = QString::fromLatin1(request.LoginKey);
    protocol::LoginAnswer reply{3, {}};
    const auto known = server_.config().accounts.find(account);
    if (server_.config().refuseStart) {
        reply.SubCode = protocol::LoginStartRefused;
    } else if (known == server_.config().accounts.end() || known.value() != key) {
        reply.SubCode = 3;
    } else if (auto seat = server_.table().sit(account, this)) {
        seat_ = *seat;
        reply.SubCode = protocol::LoginAccepted;
        reply.AdUrl = server_.config().adUrl.toLatin1().left(100).toStdString();
    } else {
        reply.SubCode = protocol::LoginStartRefused;   // the table is full
    }
    TableServer::report(QString("login %1 %2 %3 dialect=%4")
                            .arg(id_)
                            .arg(account)
                            .arg(reply.accepted() ? "accepted" : "refused")
                            .arg(request.DialectCode));
    send(protocol::EncodeLoginAnswer(reply));
}

void Session::onReconnect(const Frame& f)
{
    if (server_.config().silentReconnect) {
        TableServer::report(QString("reconnect %1 unanswered").arg(id_));
        return;
    }
    const auto request = protocol::DecodeReconnectRequest(f);
    const QString account = request ? QString::fromLatin1(request->Login.AccountId) : QString();
    const QString key = request ? QString::fromLatin1(request->Login.LoginKey) : QString();
    const auto known = server_.config().accounts.find(account);
    std::optional<int> seat;
    if (request && !server_.config().refuseReconnect && known != server_.config().accounts.end() && known.value() == key)
        seat = server_.table().findBySession(account, request->Session[0], request->Session[1]);
    if (seat) {
        seat_ = *seat;
        server_.table().seat(seat_).link = this;
    }
    TableServer::report(QString("reconnect %1 %2 %3").arg(id_).arg(account).arg(seat ? "granted" : "refused"));
    send(protocol::EncodeReconnectAnswer({seat.has_value()}));
}

} // namespace tableserver
