#pragma once
// The table's delayed calls on Qt timers of the server's event loop.

#include "game/Scheduler.h"

#include <QObject>

#include <map>

class QTimer;

namespace tableserver {

class QtScheduler : public QObject, public tablegame::Scheduler {
    Q_OBJECT
public:
    TimerId after(int ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    std::map<TimerId, QTimer*> timers_;
    TimerId nextId_ = 1;
};

} // namespace tableserver
