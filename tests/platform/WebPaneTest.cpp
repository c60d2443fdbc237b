/*
 * Drives the web pane against a local HTTP server and checks what it reports, shows and refuses to
 * fetch. The tests put replies into the server, navigate, and run the event loop until the pane's
 * callbacks have logged two events: download then document for a page that loads, error then
 * download for one that fails. Picture tests go on to compare the laid-out sizes and the server's
 * request list, which tell whether a picture was fetched and shown. The last test swaps the
 * system's address handlers for a catcher, to see which addresses are handed out.
 */
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/core/Gbk.h"
#include "platform/WebGet.h"
#include "platform/WebPane.h"
#include "platform/WebPictures.h"

#include "HttpServer.h"
#include "TestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QTextBlock>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::WebPane;
using testsupport::pumpUntil;

namespace {

using testsupport::HttpServer;

// Members are destroyed in reverse order, so the pane goes before the form it was built on and
// before the server. The callbacks write into `events` and `lastStatus`, which therefore mustn't
// be used once the fixture is gone.
struct WebPaneTest : ::testing::Test {
    HttpServer http;
    platform::Form form;
    WebPane pane{form};
    // One line a callback, in the order they came; comparing the whole list also catches extra or
    // doubled events.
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
    // Waits for at least `n` events. It returns as soon as they are there, so a test that must
    // rule out a further one pumps the loop a little longer afterwards.
    bool settle(size_t n) { return pumpUntil([&] { return events.size() >= n; }); }
};

TEST_F(WebPaneTest, APageLoadsAndIsDecoded)
{
    // The body is sent in GBK bytes and only the header names the charset, so the text comes out
    // right only if the pane decodes by it.
    http.answers["/ad/adpelk.php"] = {200, "text/html; charset=GBK",
                                      "<html><body><p>" + platform::ToGbk(QStringLiteral("欢迎光临"))
                                          + "</p></body></html>"};
    const QString url = http.url("/ad/adpelk.php");
    pane.Navigate(url);
    // Callbacks come later from the event loop, so a caller can finish its own work after Navigate
    // returns.
    EXPECT_TRUE(events.empty());
    // The load is real I/O: a wait on the virtual clock gives it real time.
    EXPECT_TRUE(platform::RealIoWatch::anyInFlight());
    platform::TestClock clock;
    ASSERT_TRUE(clock.waitUntil([&] { return events.size() >= 2; }, 30000));
    // The wait ended on the page's events without moving virtual time, although its limit was
    // 30000 ms.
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
    // Listening on port 0 gets a free port from the system. Closing it again leaves an address
    // where a connection is refused at once.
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
    // A good page is loaded before each failing address, so the null document at the end shows
    // that the failure cleared it and not that there was none to begin with.
    for (const Case& c : cases) {
        pane.Navigate(http.url("/ok"));
        ASSERT_TRUE(settle(2));
        ASSERT_NE(pane.Document(), nullptr);
        events.clear();
        pane.Navigate(c.url);
        EXPECT_TRUE(events.empty()) << c.url.toStdString();   // never from inside Navigate
        ASSERT_TRUE(settle(2)) << c.url.toStdString();
        // Twenty more milliseconds for a third event to show itself, such as a document event
        // after the failure.
        pumpUntil([] { return false; }, 20);
        EXPECT_EQ(events, (std::vector<std::string>{"error " + c.url.toStdString(), "download"}));
        EXPECT_EQ(lastStatus, c.status) << c.url.toStdString();
        EXPECT_EQ(pane.Document(), nullptr);
        events.clear();
    }
}

TEST_F(WebPaneTest, ANewNavigationDropsTheOldOne)
{
    // The last field keeps this load from completing; the timeout test uses the same reply.
    http.answers["/slow"] = {200, "text/html", "", true};
    http.answers["/page"] = {200, "text/html", "<p>second</p>"};
    pane.Navigate(http.url("/slow"));
    // Waits until the request has reached the server. Otherwise the second Navigate might replace
    // a load that had not really begun.
    ASSERT_TRUE(pumpUntil([&] { return !http.requested.empty(); }));
    pane.Navigate(http.url("/page"));
    ASSERT_TRUE(settle(2));
    // Gives the dropped load time to report, which would add to the two events expected below.
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(events, (std::vector<std::string>{"download", "document " + http.url("/page").toStdString()}));
}

TEST_F(WebPaneTest, AStalledLoadTimesOut)
{
    http.answers["/slow"] = {200, "text/html", "", true};
    // Shortens the limit so that the stalled load gives up well within the wait that follows.
    pane.setTimeoutMs(200);
    pane.Navigate(http.url("/slow"));
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(events.front(), "error " + http.url("/slow").toStdString());
    EXPECT_EQ(lastStatus, WebPane::ErrTimedOut);
}

TEST_F(WebPaneTest, NoContextMenuEverOpens)
{
    // Sends the menu event straight to the viewport and gives a popup 20 ms to open. The result is
    // true when none did.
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
    // Set after the load because the handler belongs to the document, which doesn't exist before.
    // It returns false, and the count shows that it was asked exactly once for one click.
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
    testsupport::WriteFile(secret, "private");
    const QUrl local = QUrl::fromLocalFile(secret);
    http.answers["/p"] = {200, "text/html",
                          "<img src=\"" + local.toEncoded() + "\"><p>x</p>"};
    pane.Navigate(http.url("/p"));
    ASSERT_TRUE(settle(2));
    // Asks the document for the file directly as picture, page and style sheet. Looking at the
    // shown page alone would miss the last two, as it names the file only as a picture.
    for (int kind : {QTextDocument::ImageResource, QTextDocument::HtmlResource,
                     QTextDocument::StyleSheetResource})
        EXPECT_FALSE(pane.browser()->document()->resource(kind, local).toByteArray().contains("private"))
            << kind;
}

// A solid picture encoded in memory. Tests recognise pictures by their size, so different ones get
// different sizes.
QByteArray pngBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// Adds two views of a picture: `shown` is the size the layout gives it, `held` the size of the
// pixmap stored under its address. The first goes by the text of the src attribute, the second by
// the full address.
struct WebPicturesTest : WebPaneTest {
    QTemporaryDir dir;

