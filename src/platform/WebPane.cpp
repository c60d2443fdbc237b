#include "WebPane.h"

#include "Browser.h"
#include "WebGet.h"
#include "WebPictures.h"
#include "platform/core/Gbk.h"

#include <QContextMenuEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>

namespace platform {

// The browser widget: no context menu, and no resource of a page is read
// here, least of all a local file an untrusted page names; pictures are
// fetched apart and added to the document.
class WebPaneView : public QTextBrowser {
public:
    explicit WebPaneView(WebPane* pane) : pane_(pane)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setFrameShape(QFrame::NoFrame);
    }
    // An empty answer, not a missing one: the document would go and read
    // the file itself. A picture must even be a real one, or the document
    // tries the name as a local file.
    QVariant loadResource(int type, const QUrl&) override
    {
        if (type == QTextDocument::ImageResource)
            return WebPictures::placeholder();
        return QVariant(QByteArray());
    }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        e->accept();
        pane_->contextMenuAsked();
    }

private:
    WebPane* pane_;
};

namespace {

QString charsetOf(const QByteArray& contentType, const QByteArray& body)
{
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(QString::fromLatin1(contentType));
    if (!m.hasMatch())
        m = re.match(QString::fromLatin1(body.left(2048)));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QString decodePage(const QByteArray& contentType, const QByteArray& body)
{
    const QString cs = charsetOf(contentType, body);
    if (cs == QLatin1String("gbk") || cs == QLatin1String("gb2312") || cs == QLatin1String("gb18030")
        || cs == QLatin1String("cp936") || cs == QLatin1String("x-gbk"))
        return FromGbk(body);
    if (!cs.isEmpty()) {
        QStringDecoder d(cs.toLatin1().constData());
        if (d.isValid())
            return d.decode(body);
    }
    return QString::fromUtf8(body);
}

int codeFor(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
        return WebPane::ErrCannotConnect;
    case QNetworkReply::HostNotFoundError:
        return WebPane::ErrNotFound;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:   // the transfer timeout
        return WebPane::ErrTimedOut;
    case QNetworkReply::ProtocolUnknownError:
        return WebPane::ErrUnknownProtocol;
    default:
        return WebPane::ErrDownloadFailed;
    }
}

} // namespace

WebPane::WebPane(Container& parent)
    : Control(&parent, new WebPaneView(this)),
      browser_(static_cast<QTextBrowser*>(widget())),
      net_(std::make_unique<QNetworkAccessManager>()),
      pictures_(std::make_unique<WebPictures>(*net_, timeoutMs_)),
      io_([this] { return reply_ != nullptr || pictures_->inFlight(); })
{
    QObject::connect(browser_, &QTextBrowser::anchorClicked, browser_, [this](const QUrl& link) {
        // A link replaces the page in the pane, as in a browser.
        const QUrl target = document_ ? document_->url.resolved(link) : link;
        Navigate(target.toString());
    });
}

// Forgets the load in flight. A reply that has already failed is not aborted
// again: Qt reports a second failure of one reply as an internal problem.
void WebPane::dropReply()
{
    if (!reply_)
        return;
    reply_->disconnect();
    if (!reply_->isFinished())
        reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
}

WebPane::~WebPane()
{
    *alive_ = false;
    dropReply();
    pictures_->drop();
}

void WebPane::setTimeoutMs(int ms)
{
    timeoutMs_ = ms;
    pictures_->setTimeoutMs(ms);
}

void WebPane::Navigate(const QString& url)
{
    ++generation_;
    location_ = url;
    dropReply();
    pictures_->drop();
    if (!IsWebAddress(url)) {
        // Refused like a browser refuses a scheme it cannot load.
        const uint64_t gen = generation_;
        std::weak_ptr<bool> alive = alive_;
        QTimer::singleShot(0, browser_, [this, alive, gen, url] {
            if (!alive.expired() && gen == generation_)
                fail(url, ErrUnknownProtocol);
        });
        return;
    }
    QNetworkReply* r = WebGet(*net_, QUrl(url, QUrl::StrictMode), timeoutMs_);
    reply_ = r;
    QObject::connect(r, &QNetworkReply::finished, browser_, [this, r, url] { finished(r, url); });
}

void WebPane::finished(QNetworkReply* r, const QString& url)
{
    if (r != reply_)
        return;
    reply_ = nullptr;
    r->deleteLater();
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        fail(url, status);
        return;
    }
    if (r->error() != QNetworkReply::NoError) {
        fail(url, codeFor(r->error()));
        return;
    }
    auto doc = std::make_unique<WebDocument>();
    doc->url = r->url();
    doc->html = decodePage(r->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                           r->readAll());
    browser_->document()->setBaseUrl(doc->url);
    browser_->setHtml(doc->html);
    document_ = std::move(doc);
    pictures_->load(browser_->document());

    std::weak_ptr<bool> alive = alive_;
    const uint64_t gen = generation_;
    if (DownloadComplete) {
        auto h = DownloadComplete;
        RunEvent(eventGate(), "WebPane.DownloadComplete", h);
        if (alive.expired() || gen != generation_)
            return;   // gone, or a handler navigated elsewhere
    }
    if (DocumentComplete && document_) {
        auto h = DocumentComplete;
        const QString where = document_->url.toString();
        RunEvent(eventGate(), "WebPane.DocumentComplete", [&] { h(where); });
    }
}

void WebPane::fail(const QString& url, int status)
{
    document_.reset();
    browser_->clear();
    std::weak_ptr<bool> alive = alive_;
    const uint64_t gen = generation_;
    if (NavigateError) {
        auto h = NavigateError;
        RunEvent(eventGate(), "WebPane.NavigateError", [&] { h(url, status); });
        if (alive.expired() || gen != generation_)
            return;
    }
    if (DownloadComplete) {
        auto h = DownloadComplete;
        RunEvent(eventGate(), "WebPane.DownloadComplete", h);
    }
}

void WebPane::contextMenuAsked()
{
    if (document_ && document_->oncontextmenu) {
        auto h = document_->oncontextmenu;
        RunEvent(eventGate(), "WebPane.oncontextmenu", [&] { h(); });   // whatever it answers, no menu opens
    }
}

} // namespace platform
