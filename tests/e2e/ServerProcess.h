#pragma once
// tools/tableserver as a child process on loopback, driven through stdin
// and watched through the lines it prints.

#include "TestSupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTcpServer>

namespace testsupport {

// A free loopback port that fits the launch line's 16-bit signed fields.
inline int FreeLowPort()
{
    for (int tries = 0; tries < 200; ++tries) {
        const int port = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, static_cast<quint16>(port)))
            return port;
    }
    return 0;
}

class ServerProcess {
public:
    bool start(const QStringList& args)
    {
        proc_.setProgram(TC_TABLESERVER);
        proc_.setArguments(QStringList{"--port", QString::number(FreeLowPort()), "--quit-on-eof"} + args);
        proc_.start();
        if (!proc_.waitForStarted(5000))
            return false;
        if (!waitLine("listening "))
            return false;
        port_ = lineStarting("listening ").mid(10).toInt();
        return port_ > 0;
    }
    ~ServerProcess() { stop(); }

    void stop()
    {
        if (proc_.state() == QProcess::NotRunning)
            return;
        command("quit");
        if (!proc_.waitForFinished(2000))
            proc_.kill();
        proc_.waitForFinished(1000);
    }

    int port() const { return port_; }
    void command(const QString& line) { proc_.write((line + "\n").toUtf8()); proc_.waitForBytesWritten(1000); }

    // Collects the lines printed so far.
    const QStringList& lines()
    {
        buf_ += proc_.readAllStandardOutput();
        int nl;
        while ((nl = buf_.indexOf('\n')) >= 0) {
            lines_ << QString::fromUtf8(buf_.left(nl));
            buf_.remove(0, nl + 1);
        }
        return lines_;
    }
    QString lineStarting(const QString& prefix)
    {
        for (const QString& l : lines())
            if (l.startsWith(prefix))
                return l;
        return {};
    }
    int count(const QString& prefix)
    {
        int n = 0;
        for (const QString& l : lines())
            n += l.startsWith(prefix);
        return n;
    }
    bool waitLine(const QString& prefix, int realMs = 5000)
    {
        return pumpUntil([&] {
            proc_.waitForReadyRead(1);
            return !lineStarting(prefix).isEmpty();
        }, realMs);
    }
    // The bytes of the n-th received frame with this command.
    QByteArray frame(int command, int n = 0)
    {
        const QString prefix = "recv ";
        for (const QString& l : lines()) {
            const QStringList w = l.split(' ');
            if (w.size() == 5 && w[0] == "recv" && w[2].toInt() == command && n-- == 0)
                return QByteArray::fromHex(w[4].toLatin1());
        }
        return {};
    }

private:
    QProcess proc_;
    QByteArray buf_;
    QStringList lines_;
    int port_ = 0;
};

} // namespace testsupport
