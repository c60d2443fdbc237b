#pragma once
// A web pane on the table: loads an http(s) page and shows it, with the
// browser control's events (through RunEvent). The pane runs no script and
// reads no local file; the page's pictures come over http(s) after its text.

#include "platform/Clock.h"
#include "platform/Control.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTextBrowser;

namespace platform {

class WebPictures;

// The page the pane shows.
struct WebDocument {
    QUrl url;       // where it came from, after redirects
    QString html;   // its text, decoded
    // Asked before a context menu would open; the pane never opens one.
    std::function<bool()> oncontextmenu;
};

class WebPane : public Control {
public:
    // NavigateError's codes for failures without an HTTP status.
    enum : int {
        ErrCannotConnect = static_cast<int>(0x800C0004),
        ErrNotFound = static_cast<int>(0x800C0005),       // no such host
        ErrDownloadFailed = static_cast<int>(0x800C0008),
        ErrTimedOut = static_cast<int>(0x800C000B),
        ErrUnknownProtocol = static_cast<int>(0x800C000D),
    };

    explicit WebPane(Container& parent);
    ~WebPane() override;

    // Starts loading; an earlier load still running is dropped. Every
    // outcome is reported through the events, from the event loop.
    void Navigate(const QString& url);

    // The loaded page; null before the first load and after a failed one.
    WebDocument* Document() { return document_.get(); }

    // The last address given to Navigate.
    QString LocationURL() const { return location_; }

    // Longest a load or a picture may go without data (real milliseconds).
    void setTimeoutMs(int ms);

    std::function<void(const QString& url)> DocumentComplete;
    std::function<void()> DownloadComplete;
    std::function<void(const QString& url, int statusCode)> NavigateError;

    QTextBrowser* browser() const { return browser_; }

private:
    friend class WebPaneView;
    void finished(QNetworkReply* reply, const QString& url);
    void dropReply();
    void fail(const QString& url, int status);
    void contextMenuAsked();

    QTextBrowser* browser_;
    int timeoutMs_ = 30000;
    std::unique_ptr<QNetworkAccessManager> net_;
    QNetworkReply* reply_ = nullptr;
    std::unique_ptr<WebPictures> pictures_;
    std::unique_ptr<WebDocument> document_;
    QString location_;
    uint64_t generation_ = 0;   // tells a current load from a dropped one
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    RealIoWatch io_;   // a load or picture on its way is real I/O in flight
};

} // namespace platform
