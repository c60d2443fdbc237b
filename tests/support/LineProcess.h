#pragma once
// A child program that prints one line per event: started with the test's
// environment (headless), read line by line, driven through its stdin.

#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace testsupport {

class LineProcess {
public:
    ~LineProcess() { stop(); }

    bool start(const QString& program, const QStringList& args,
               QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        proc_.setProcessEnvironment(env);
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start(program, args);
        return proc_.waitForStarted(5000);
    }

    // Asks it to end with `quitCommand` on stdin, then ends it for good.
    void stop(const QString& quitCommand = QStringLiteral("quit"))
    {
        if (proc_.state() == QProcess::NotRunning)
            return;
        command(quitCommand);
        if (!proc_.waitForFinished(3000))
            proc_.kill();
        proc_.waitForFinished(1000);
    }

    void command(const QString& line)
    {
        proc_.write((line + QLatin1Char('\n')).toUtf8());
        proc_.waitForBytesWritten(1000);
    }

    // The lines printed so far.
    const QStringList& lines()
    {
        buf_ += proc_.readAllStandardOutput();
        qsizetype nl;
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
    bool waitLine(const QString& prefix, int realMs = 10000)
    {
        return pumpUntil([&] {
            proc_.waitForReadyRead(1);
            return !lineStarting(prefix).isEmpty();
        }, realMs);
    }

    QProcess& process() { return proc_; }

private:
    QProcess proc_;
    QByteArray buf_;
    QStringList lines_;
};

} // namespace testsupport
