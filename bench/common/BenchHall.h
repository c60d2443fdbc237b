#pragma once
// What both client benchmarks set up the same way: a hall window the client
// can find (its start-up ends by restoring it) and the 13-field launch line
// that names it, for the account bench01 on a loopback server.

#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QString>
#include <QTcpServer>

namespace bench {

struct Hall {
    explicit Hall(platform::WindowMessages& hub)
        : caption(QStringLiteral("bench-hall-%1").arg(QCoreApplication::applicationPid())), window(hub, caption)
    {
    }

    QString launchLine(int port) const
    {
        return QStringLiteral("bench01$key01$127.0.0.1$%1$北京$0$$0$$$1$%2$bench-table-%3$")
            .arg(port)
            .arg(caption)
            .arg(QCoreApplication::applicationPid());
    }

    const QString caption;
    platform::MessageWindow window;
};

// A loopback port for the server: the launch line holds the port as a
// signed 16-bit number.
inline bool ListenLow(QTcpServer& server)
{
    for (int i = 0; i < 200; ++i) {
        const auto port = static_cast<quint16>(20000 + QRandomGenerator::global()->bounded(12000));
        if (server.listen(QHostAddress::LocalHost, port))
            return true;
    }
    return false;
}

} // namespace bench
