// The one guard where the platform calls into the program: what every event
// source does with an end and with a failure, and owners that end alone.
#include "platform/Clock.h"
#include "platform/EventGuard.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/Socket.h"
#include "platform/TextBox.h"
#include "platform/Waits.h"
#include "platform/WebPane.h"
#include "platform/WindowMessages.h"

#include "TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using testsupport::pumpUntil;

namespace {

void click(QWidget* w)
{
    // The point is in the widget's own coordinates, and mapToGlobal gives the matching screen
    // position. Both events go through sendEvent, so the handlers have run by the time click
    // returns and a test can check its counters at once.
    const QPointF at(2, 2);
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    // On a release the buttons still held no longer include the one let go, hence NoButton where
    // the press has LeftButton.
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
}

// Records failures for the life of the test instead of aborting.
struct FailureLog {
    // Source and message in order of arrival, so a test can compare the sequence as well as the
    // content.
    std::vector<std::pair<std::string, std::string>> seen;
    FailureLog()
    {
        // The hook captures this, so the log must stay at one address and the destructor must
        // clear the hook before seen goes away.
        SetEventFailureHook([this](const char* source, const std::string& what) { seen.emplace_back(source, what); });
    }
    ~FailureLog() { SetEventFailureHook(nullptr); }
};

// A window with a label on it, shown so that it takes clicks.
struct Window {
    Form form;
    // Declared after form because it is built on it; members are destroyed in reverse, so the
    // label goes first.
    Label label{form};
    int clicks = 0;
    Window()
    {
        form.Move(0, 0, 1500, 1500);
        label.Move(0, 0, 600, 600);
        label.Click = [this] { ++clicks; };
        form.Show();
    }
};

} // namespace

