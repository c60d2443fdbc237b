#include "WebPictures.h"

#include "Browser.h"
#include "WebGet.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTextBlock>

#include <algorithm>

namespace platform {

namespace {

// The picture formats a page may use; no other decoder sees web bytes.
bool isWebPictureFormat(const QByteArray& format)
{
    static const QByteArray known[] = {"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    return std::find(std::begin(known), std::end(known), format.toLower()) != std::end(known);
}

// The first frame of the picture, or a null pixmap when it is none.
QPixmap decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!isWebPictureFormat(reader.format()))
        return {};
    return QPixmap::fromImage(reader.read());
}

} // namespace

QPixmap WebPictures::placeholder()
{
    QPixmap pm(1, 1);
    pm.fill(Qt::transparent);
    return pm;
}

QUrl WebPictures::resourceUrl(const QTextDocument& doc, const QString& name)
{
    // As the document itself names a resource: ":/" means a built-in one.
    const QUrl url(name.startsWith(QLatin1String(":/")) ? QLatin1String("qrc") + name : name);
    return doc.baseUrl().resolved(url);
}

void WebPictures::load(QTextDocument* doc)
{
    drop();
    doc_ = doc;
    QSet<QUrl> seen;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QUrl url = resourceUrl(*doc, f.toImageFormat().name());
            if (seen.contains(url) || !IsWebAddress(url))
                continue;
            if (seen.size() >= MaxPictures)
                return;
            seen.insert(url);
            fetch(url);
        }
    }
}

void WebPictures::fetch(const QUrl& url)
{
    QNetworkReply* r = WebGet(net_, url, timeoutMs_);
    replies_.push_back(r);
    const GenerationToken token = generation_.token();
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [this, r](qint64 received, qint64 total) {
        if (received > MaxPictureBytes || total > MaxPictureBytes)
            forget(r);
    });
    QObject::connect(r, &QNetworkReply::finished, r, [this, r, url, token] { arrived(r, url, token); });
}

void WebPictures::arrived(QNetworkReply* r, const QUrl& url, const GenerationToken& token)
{
    forget(r);
    if (!token.stillCurrent() || !doc_)
        return;   // the page it was for is gone
    if (r->error() != QNetworkReply::NoError)
        return;   // 4xx and 5xx answers too
    const QByteArray bytes = r->read(MaxPictureBytes + 1);
    if (bytes.size() > MaxPictureBytes)
        return;
    const QPixmap pm = decode(bytes);
    if (pm.isNull())
        return;
    doc_->addResource(QTextDocument::ImageResource, url, pm);
    doc_->markContentsDirty(0, doc_->characterCount());
}

// Takes a reply off the list and lets it go; its own signals end here.
void WebPictures::forget(QNetworkReply* r)
{
    const auto it = std::find(replies_.begin(), replies_.end(), r);
    if (it == replies_.end())
        return;
    replies_.erase(it);
    r->disconnect();
    if (!r->isFinished())
        r->abort();
    r->deleteLater();
}

void WebPictures::drop()
{
    generation_.bump();
    while (!replies_.empty())
        forget(replies_.back());
    doc_ = nullptr;
}

} // namespace platform
