#pragma once
// Waiting on real I/O with the Qt event loop running, free of the test
// framework so that the benchmarks can use it too.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace testsupport {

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

} // namespace testsupport
