#pragma once
// microsocks, a real SOCKS5 proxy, as a child process on loopback.

#include "TestSupport.h"

#include <QProcess>
#include <QStringList>
#include <QTcpSocket>

namespace testsupport {

class MicroSocks {
public:
    // auth: {"-u", user, "-P", password}, or none.
    bool start(const QStringList& auth)
    {
        port_ = FreeLowPort();
        proc_.setProgram("microsocks");
        proc_.setArguments(QStringList{"-i", "127.0.0.1", "-p", QString::number(port_), "-b", "127.0.0.1"} + auth);
        proc_.start();
        if (!proc_.waitForStarted(3000))
            return false;
        return pumpUntil([&] {
            QTcpSocket probe;
            probe.connectToHost("127.0.0.1", static_cast<quint16>(port_));
            return probe.waitForConnected(50);
        }, 3000);
    }
    ~MicroSocks()
    {
        proc_.kill();
        proc_.waitForFinished(1000);
    }
    int port() const { return port_; }

private:
    QProcess proc_;
    int port_ = 0;
};

} // namespace testsupport
