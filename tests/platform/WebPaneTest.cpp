#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/core/Gbk.h"
#include "platform/WebPane.h"

#include "HttpServer.h"
#include "TestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::WebPane;
using testsupport::pumpUntil;

namespace {

using testsupport::HttpServer;

struct WebPaneTest : ::testing::Test {
    HttpServer http;
    platform::Form form;
    WebPane pane{form};
    std::vector<std::string> events;
    int lastStatus = 0;

    void SetUp() override
    {
        pane.DownloadComplete = [this] { events.push_back("download"); };
        pane.DocumentComplete = [this](const QString& u) {
            events.push_back("document " + u.toStdString());
        };
        pane.NavigateError = [this](const QString& u, int status) {
            events.push_back("error " + u.toStdString());
            lastStatus = status;
        };
    }
    bool settle(size_t n) { return pumpUntil([&] { return events.size() >= n; }); }
};

TEST_F(WebPaneTest, APageLoadsAndIsDecoded)
{
    http.answers["/ad/adpelk.php"] = {200, "text/html; charset=GBK",
                                      "<html><body><p>" + platform::ToGbk(QStringLiteral("欢迎光临"))
                                          + "</p></body></html>"};
    const QString url = http.url("/ad/adpelk.php");
    pane.Navigate(url);
    EXPECT_TRUE(events.empty());
    // The load is real I/O: a wait on the virtual clock gives it real time.
    EXPECT_TRUE(platform::RealIoWatch::anyInFlight());
    platform::TestClock clock;
    ASSERT_TRUE(clock.waitUntil([&] { return events.size() >= 2; }, 30000));
    EXPECT_EQ(clock.nowMs(), 0);
    EXPECT_FALSE(platform::RealIoWatch::anyInFlight());
    EXPECT_EQ(events, (std::vector<std::string>{"download", "document " + url.toStdString()}));
    ASSERT_NE(pane.Document(), nullptr);
    EXPECT_TRUE(pane.Document()->html.contains(QStringLiteral("欢迎光临")));
    EXPECT_TRUE(pane.browser()->toPlainText().contains(QStringLiteral("欢迎光临")));
    EXPECT_EQ(pane.LocationURL(), url);
}

TEST_F(WebPaneTest, FailuresReportTheirCodeAndLeaveNoDocument)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort());
    closed.close();
    http.answers["/ok"] = {200, "text/html", "<p>ok</p>"};

    struct Case {
        QString url;
        int status;
    };
    const Case cases[] = {
        {http.url("/missing"), 404},
        {refused, WebPane::ErrCannotConnect},
        {QStringLiteral("file:///etc/passwd"), WebPane::ErrUnknownProtocol},
        {QStringLiteral("javascript:alert(1)"), WebPane::ErrUnknownProtocol},
        {QString(), WebPane::ErrUnknownProtocol},
    };
    for (const Case& c : cases) {
        pane.Navigate(http.url("/ok"));
        ASSERT_TRUE(settle(2));
        ASSERT_NE(pane.Document(), nullptr);
        events.clear();
        pane.Navigate(c.url);
        EXPECT_TRUE(events.empty()) << c.url.toStdString();   // never from inside Navigate
        ASSERT_TRUE(settle(2)) << c.url.toStdString();
        pumpUntil([] { return false; }, 20);
        EXPECT_EQ(events, (std::vector<std::string>{"error " + c.url.toStdString(), "download"}));
        EXPECT_EQ(lastStatus, c.status) << c.url.toStdString();
        EXPECT_EQ(pane.Document(), nullptr);
        events.clear();
    }
}

TEST_F(WebPaneTest, ANewNavigationDropsTheOldOne)
{
    http.answers["/slow"] = {200, "text/html", "", true};
    http.answers["/page"] = {200, "text/html", "<p>second</p>"};
    pane.Navigate(http.url("/slow"));
    ASSERT_TRUE(pumpUntil([&] { return !http.requested.empty(); }));
    pane.Navigate(http.url("/page"));
    ASSERT_TRUE(settle(2));
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(events, (std::vector<std::string>{"download", "document " + http.url("/page").toStdString()}));
}

TEST_F(WebPaneTest, AStalledLoadTimesOut)
{
    http.answers["/slow"] = {200, "text/html", "", true};
    pane.setTimeoutMs(200);
    pane.Navigate(http.url("/slow"));
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(events.front(), "error " + http.url("/slow").toStdString());
    EXPECT_EQ(lastStatus, WebPane::ErrTimedOut);
}

TEST_F(WebPaneTest, NoContextMenuEverOpens)
{
    auto rightClick = [&] {
        QWidget* vp = pane.browser()->viewport();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), vp->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(vp, &e);
        pumpUntil([] { return false; }, 20);
        return QApplication::activePopupWidget() == nullptr;
    };
    EXPECT_TRUE(rightClick());   // no page yet

    http.answers["/p"] = {200, "text/html", "<p>text to select</p>"};
    pane.Navigate(http.url("/p"));
    ASSERT_TRUE(settle(2));
    int asked = 0;
    pane.Document()->oncontextmenu = [&] {
        ++asked;
        return false;
    };
    EXPECT_TRUE(rightClick());
    EXPECT_EQ(asked, 1);
}

TEST_F(WebPaneTest, APageCannotReadLocalFiles)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("private");
    }
    const QUrl local = QUrl::fromLocalFile(secret);
    http.answers["/p"] = {200, "text/html",
                          "<img src=\"" + local.toEncoded() + "\"><p>x</p>"};
    pane.Navigate(http.url("/p"));
    ASSERT_TRUE(settle(2));
    for (int kind : {QTextDocument::ImageResource, QTextDocument::HtmlResource,
                     QTextDocument::StyleSheetResource})
        EXPECT_FALSE(pane.browser()->document()->resource(kind, local).toByteArray().contains("private"))
            << kind;
}

// Catches what QDesktopServices would hand to the system's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& u) { urls << u; }
};

TEST(BrowserTest, OnlyWebAddressesGoToTheSystemBrowser)
{
    UrlCatcher catcher;
    for (const char* scheme : {"http", "https", "file", "javascript", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    EXPECT_TRUE(platform::OpenInBrowser(QStringLiteral("http://www.example.test/gameinfo/zq/index.php")));
    EXPECT_TRUE(platform::OpenInBrowser(QStringLiteral("https://www.example.test/")));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b", "/gameinfo/zq",
                            "", "http://"})
        EXPECT_FALSE(platform::OpenInBrowser(QString::fromLatin1(bad))) << bad;
    for (const char* scheme : {"http", "https", "file", "javascript", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].path(), QStringLiteral("/gameinfo/zq/index.php"));
}

} // namespace

#include "WebPaneTest.moc"
