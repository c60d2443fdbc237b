#pragma once
// tools/tableserver as a child process on loopback, driven through stdin
// and watched through the lines it prints.

#include "LineProcess.h"
#include "TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace testsupport {

class ServerProcess {
public:
    // A failed case shows what the server saw: a hand that hung on a busy
    // machine can only be read from its log.
    ~ServerProcess()
    {
        if (!::testing::Test::HasFailure())
            return;
        const QStringList& l = lines();
        const qsizetype from = std::max<qsizetype>(0, l.size() - 400);
        std::fprintf(stderr, "--- the server's last %lld lines ---\n", static_cast<long long>(l.size() - from));
        for (qsizetype i = from; i < l.size(); ++i)
            std::fprintf(stderr, "%s\n", qPrintable(l[i].left(160)));
    }

    bool start(const QStringList& args)
    {
        if (!proc_.start(TC_TABLESERVER, QStringList{"--port", QString::number(FreeLowPort()), "--quit-on-eof"} + args))
            return false;
        if (!waitLine("listening "))
            return false;
        port_ = lineStarting("listening ").mid(10).toInt();
        return port_ > 0;
    }

    void stop() { proc_.stop(); }

    int port() const { return port_; }
    void command(const QString& line) { proc_.command(line); }

    // Collects the lines printed so far.
    const QStringList& lines() { return proc_.lines(); }
    QString lineStarting(const QString& prefix) { return proc_.lineStarting(prefix); }
    int count(const QString& prefix) { return proc_.count(prefix); }
    bool waitLine(const QString& prefix, int realMs = 5000) { return proc_.waitLine(prefix, realMs); }
    // The bytes of every frame with this command received from line `from` on.
    QList<QByteArray> framesSince(int from, int command)
    {
        QList<QByteArray> out;
        const QStringList& l = lines();
        for (int i = from; i < l.size(); ++i) {
            const QStringList w = l[i].split(' ');
            if (w.size() == 5 && w[0] == "recv" && w[2].toInt() == command)
                out << QByteArray::fromHex(w[4].toLatin1());
        }
        return out;
    }
    // The bytes of the n-th received frame with this command.
    QByteArray frame(int command, int n = 0)
    {
        for (const QString& l : lines()) {
            const QStringList w = l.split(' ');
            if (w.size() == 5 && w[0] == "recv" && w[2].toInt() == command && n-- == 0)
                return QByteArray::fromHex(w[4].toLatin1());
        }
        return {};
    }

private:
    LineProcess proc_;
    int port_ = 0;
};

} // namespace testsupport
