#pragma once
// The hall played by a test, and the launch line it hands the real client
// program: the client runs in its own process, on the real clock.

#include "TestSupport.h"

#include "platform/Clock.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUuid>

#include <memory>

namespace testsupport {

inline QString Caption() { return "大厅-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8); }

inline QString Line(const QString& hallCaption, int port, const QString& key, const QString& portField = {})
{
    return "user01$" + key + "$127.0.0.1$" + (portField.isEmpty() ? QString::number(port) : portField)
        + "$北京$0$$0$$$1$" + hallCaption + "$牌桌-" + hallCaption.mid(3) + "$";
}

// The hall played by the test itself: its window, which the test can take
// away, and the client launched with the one launch line as its argument.
struct OwnHall {
    platform::RealClock clock;
    platform::WindowMessages hub{clock};
    const QString caption = Caption();
    std::unique_ptr<platform::MessageWindow> window = std::make_unique<platform::MessageWindow>(hub, caption);
    QProcess client;

    static QString builtClient() { return QCoreApplication::applicationDirPath() + "/../../src/app/tableclient"; }

    bool launch(const QString& line, const QString& program = builtClient(),
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        env.insert("QT_QPA_PLATFORM", "offscreen");
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(program, {line});
        return window->isListening() && client.waitForStarted(5000);
    }
    // The exit status, or -1 when the client has not ended by then.
    int exitStatus(int realMs)
    {
        if (!pumpUntil([&] { return client.state() == QProcess::NotRunning; }, realMs))
            return -1;
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    }
    ~OwnHall()
    {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(2000);
        }
    }
};

} // namespace testsupport
