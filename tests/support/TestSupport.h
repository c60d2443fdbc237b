#pragma once
// Small helpers shared by the tests.

#include "Pump.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Built with AddressSanitizer: gcc says so with a macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TC_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TC_UNDER_ASAN 1
#endif
#endif
#ifndef TC_UNDER_ASAN
#define TC_UNDER_ASAN 0
#endif

namespace testsupport {

// Folder of the third-party test data in tests/data (read only).
inline std::string testData(const std::string& rel = {})
{
    std::string base = TC_TEST_DATA;
    return rel.empty() ? base : base + "/" + rel;
}

// Where a test leaves a picture for a person to look at: a folder of the
// build tree, so that runs of other trees beside it never share the name.
inline QString ArtifactPath(const QString& name)
{
    const QString dir = QStringLiteral(TC_ARTIFACT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Writes a file whole, failing the test when it cannot: a short write or
// one the close does not get onto the disk fails too.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString() << ": " << f.errorString().toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString() << ": " << f.errorString().toStdString();
    f.close();
    ASSERT_EQ(f.error(), QFileDevice::NoError) << path.toStdString() << ": " << f.errorString().toStdString();
}
inline void WriteFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    WriteFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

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

// Makes `server` listen on a free loopback port that fits the launch line;
// the port, or 0 (and a failure) when none could be had. Listening on the
// port itself, not on a probed one that another program may take meanwhile.
inline int ListenOnLowPort(QTcpServer& server)
{
    for (int tries = 0; tries < 200; ++tries) {
        const int port = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12000));
        if (server.listen(QHostAddress::LocalHost, static_cast<quint16>(port)))
            return port;
    }
    ADD_FAILURE() << "no loopback port to listen on: " << server.errorString().toStdString();
    return 0;
}

// A loopback port that nothing listens on while this lives: bound but never
// listening, so a connect to it is refused at once and nobody else can take
// it. Below 32768, to fit the launch line's 16-bit signed fields.
class ClosedPort {
public:
    ClosedPort()
    {
        for (int tries = 0; tries < 200 && fd_ < 0; ++tries) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return;
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const int port = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12000));
            a.sin_port = htons(static_cast<uint16_t>(port));
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
                fd_ = fd;
                port_ = port;
            } else {
                ::close(fd);
            }
        }
    }
    ~ClosedPort()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// One closed port held for the whole test program.
inline int HeldClosedPort()
{
    static ClosedPort held;
    return held.port();
}

// A launch line to a table server that is not there (the connect is refused).
inline std::string NoServerLine(const std::string& location = "loc", const std::string& captions = "1")
{
    return "user01$key01$127.0.0.1$" + std::to_string(HeldClosedPort()) + "$" + location + "$3$$0$$$" + captions
        + "$大厅$牌桌$";
}

} // namespace testsupport
