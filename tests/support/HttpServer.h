#pragma once
// A small HTTP server on loopback for the tests: one answer per path, then
// close. A held answer waits for release().

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace testsupport {

class HttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray contentType = "text/html";
        QByteArray body;
        bool silent = false;     // never answers
        bool noLength = false;   // no Content-Length: the body ends at the close
        QByteArray headers{};    // more header lines, each ending in \r\n
        bool held = false;       // kept until release()
    };

    HttpServer()
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path));
    }
    std::map<QByteArray, Answer> answers;
    std::vector<QByteArray> requested;

    // True while the client of the i-th held answer is still connected.
    bool waiting(size_t i) const
    {
        return i < held_.size() && held_[i].first
               && held_[i].first->state() == QAbstractSocket::ConnectedState;
    }
    // Sends the i-th held answer if its client is still there.
    void release(size_t i)
    {
        if (waiting(i))
            respond(held_[i].first, held_[i].second);
    }

private:
    void serve(QTcpSocket* s)
    {
        QByteArray& buf = pending_[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        const QByteArray path = buf.split(' ').value(1);
        pending_.erase(s);
        requested.push_back(path);
        auto it = answers.find(path);
        Answer a = it != answers.end() ? it->second : Answer{404, "text/html", "<p>none</p>"};
        if (a.silent)
            return;
        if (a.held) {
            held_.emplace_back(s, a);
            return;
        }
        respond(s, a);
    }
    void respond(QTcpSocket* s, const Answer& a)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: " + a.contentType;
        if (!a.noLength)
            out += "\r\nContent-Length: " + QByteArray::number(a.body.size());
        out += "\r\nConnection: close\r\n" + a.headers + "\r\n" + a.body;
        s->write(out);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> pending_;
    std::vector<std::pair<QPointer<QTcpSocket>, Answer>> held_;
};

} // namespace testsupport