TEST(EventGuard, EveryBoundaryReportsAFailureWithItsSourceAndGoesOn)
{
    // Declared before the event sources so that it outlives them and the hook still stands while
    // they are torn down.
    FailureLog log;
    TestClock clock;
    auto boom = [](const char* what) { throw std::runtime_error(what); };

    Timer timer(clock);
    int ticks = 0;
    timer.setInterval(10);
    timer.TimerEvent = [&] {
        // Only the first tick throws. A count of 2 at the end therefore shows that the failure
        // neither stopped the timer nor left the handler.
        if (++ticks == 1)
            boom("tick");
    };
    timer.setEnabled(true);
    clock.advance(32);   // two system ticks

    QTcpServer server;
    // Port 0 lets the system pick a free port, which serverPort() then tells the client.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    Socket sock(clock);
    sock.Connected = [&] { boom("connected"); };
    sock.DataArrival = [&](long) { boom("data"); };
    sock.CloseEvent = [&] { boom("closed"); };
    sock.Connect(QStringLiteral("127.0.0.1"), server.serverPort());
    // Both ends are awaited: without a pending connection on the server, nextPendingConnection()
    // below would return null.
    ASSERT_TRUE(pumpUntil([&] { return server.hasPendingConnections() && sock.State() == Socket::StateConnected; }));
    QTcpSocket* peer = server.nextPendingConnection();
    peer->write("x");
    ASSERT_TRUE(pumpUntil([&] { return log.seen.size() == 3; }));   // the tick, connected, data
    peer->disconnectFromHost();
    // Waiting for the fourth entry before going on keeps the close ahead of the later sources, as
    // the ordered list below needs.
    ASSERT_TRUE(pumpUntil([&] { return log.seen.size() == 4; }));
    Socket refused(clock);
    refused.Error = [&](int, const QString&) { boom("error"); };
    refused.Connect(QStringLiteral("127.0.0.1"), 0);   // no such port: an Error event

    Window w;
    w.label.Click = [&] { boom("click"); };
    click(w.label.widget());
    TextBox box(w.form);
    box.KeyDown = [&](int, int) { boom("key"); };
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(box.widget(), &press);
    // Set after the window's constructor has already moved and shown the form, so the one resize
    // recorded is that of the move to 3000 by 3000.
    w.form.Resize = [&] { boom("resize"); };
    w.form.Move(0, 0, 3000, 3000);
    // The condition never holds, so this just runs the event loop for its short limit and lets a
    // pending resize arrive before the form is closed.
    pumpUntil([] { return false; }, 20);
    w.form.QueryUnload = [&](int&, int) { boom("query"); };
    w.form.widget()->close();

    WindowMessages hub(clock);
    // The window is found by its caption, so a fresh UUID keeps another test process from being
    // found in its place.
    MessageWindow mw(hub, QStringLiteral("guard-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    mw.OnMessage = [&](uint32_t, uint32_t, uint32_t) { boom("message"); };
    ASSERT_TRUE(hub.PostMessage(hub.FindWindow(mw.caption()), 22));
    ASSERT_TRUE(pumpUntil([&] { return log.seen.size() == 10; }));

    WebPane pane(w.form);
    pane.NavigateError = [&](const QString&, int) { boom("web"); };
    // The .invalid domain is reserved and never resolves, so the failure does not depend on a
    // network.
    pane.Navigate(QStringLiteral("ftp://example.invalid/"));
    ASSERT_TRUE(pumpUntil([&] { return log.seen.size() == 11; }));

    const std::vector<std::pair<std::string, std::string>> want = {
        {"Timer", "tick"},
        {"Socket.Connected", "connected"},
        {"Socket.DataArrival", "data"},
        {"Socket.Close", "closed"},
        {"Socket.Error", "error"},
        {"Click", "click"},
        {"KeyDown", "key"},
        {"Form.Resize", "resize"},
        {"Form.QueryUnload", "query"},
        {"MessageWindow.OnMessage", "message"},
        {"WebPane.NavigateError", "web"},
    };
    // Comparing the whole list also catches a failure reported twice, out of order or under
    // another source.
    EXPECT_EQ(log.seen, want);
    EXPECT_EQ(ticks, 2);   // the timer went on after its failure
}

TEST(EventGuard, AnEndedOwnerGetsNoEventsWhileAnotherGoesOn)
{
    // Declared first so that it outlives the timers that run on it.
    TestClock clock;
    const EventGate a = EventGate::make();
    const EventGate b = EventGate::make();
    std::unique_ptr<Timer> ta, tb, madeInside;
    std::unique_ptr<Window> wa, wb;
    int aTicks = 0, bTicks = 0, insideTicks = 0;
    bool afterEnd = false;
    {
        // What is built while the scope stands belongs to gate a; the scope's end stops that for
        // later objects, so the timer and window below can go to b.
        OwnerScope scope(a);
        ta = std::make_unique<Timer>(clock);
        wa = std::make_unique<Window>();
    }
    {
        OwnerScope scope(b);
        tb = std::make_unique<Timer>(clock);
        wb = std::make_unique<Window>();
    }
    ta->setInterval(100);
    ta->TimerEvent = [&] {
        if (++aTicks == 1) {
            // Made inside one of a's events: a's too.
            madeInside = std::make_unique<Timer>(clock);
            // No OwnerScope is open here, so the timer can get its owner only from the event that
            // is running.
            madeInside->setInterval(10);
            madeInside->TimerEvent = [&] { ++insideTicks; };
            madeInside->setEnabled(true);
            return;
        }
        throw ProgramEnded{"a is done"};
        afterEnd = true;
    };
    tb->setInterval(100);
    tb->TimerEvent = [&] { ++bTicks; };
    ta->setEnabled(true);
    tb->setEnabled(true);

    // A control placed later, outside any scope, belongs to its window.
    Label late(wa->form);
    late.Move(600, 600, 300, 300);
    int lateClicks = 0;
    late.Click = [&] { ++lateClicks; };
    // A click before the end shows that the label works, so its silence afterwards is due to the
    // closed gate.
    click(late.widget());
    EXPECT_EQ(lateClicks, 1);

    // Timer a first ticks at 100 ms, which leaves 50 ms for the 10 ms timer made inside that tick.
    clock.advance(150);
    EXPECT_GT(insideTicks, 0);
    clock.advance(50);   // a's second tick ends a
    EXPECT_FALSE(afterEnd);
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(a.why(), "a is done");
    EXPECT_TRUE(b.isOpen());

    const int inside = insideTicks;
    clock.advance(1000);
    EXPECT_EQ(aTicks, 2);
    EXPECT_EQ(insideTicks, inside);
    // 150 + 50 + 1000 ms have passed, which at 100 ms a tick makes 12: a's end cost b none.
    EXPECT_EQ(bTicks, 12);
    // The windows still exist; only b's take clicks.
    click(wa->label.widget());
    click(late.widget());
    click(wb->label.widget());
    EXPECT_EQ(wa->clicks, 0);
    EXPECT_EQ(lateClicks, 1);
    EXPECT_EQ(wb->clicks, 1);
}

TEST(EventGuard, AWaitInsideAnEventStopsTheEventWhenItsOwnerEnds)
{
    TestClock clock;
    const EventGate owner = EventGate::make();
    OwnerScope scope(owner);
    Timer waiter(clock), ender(clock);
    bool pastTheWait = false;
    int waits = 0;
    waiter.setInterval(50);
    waiter.TimerEvent = [&] {
        ++waits;
        // The wait begins at 50 ms and would last to 550, but the clock's other timers run during
        // it: ender fires at 120 and closes the gate. The wait then leaves by unwinding the
        // handler, so the line after it is not reached.
        WaitMilliseconds(clock, 500);   // the end comes from inside
        pastTheWait = true;
    };
    ender.setInterval(120);
    ender.TimerEvent = [] { throw ProgramEnded{"ended in a wait"}; };
    waiter.setEnabled(true);
    ender.setEnabled(true);
    clock.advance(2000);
    // The waiter's next tick falls due near 100 ms, before the end at 120, so a count of 1 also
    // shows that a timer does not re-enter its own running handler.
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(pastTheWait);
    EXPECT_FALSE(owner.isOpen());

    // Outside any event a wait is not stopped by an ended owner.
    const int64_t t0 = clock.nowMs();
    // The scope is still open and its gate closed, yet the full 30 ms pass: what stops a wait is a
    // running event of the ended owner, not the scope.
    WaitMilliseconds(clock, 30);
    EXPECT_EQ(clock.nowMs(), t0 + 30);
}

TEST(EventGuard, ALaterEventRunsAfterTheCurrentOneAndOnlyWhileItsOwnerLives)
{
    const EventGate owner = EventGate::make();
    std::vector<std::string> log;
    QObject context;
    auto gone = std::make_unique<QObject>();
    // RunLater is given no gate; the queued calls take the owner of the event that queues them,
    // which is why the end thrown by one also drops the next.
    RunEvent(owner, "Test.Now", [&] {
        RunLater(gone.get(), "Test.ContextGone", [&] { log.push_back("context gone"); });
        RunLater(&context, "Test.Later", [&] { log.push_back("later"); });
        RunLater(&context, "Test.Ends", [] { throw ProgramEnded{"over"}; });
        RunLater(&context, "Test.AfterTheEnd", [&] { log.push_back("after the end"); });
        log.push_back("now");
    });
    // Destroyed after queuing but before delivery, so the first call has lost its context and is
    // dropped.
    gone.reset();
    // Delivers the queue here, in the order posted, without an event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"now", "later"}));
    EXPECT_FALSE(owner.isOpen());
}

TEST(EventGuardDeathTest, AFailureWithoutAHookAbortsWithTheMessage)
{
    // EXPECT_DEATH runs the statement in a child process, so the abort does not end the test run,
    // and matches the pattern against the child's stderr. No FailureLog may stand here, since its
    // hook would take the failure instead.
    EXPECT_DEATH(RunEvent("Probe.Event", [] { throw std::runtime_error("half-done state"); }),
                 "Probe.Event.*half-done state");
}
