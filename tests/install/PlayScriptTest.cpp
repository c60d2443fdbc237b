// scripts/play with this build: the hall takes the terminal's commands, and
// a line that starts with "server " reaches the table server's control
// channel.
#include "LineProcess.h"
#include "TestSupport.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::LineProcess;
using testsupport::pumpUntil;

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(PlayScript, ServerLinesGoToTheTableServerAndTheRestToTheHall)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The programs draw offscreen; a display name keeps the script from
    // starting a virtual screen for them.
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":offscreen"));
    env.insert(QStringLiteral("BOT_DELAY"), QStringLiteral("0"));
    // The packages are the test run's own business: a test never installs any.
    env.insert(QStringLiteral("TC_DEPS_DONE"), QStringLiteral("1"));
    // The build is there already (the test depends on it): its check takes one job.
    env.insert(QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), prefix.filePath(QStringLiteral("run")));
    QDir().mkpath(prefix.filePath(QStringLiteral("run")));
    QFile::setPermissions(prefix.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    LineProcess play;
    ASSERT_TRUE(play.start(QStringLiteral("bash"),
                           {QStringLiteral(TC_SOURCE_DIR "/scripts/play"), QStringLiteral(TC_BUILD_DIR),
                            prefix.filePath(QStringLiteral("play"))},
                           env));
    // The script builds and installs first; it may also end early.
    ASSERT_TRUE(pumpUntil([&] {
        play.process().waitForReadyRead(1);
        return !play.lineStarting(QStringLiteral("installed in ")).isEmpty()
               || play.process().state() == QProcess::NotRunning;
    }, 300000));
    ASSERT_FALSE(play.lineStarting(QStringLiteral("installed in ")).isEmpty()) << play.lines().join('\n').toStdString();
    const auto m = QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+) \\(log: (.*)\\)$"))
                       .match(play.lineStarting(QStringLiteral("installed in ")));
    ASSERT_TRUE(m.hasMatch()) << play.lineStarting(QStringLiteral("installed in ")).toStdString();
    const quint16 port = static_cast<quint16>(m.captured(1).toUInt());
    const QString log = m.captured(2);
    ASSERT_TRUE(play.waitLine(QStringLiteral("launched "), 30000)) << play.lines().join('\n').toStdString();
    ASSERT_TRUE(pumpUntil([&] { return readText(log).contains(QStringLiteral(" accepted")); }, 30000))
        << "the client did not log in:\n" << readText(log).toStdString();

    // To the server: its answer is in its log, and the hall saw nothing.
    play.command(QStringLiteral("server seats"));
    EXPECT_TRUE(pumpUntil([&] { return readText(log).contains(QRegularExpression(QStringLiteral("(^|\\n)seat \\d "))); },
                          10000))
        << readText(log).toStdString();
    // To the hall: a message it posts to the client.
    play.command(QStringLiteral("post 1125"));
    EXPECT_TRUE(play.waitLine(QStringLiteral("posted 1125"), 10000)) << play.lines().join('\n').toStdString();
    EXPECT_EQ(play.count(QStringLiteral("error: unknown command")), 0) << play.lines().join('\n').toStdString();

    // quit ends the hall, its client and the script, which ends the server.
    play.command(QStringLiteral("quit"));
    EXPECT_TRUE(play.process().waitForFinished(30000));
    EXPECT_TRUE(pumpUntil([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return !probe.waitForConnected(1000);
    }, 10000)) << "the table server still listens";
}
