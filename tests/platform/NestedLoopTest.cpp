// Objects whose own event is below on the stack while a handler runs a
// nested event loop (a message box, a wait): what the loop runs may close
// or destroy them, and a deferred delete asked for in there would be carried
// out by that loop, under the event that is still running. Each waits until
// its event has returned.
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/Socket.h"
#include "platform/WindowMessages.h"

#include "TestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::pumpUntil;

namespace {

// The objects the event loop deletes, by class, as they go.
class Deletions : public QObject {
public:
    Deletions() { QCoreApplication::instance()->installEventFilter(this); }
    ~Deletions() override { QCoreApplication::instance()->removeEventFilter(this); }
    int of(const char* className) const
    {
        int n = 0;
        for (const std::string& c : gone_)
            n += c == className;
        return n;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::DeferredDelete)
            gone_.emplace_back(o->metaObject()->className());
        return false;
    }

private:
    std::vector<std::string> gone_;
};

// A box's loop, as the program's handlers run one: `inside` runs from an
// event of the loop's own (as the hall's 22 does inside a box), then the
// loop goes on for a while.
void NestedLoop(const std::function<void()>& inside, int ms = 100)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, inside);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(NestedLoop, AFormDestroyedInsideItsOwnClickStaysUntilTheClickIsOver)
{
    auto f = std::make_unique<platform::Form>();
    f->Move(0, 0, 1500, 1500);
    f->Show();
    QPointer<QWidget> w = f->widget();
    bool keptDuring = false;
    f->Click = [&] {
        NestedLoop([&] { f.reset(); });
        keptDuring = !w.isNull();
    };
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f, nullptr);
    EXPECT_TRUE(keptDuring);
    ASSERT_FALSE(w.isNull());   // asked for once the click was over
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

struct SocketInALoop : ::testing::Test {
    platform::TestClock clock;
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    Deletions deletions;

    // A socket connected to the server, which sends it a few bytes.
    void connectAndSend(platform::Socket& s)
    {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        s.Connect(QStringLiteral("127.0.0.1"), server.serverPort());
        ASSERT_TRUE(pumpUntil([&] { return server.hasPendingConnections(); }));
        peer = server.nextPendingConnection();
        ASSERT_TRUE(pumpUntil([&] { return s.State() == platform::Socket::StateConnected; }));
        peer->write("hello");
        peer->flush();
    }
};

TEST_F(SocketInALoop, ClosedOrDestroyedFromALoopInsideItsDataEvent)
{
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        auto s = std::make_unique<platform::Socket>(clock);
        int deletedDuring = -1;
        bool handled = false;
        const int before = deletions.of("QTcpSocket");
        s->DataArrival = [&](long) {
            NestedLoop([&] {
                if (destroy)
                    s.reset();
                else
                    s->Close();
            });
            deletedDuring = deletions.of("QTcpSocket") - before;
            handled = true;
        };
        ASSERT_NO_FATAL_FAILURE(connectAndSend(*s));
        ASSERT_TRUE(pumpUntil([&] { return handled; }));
        EXPECT_EQ(deletedDuring, 0);
        EXPECT_TRUE(pumpUntil([&] { return deletions.of("QTcpSocket") - before == 1; }, 3000));
        EXPECT_EQ(s == nullptr, destroy);
        server.close();
        delete peer;
    }
}

TEST(NestedLoop, ATimerStoppedInsideItsOwnTickStaysUntilTheTickIsOver)
{
    platform::RealClock clock;
    Deletions deletions;
    platform::Timer t(clock);
    int deletedDuring = -1;
    bool ticked = false;
    t.setInterval(5);
    t.TimerEvent = [&] {
        NestedLoop([&] { t.setEnabled(false); });
        deletedDuring = deletions.of("QTimer");
        ticked = true;
    };
    t.setEnabled(true);
    ASSERT_TRUE(pumpUntil([&] { return ticked; }));
    EXPECT_EQ(deletedDuring, 0);
    EXPECT_TRUE(pumpUntil([&] { return deletions.of("QTimer") == 1; }, 1000));
}

TEST(NestedLoop, AHallConnectionThatGoesInsideItsOwnMessageStaysUntilTheMessageIsOver)
{
    platform::TestClock clock;
    platform::WindowMessages hub(clock);
    const QString caption = QStringLiteral("大厅-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Deletions deletions;
    for (bool windowGoes : {false, true}) {
        SCOPED_TRACE(windowGoes ? "the window destroyed" : "the peer gone");
        auto window = std::make_unique<platform::MessageWindow>(hub, caption);
        QLocalSocket raw;
        int deletedDuring = -1;
        bool handled = false;
        const int sockets = deletions.of("QLocalSocket"), servers = deletions.of("QLocalServer");
        window->OnMessage = [&](uint32_t, uint32_t, uint32_t) {
            NestedLoop([&] {
                raw.disconnectFromServer();
                if (windowGoes)
                    window.reset();
            });
            deletedDuring = deletions.of("QLocalSocket") - sockets + deletions.of("QLocalServer") - servers;
            handled = true;
        };
        raw.connectToServer(hub.serverPath(caption));
        ASSERT_TRUE(raw.waitForConnected(1000));
        platform::WindowRecord r;
        r.kind = platform::WindowRecord::Post;
        r.message = 22;
        const auto b = r.encode();
        raw.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
        raw.flush();
        ASSERT_TRUE(pumpUntil([&] { return handled; }));
        EXPECT_EQ(deletedDuring, 0);
        // The window's connections go with its server.
        if (windowGoes)
            EXPECT_TRUE(pumpUntil([&] { return deletions.of("QLocalServer") > servers; }, 3000));
        else
            EXPECT_TRUE(pumpUntil([&] { return deletions.of("QLocalSocket") > sockets; }, 3000));
        window.reset();
    }
}

} // namespace
