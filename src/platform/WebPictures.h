#pragma once
// The pictures of a page in a web pane: each <img> address is resolved
// against the page's address and fetched over http(s), and each picture that
// arrives goes into the document, which lays itself out again. Until then,
// and for a picture that never comes, the page shows an empty picture.

#include "platform/Generation.h"

#include <QPixmap>
#include <QPointer>
#include <QTextDocument>
#include <QUrl>

#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class WebPictures {
public:
    // More pictures than this on one page are not fetched.
    static constexpr int MaxPictures = 32;

    WebPictures(QNetworkAccessManager& net, int timeoutMs) : net_(net), timeoutMs_(timeoutMs) {}
    ~WebPictures() { drop(); }
    WebPictures(const WebPictures&) = delete;
    WebPictures& operator=(const WebPictures&) = delete;

    // Starts fetching the pictures `doc` names, whose base address is set;
    // the fetches of the page before are dropped.
    void load(QTextDocument* doc);
    // Drops every fetch on its way; nothing more reaches the document.
    void drop();

    bool inFlight() const { return !replies_.empty(); }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // What a picture shows before it arrives: transparent and one pixel, so
    // the document never looks for the picture itself.
    static QPixmap placeholder();

    // The address a document looks a picture's name up under.
    static QUrl resourceUrl(const QTextDocument& doc, const QString& name);

private:
    void fetch(const QUrl& url);
    void arrived(QNetworkReply* r, const QUrl& url, const GenerationToken& token);
    void forget(QNetworkReply* r);

    QNetworkAccessManager& net_;
    int timeoutMs_;
    QPointer<QTextDocument> doc_;
    std::vector<QNetworkReply*> replies_;
    Generation generation_;   // tells the current page's fetches from dropped ones
};

} // namespace platform
