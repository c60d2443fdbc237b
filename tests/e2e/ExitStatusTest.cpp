// The real client program, launched by the hall stand-in, tells the hall
// how the table ended through its exit status.
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

using namespace testsupport;

namespace {

// The hall stand-in in its own process; it starts the client with the line.
struct Hall {
    QProcess proc;
    QString out;
    const QString caption = "大厅-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);

    bool run(const QString& line)
    {
        const QString program = QCoreApplication::applicationDirPath() + "/../../tools/hall/hallstandin";
        if (!QFileInfo(program).isExecutable())
            return false;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        proc.setProcessEnvironment(env);
        proc.start(program, {"--caption", caption, "--line", line});
        return proc.waitForStarted(5000);
    }
    // The client's exit status as the hall saw it, or -1.
    int exitStatus()
    {
        const bool seen = pumpUntil([&] {
            proc.waitForReadyRead(1);
            out += QString::fromUtf8(proc.readAllStandardOutput());
            return out.contains("client exited ");
        }, 20000);
        if (!seen)
            return -1;
        const qsizetype at = out.indexOf("client exited ") + 14;
        return out.mid(at).section('\n', 0, 0).trimmed().toInt();
    }
    ~Hall()
    {
        proc.write("quit\n");
        if (!proc.waitForFinished(3000))
            proc.kill();
        proc.waitForFinished(1000);
    }
};

QString Line(const Hall& hall, int port, const QString& key, const QString& portField = {})
{
    return "user01$" + key + "$127.0.0.1$" + (portField.isEmpty() ? QString::number(port) : portField)
        + "$北京$0$$0$$$1$" + hall.caption + "$牌桌-" + hall.caption.mid(3) + "$";
}

} // namespace

TEST(ExitStatus, AFaultyLaunchLineAndARefusedLoginAreNotANormalEnd)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01"}));
    struct Case {
        QString key, portField;
        int status;
    } cases[] = {
        {"key01", "70000", 2},   // a port out of range
        {"wrong", "", 3},        // the server refuses the login
    };
    for (const Case& c : cases) {
        Hall hall;
        const QString line = Line(hall, server.port(), c.key, c.portField);
        ASSERT_TRUE(hall.run(line)) << "build hallstandin first";
        EXPECT_EQ(hall.exitStatus(), c.status) << line.toStdString();
    }
}
