// The table's text boxes, list boxes and web panes lie above its pictures
// and labels: after a deal and a few plays each still takes a click at every
// corner, and typing after a click at the chat line's left end reaches the
// server. The clicks go to the table's top-level window and Qt's own
// hit-testing picks the widget that takes them.
#include "ClientRig.h"
#include "HttpServer.h"
#include "TableFrames.h"

#include "table/TableView.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The first widget a mouse press reaches.
class PressTaker : public QObject {
public:
    QPointer<QWidget> taker;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::MouseButtonPress && !taker && obj->isWidgetType())
            taker = static_cast<QWidget*>(obj);
        return false;
    }
};

// 18/1 naming the first web pane's page from offset 16.
protocol::Frame LoginWithPage(const QString& page)
{
    protocol::Frame f = LoginAcceptedFrame();
    PutText(f, 16, page.toStdString());
    return f;
}

struct BoxClicks : ::testing::TestWithParam<std::pair<int, int>> {
    HttpServer web;
    QTcpServer peer;
    QPointer<QTcpSocket> link;
    QByteArray received;   // what reached the server
    std::unique_ptr<ClientRig> rig;

    table::TableView& view() { return rig->client->table().view(); }
    QWidget* window() { return rig->form().view.form.widget(); }
    void dispatch(const protocol::Frame& f)
    {
        rig->client->entry([&] { rig->fl().DispatchServerCommand(f); });
    }

    void SetUp() override
    {
        for (const char* page : {"/first", "/ad/adpelk.php", "/ad/adpelk_86.php"})
            web.answers[page] = {200, "text/html", "<html><body>page</body></html>"};
        rig = std::make_unique<ClientRig>(GetParam().first, GetParam().second);
        app::ClientOptions opt = rig->client->options();
        opt.platformWebSite = web.url("");
        rig->client.reset();
        rig->client = std::make_unique<app::Client>(rig->clock, opt);

        ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, static_cast<quint16>(FreeLowPort())));
        ASSERT_TRUE(rig->start(LaunchLine(peer.serverPort())));
        ASSERT_TRUE(rig->tickUntil([&] { return peer.hasPendingConnections(); }));
        link = peer.nextPendingConnection();
        QObject::connect(link, &QTcpSocket::readyRead, link, [this] { received += link->readAll(); });

        dispatch(LoginWithPage(web.url("/first")));
        dispatch(PlayerRecordFrame(1, 1, "user01"));
        dispatch(PlayerRecordFrame(1, 2, "left02"));
        dispatch(PlayerRecordFrame(1, 4, "right04"));
        ASSERT_EQ(rig->fl().PlayersPresent, 3);
        table::Table& t = rig->client->table();
        ASSERT_TRUE(pumpUntil([&] { return t.WebBrowser1.Visible() && t.WebBrowser1.Left() == view().Bird.Left(); }));

        // The deal; the left seat leads, the right beats, the own seat sorts
        // and passes, the left leads again.
        dispatch(DealFrame(PlainHand(7)));
        dispatch(PlayReportFrame(2, 4, true, 1, {CardCodeOf(5, 1, 30)}));
        dispatch(PlayReportFrame(4, 1, false, 1, {CardCodeOf(6, 1, 31)}));
        ASSERT_EQ(rig->fl().MyTurn, -1);
        rig->form().setMinimized(false);
        QApplication::processEvents();
        for (int i : {3, 2}) {
            QWidget* b = view().Operation[i].widget();
            ASSERT_TRUE(b->isVisible()) << "Operation " << i;
            ASSERT_EQ(pressAt(b->mapTo(window(), b->rect().center())), b) << "Operation " << i;
        }
        ASSERT_FALSE(view().Operation[2].Visible()) << "the pass ends the turn's buttons";
        dispatch(PlayReportFrame(1, 2, false));
        dispatch(PlayReportFrame(2, 4, true, 1, {CardCodeOf(9, 2, 32)}));
        rig->ticks(3);
        QApplication::processEvents();
    }

    // Clicks the window at the point; the widget the press went to.
    QWidget* pressAt(QPoint at)
    {
        PressTaker filter;
        qApp->installEventFilter(&filter);
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        qApp->removeEventFilter(&filter);
        return filter.taker;
    }

    static const char* nameOf(const QWidget* w) { return w ? w->metaObject()->className() : "nothing"; }
};

} // namespace

TEST_P(BoxClicks, EveryBoxTakesAClickAtEachCorner)
{
    // The visible boxes on the window: text and list boxes, and the web panes.
    std::vector<QWidget*> boxes;
    for (QWidget* w : window()->findChildren<QWidget*>()) {
        const bool box = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                         qobject_cast<QListWidget*>(w);
        if (box && w->isVisible())
            boxes.push_back(w);
    }
    table::Table& t = rig->client->table();
    ASSERT_TRUE(t.WebBrowser1.Visible());
    boxes.push_back(t.WebBrowser1.pane.widget());
    // The chat line and the two ticker lines at least.
    EXPECT_GE(boxes.size(), 4u);
    for (QWidget* box : boxes) {
        const int r = box->width() - 3, b = box->height() - 3;
        for (QPoint corner : {QPoint(2, 2), QPoint(r, 2), QPoint(2, b), QPoint(r, b)}) {
            const QPoint at = box->mapTo(window(), corner);
            QWidget* took = pressAt(at);
            EXPECT_TRUE(took == box || box->isAncestorOf(took))
                << nameOf(box) << " " << box->width() << "x" << box->height() << " at " << corner.x() << ","
                << corner.y() << ": the press went to " << nameOf(took) << " "
                << (took ? took->width() : 0) << "x" << (took ? took->height() : 0);
        }
    }
}

TEST_P(BoxClicks, TypingAfterAClickAtTheChatLineLeftEndReachesTheServer)
{
    QWidget* chat = view().Chat.widget();
    // Down the left end: each click gives the line the focus.
    for (int y : {2, chat->height() / 2, chat->height() - 3}) {
        rig->client->table().Pic1.SetFocus();
        ASSERT_NE(window()->focusWidget(), chat);
        pressAt(chat->mapTo(window(), QPoint(2, y)));
        EXPECT_EQ(window()->focusWidget(), chat) << "at 2," << y;
    }
    ASSERT_EQ(window()->focusWidget(), chat);

    QWindow* handle = window()->windowHandle();
    for (char c : std::string("hello"))
        QTest::keyClick(handle, c);
    QTest::keyClick(handle, Qt::Key_Return);
    auto chatSent = [&] {
        for (qsizetype at = 0; at + 272 <= received.size(); at += 272) {
            const QByteArray f = received.mid(at, 272);
            if (f[3] == 19 && f.mid(16, 200).contains("hello"))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(rig->tickUntil(chatSent));
}

INSTANTIATE_TEST_SUITE_P(BothScales, BoxClicks, ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         [](const auto& info) { return info.param.first >= 1024 ? "Large" : "Small"; });
