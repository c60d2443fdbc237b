#include "TableServer.h"

#include "Session.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace tableserver {

TableServer::TableServer(Config config) : config_(std::move(config))
{
    connect(&server_, &QTcpServer::newConnection, this, &TableServer::onNewConnection);
    stdin_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(stdin_, &QSocketNotifier::activated, this, &TableServer::onStdin);
}

TableServer::~TableServer() = default;

bool TableServer::listen(QString* error)
{
    // Loopback only: this is a test peer.
    if (!server_.listen(QHostAddress::LocalHost, static_cast<quint16>(config_.port))) {
        *error = server_.errorString();
        return false;
    }
    report(QString("listening %1").arg(server_.serverPort()));
    return true;
}

void TableServer::report(const QString& line)
{
    const QByteArray b = line.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    std::fflush(stdout);
}

void TableServer::onNewConnection()
{
    while (QTcpSocket* sock = server_.nextPendingConnection()) {
        const int id = nextId_++;
        sessions_[id] = new Session(id, sock, *this);
        report(QString("connected %1").arg(id));
    }
}

void TableServer::sessionClosed(Session* s)
{
    if (!sessions_.contains(s->id()))
        return;
    sessions_.remove(s->id());
    table_.linkLost(s);
    report(QString("closed %1").arg(s->id()));
    s->deleteLater();
}

void TableServer::onStdin()
{
    char buf[4096];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        stdin_->setEnabled(false);   // no controller (or it went away)
        if (config_.quitOnEof)
            QCoreApplication::quit();
        return;
    }
    stdinBuf_.append(buf, static_cast<int>(n));
    int nl;
    while ((nl = stdinBuf_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(stdinBuf_.left(nl)).trimmed();
        stdinBuf_.remove(0, nl + 1);
        if (!line.isEmpty() && !command(line))
            report("error " + line);
    }
}

QList<Session*> TableServer::targets(const QString& which) const
{
    if (which == "*")
        return sessions_.values();
    bool ok = false;
    const int id = which.toInt(&ok);
    if (ok && sessions_.contains(id))
        return {sessions_.value(id)};
    return {};
}

bool TableServer::command(const QString& line)
{
    const QStringList w = line.split(' ', Qt::SkipEmptyParts);
    const QString& c = w.value(0);
    if (c == "quit") {
        QCoreApplication::quit();
        return true;
    }
    if (c == "refuse-reconnect" && w.size() == 2) {
        config_.refuseReconnect = w[1] == "on";
        return true;
    }
    if (c == "silent-reconnect" && w.size() == 2) {
        config_.silentReconnect = w[1] == "on";
        return true;
    }
    if (c == "refuse-start" && w.size() == 2) {
        config_.refuseStart = w[1] == "on";
        return true;
    }
    if (c == "drop" && w.size() == 2) {
        for (Session* s : targets(w[1]))
            s->drop();
        return true;
    }
    if (c == "send" && w.size() == 3) {
        // send <session|*> <hex>: raw bytes, any length (pieces, bursts)
        const QByteArray bytes = QByteArray::fromHex(w[2].toLatin1());
        for (Session* s : targets(w[1]))
            s->sendRaw(bytes);
        return true;
    }
    if (c == "frame" && w.size() >= 4) {
        // frame <session|*> <cmd> <sub> [offset=byte ...]: the seat's session bytes added
        protocol::Frame f = protocol::MakeFrame(static_cast<uint8_t>(w[2].toInt()), 0, static_cast<uint8_t>(w[3].toInt()));
        bool keep = false;
        for (int i = 4; i < w.size(); ++i) {
            const QStringList kv = w[i].split('=');
            bool ok1 = false, ok2 = false;
            const int off = kv.value(0).toInt(&ok1);
            const int val = kv.value(1).toInt(&ok2, 0);
            if (kv.size() != 2 || !ok1 || !ok2 || off < 0 || off >= protocol::FrameSize || val < 0 || val > 255)
                return false;
            f[off] = static_cast<uint8_t>(val);
            keep = keep || off == protocol::FrameSessionAt || off == protocol::FrameSessionAt + 1;
        }
        for (Session* s : targets(w[1])) {
            protocol::Frame g = f;
            if (g.seat() == 0 && s->seat() >= 0)
                g[protocol::FrameSeatAt] = table_.seat(s->seat()).seatBit;
            s->send(g, keep);
        }
        return true;
    }
    if (c == "seats") {
        for (int i = 0; i < Table::SeatCount; ++i) {
            const Seat& s = table_.seat(i);
            report(QString("seat %1 %2 %3 %4")
                       .arg(i)
                       .arg(s.account.isEmpty() ? "-" : s.account)
                       .arg(QString::asprintf("%02x%02x", s.session[0], s.session[1]))
                       .arg(s.link ? "linked" : "unlinked"));
        }
        return true;
    }
    return false;
}

} // namespace tableserver