    QTextDocument* doc() { return pane.browser()->document(); }
    // The size the page lays the picture named `src` out at.
    QSize shown(const QString& src)
    {
        // Asks the same object handler the layout uses for images, so the answer is what the page
        // makes room for.
        auto* handler = doc()->documentLayout()->handlerForObject(QTextFormat::ImageObject);
        for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                // The name is compared as the HTML wrote it, so a relative src must be given
                // unresolved. The first match wins when a picture appears twice.
                if (f.charFormat().isImageFormat() && f.charFormat().toImageFormat().name() == src)
                    return handler->intrinsicSize(doc(), f.position(), f.charFormat()).toSize();
            }
        // An invalid size, -1 by -1, which differs from the 1 by 1 of a picture that is named but
        // not shown.
        return {};
    }
    // The picture the document holds for an address.
    QSize held(const QString& url)
    {
        // Gives 0 by 0 when the document holds no pixmap there, as a null pixmap has that size.
        return doc()->resource(QTextDocument::ImageResource, QUrl(url)).value<QPixmap>().size();
    }
    // Loads a page and, unless told, waits until none of its pictures is on its way.
    void open(const char* path, const QByteArray& html, bool settlePictures = true)
    {
        http.answers[path] = {200, "text/html", html};
        // Cleared so that `settle` counts this page's events and not those of an earlier one.
        events.clear();
        pane.Navigate(http.url(path));
        // A fatal assertion needs a function returning void, and leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(settle(2));
        ASSERT_EQ(events.back(), "document " + http.url(path).toStdString());
        if (settlePictures) {
            // The document event comes without waiting for the pictures, so their fetches are
            // waited for separately.
            ASSERT_TRUE(pumpUntil([] { return !platform::RealIoWatch::anyInFlight(); }));
        }
    }
    QString localPng(const char* name, int w, int h)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        testsupport::WriteFile(path, pngBytes(w, h));
        return path;
    }
};

