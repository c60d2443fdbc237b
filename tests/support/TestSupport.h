#pragma once
// Small helpers shared by the tests.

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

// Writes a file whole, failing the test when it cannot.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Pumps real Qt events until cond() holds or realMs pass: for real I/O on
// loopback, never for timers (those run on the test clock).
inline bool pumpUntil(const std::function<bool()>& cond, int realMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > realMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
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

} // namespace testsupport
