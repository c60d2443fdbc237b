#pragma once
// What both client benchmarks set up the same way: a hall window the client
// can find (its start-up ends by restoring it) and the 13-field launch line
// that names it, for the account bench01 on a loopback server.

#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QString>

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

} // namespace bench