TEST_F(WebPicturesTest, APagesPicturesShowWhenTheyArrive)
{
    const QString gifPath = QString::fromStdString(testsupport::testData("gif/suite/gifs/animated_noloop.gif"));
    QFile gif(gifPath);
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    // The expected size is read from the file itself, so the test holds no number that must match
    // the test data.
    const QSize gifSize = QImageReader(gifPath).size();
    ASSERT_TRUE(gifSize.isValid());
    http.answers["/ad/pics/a.png"] = {200, "image/png", pngBytes(40, 30)};
    http.answers["/b.gif"] = {200, "image/gif", gif.readAll()};

    open("/ad/page.html", "<p>hello</p><img src=\"pics/a.png\"><img src=\"/b.gif\"><img src=\"pics/a.png\">");
    EXPECT_TRUE(pane.browser()->toPlainText().contains(QStringLiteral("hello")));
    // "pics/a.png" is resolved against /ad/page.html and becomes /ad/pics/a.png, while "/b.gif"
    // starts at the server's root.
    EXPECT_EQ(held(http.url("/ad/pics/a.png")), QSize(40, 30));
    EXPECT_EQ(shown(QStringLiteral("pics/a.png")), QSize(40, 30));
    EXPECT_EQ(held(http.url("/b.gif")), gifSize);   // the first frame of an animation
    EXPECT_EQ(shown(QStringLiteral("/b.gif")), gifSize);
    // One fetch for a picture used twice; the page's events are the page's only.
    EXPECT_EQ(std::count(http.requested.begin(), http.requested.end(), "/ad/pics/a.png"), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"download", "document " + http.url("/ad/page.html").toStdString()}));
}

TEST_F(WebPicturesTest, PicturesThatMayNotComeShowNothingAndNeverFailThePage)
{
    const QByteArray pic = pngBytes(40, 30);
    const QString local = localPng("secret.png", 40, 30);
    const QByteArray localUrl = QUrl::fromLocalFile(local).toEncoded();
    // Zeros after a complete PNG bring it to MaxPictureBytes + 1. The picture in front is the same
    // one that shows in the test at the cap, so the length alone decides.
    QByteArray padded = pic + QByteArray(platform::MaxPictureBytes - pic.size() + 1, '\0');
    http.answers["/big.png"] = {200, "image/png", padded};
    http.answers["/endless.png"] = {200, "image/png", padded, false, true};
    // The body is a good picture, so only the status can keep it from showing.
    http.answers["/gone.png"] = {404, "image/png", pic};
    // The server is asked once, then redirects to a local file that exists and is a valid picture.
    // The redirect must not be followed there.
    http.answers["/tofile.png"] = {302, "text/html", "", false, false, "Location: " + localUrl + "\r\n"};
    // Labelled as PNG but holding SVG text; the label must not be enough.
    http.answers["/text.png"] = {200, "image/png", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"};

    struct Case {
        QByteArray src;
        QByteArray fetched;   // what the server sees asked, if anything
    };
    const Case cases[] = {
        {"/big.png", "/big.png"},
        {"/endless.png", "/endless.png"},
        {"/gone.png", "/gone.png"},
        {"/tofile.png", "/tofile.png"},
        {"/text.png", "/text.png"},
        {localUrl, ""},
        {local.toUtf8(), local.toUtf8()},   // a bare path is the server's, not ours
        {"ftp://127.0.0.1/x.png", ""},
        {"qrc:/gif/003.gif", ""},
        {"data:image/png;base64," + pic.toBase64(), ""},
    };
    // The request list is cleared for each address, so it holds the page and at most the one
    // picture.
    for (const Case& c : cases) {
        http.requested.clear();
        open("/p.html", "<p>text</p><img src=\"" + c.src + "\">");
        const QString src = QString::fromUtf8(c.src);
        EXPECT_EQ(events.size(), 2u) << c.src.left(60).toStdString();
        EXPECT_TRUE(pane.browser()->toPlainText().contains(QStringLiteral("text")));
        // 1 by 1 is what the page lays out for a picture it doesn't have. The local picture is 40
        // by 30, so a leak would be seen here.
        EXPECT_EQ(shown(src), QSize(1, 1)) << c.src.left(60).toStdString();
        const std::vector<QByteArray> asked{"/p.html", c.fetched};
        // Addresses with nothing to fetch must leave the page as the only request; the others are
        // asked for once, after the page.
        EXPECT_EQ(http.requested, c.fetched.isEmpty() ? std::vector<QByteArray>{"/p.html"} : asked)
            << c.src.left(60).toStdString();
    }
}

TEST_F(WebPicturesTest, APictureAtTheCapStillShows)
{
    const QByteArray pic = pngBytes(40, 30);
    // Exactly MaxPictureBytes long, one byte less than the refused one: the limit itself is
    // allowed.
    http.answers["/cap.png"] = {200, "image/png", pic + QByteArray(platform::MaxPictureBytes - pic.size(), '\0')};
    open("/p.html", "<img src=\"/cap.png\">");
    EXPECT_EQ(shown(QStringLiteral("/cap.png")), QSize(40, 30));
}

TEST_F(WebPicturesTest, OnlySoManyPicturesOfAPageAreFetched)
{
    QByteArray html;
    // `<=` makes one picture more than the limit, numbered 0 to MaxPictures, all with different
    // addresses so that none is shared.
    for (int i = 0; i <= platform::WebPictures::MaxPictures; ++i) {
        const QByteArray path = "/p" + QByteArray::number(i) + ".png";
        http.answers[path] = {200, "image/png", pngBytes(4, 3)};
        html += "<img src=\"" + path + "\">";
    }
    open("/many.html", html);
    // The 1 is the page itself. The last picture is not asked for at all and stays at 1 by 1.
    EXPECT_EQ(http.requested.size(), size_t(1 + platform::WebPictures::MaxPictures));
    EXPECT_EQ(shown(QStringLiteral("/p0.png")), QSize(4, 3));
    EXPECT_EQ(shown(QStringLiteral("/p%1.png").arg(platform::WebPictures::MaxPictures)), QSize(1, 1));
}

TEST_F(WebPicturesTest, ANewPageDropsThePicturesOfTheOldOne)
{
    // The last field holds the reply back until the test releases it. `waiting` and `release` take
    // the held requests by number, so 0 is the old page's and 1 the new page's.
    http.answers["/late.png"] = {200, "image/png", pngBytes(70, 50), false, false, {}, true};
    http.answers["/b.png"] = {200, "image/png", pngBytes(20, 10)};
    http.answers["/a.html"] = {200, "text/html", "<img src=\"/late.png\">"};
    pane.Navigate(http.url("/a.html"));
    ASSERT_TRUE(pumpUntil([&] { return http.waiting(0); }));
    // The new page names the same picture; its own fetch is held too.
    http.answers["/late.png"].body = pngBytes(40, 30);
    // Passing false skips the wait for pictures, which could not end while both late replies are
    // held.
    open("/b.html", "<p>second</p><img src=\"/late.png\"><img src=\"/b.png\">", false);
    // The free picture shows while the other is still held, so one slow picture doesn't keep back
    // the rest.
    ASSERT_TRUE(pumpUntil([&] { return http.waiting(1) && shown(QStringLiteral("/b.png")) == QSize(20, 10); }));
    http.release(0);   // the old page's picture, too late
    pumpUntil([] { return false; }, 50);
    // Both pages use the same address, so a late reply matched by address alone would show up
    // here.
    EXPECT_EQ(shown(QStringLiteral("/late.png")), QSize(1, 1));
    EXPECT_TRUE(pane.browser()->toPlainText().contains(QStringLiteral("second")));
    http.release(1);
    // Only the new page's own reply fills the picture, at the 40 by 30 set for it and not the old
    // 70 by 50.
    EXPECT_TRUE(pumpUntil([&] { return shown(QStringLiteral("/late.png")) == QSize(40, 30); }));
    EXPECT_EQ(events, (std::vector<std::string>{"download", "document " + http.url("/b.html").toStdString()}));
}

// Catches what QDesktopServices would hand to the system's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to be a slot named "open", because QDesktopServices calls the handler by that name
    // through the meta-object.
    void open(const QUrl& u) { urls << u; }
};

TEST(BrowserTest, OnlyWebAddressesGoToTheSystemBrowser)
{
    UrlCatcher catcher;
    // Schemes that should be refused are caught too: if one got through, it would land in the list
    // instead of starting a program.
    for (const char* scheme : {"http", "https", "file", "javascript", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    EXPECT_TRUE(platform::OpenInBrowser(QStringLiteral("http://www.example.test/gameinfo/zq/index.php")));
    EXPECT_TRUE(platform::OpenInBrowser(QStringLiteral("https://www.example.test/")));
    // Besides other schemes, this covers a path with no scheme, an empty string and an address
    // with no host.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b", "/gameinfo/zq",
                            "", "http://"})
        EXPECT_FALSE(platform::OpenInBrowser(QString::fromLatin1(bad))) << bad;
    // The handlers are global to the process and point at a local object, so they must be removed
    // before it goes out of scope.
    for (const char* scheme : {"http", "https", "file", "javascript", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // Exactly the two accepted addresses arrived; the refusals were not just a false result after
    // a hand-over.
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].path(), QStringLiteral("/gameinfo/zq/index.php"));
}

} // namespace

#include "WebPaneTest.moc"
