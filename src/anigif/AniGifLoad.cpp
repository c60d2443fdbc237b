// Loading: from a file, an array and a remote path, each within the bytes
// a load may hold; the remote download with its caps.
#include "anigif/AniGifControl.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>

namespace anigif {

void AniGifControl::afterLoad(int32_t frames)
{
    if (frames > 0 && (engine_.Stretch == 1 || engine_.Stretch == 3 || engine_.Stretch == 4))
        engine_.OnResize();
}

// Every loader takes GIF bytes only up to what a load may hold, checked
// before anything is read, and reads them once, into GifBuffer.
bool AniGifControl::LoadAnimatedGIF_File(const QString& fileName)
{
    QFileInfo info(fileName);
    std::string unread;
    if (info.exists() && info.isFile()) {
        QFile f(fileName);
        if (f.size() > kMaxGifFileBytes) {
            unread = GifFileTooLarge(f.size());
        } else if (f.open(QIODevice::ReadOnly)) {
            std::vector<uint8_t>& buf = engine_.GifBuffer;
            buf.resize(size_t(f.size()));
            const qint64 got = f.read(reinterpret_cast<char*>(buf.data()), qint64(buf.size()));
            buf.resize(size_t(std::max<qint64>(got, 0)));
        }
    }
    int32_t frames = engine_.LoadGIFBuffer();
    if (!unread.empty())
        engine_.NoteUnread(unread);
    afterLoad(frames);
    return frames > 0;
}

bool AniGifControl::LoadAnimatedGIF_Array(const std::vector<uint8_t>& bytes)
{
    return loadArray(bytes.data(), bytes.size());
}

bool AniGifControl::LoadAnimatedGIF_Array(const QByteArray& bytes)
{
    return loadArray(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

// Bytes that cannot be held end the method, as a failed copy would: the
// control keeps what it shows.
bool AniGifControl::loadArray(const uint8_t* bytes, size_t size)
{
    if (int64_t(size) > kMaxGifFileBytes) {
        engine_.NoteUnread(GifFileTooLarge(int64_t(size)));
        return false;
    }
    if (size > 0)
        engine_.GifBuffer.assign(bytes, bytes + size);
    int32_t frames = engine_.LoadGIFBuffer();
    afterLoad(frames);
    return frames > 0;
}

void AniGifControl::LoadAnimatedGIF_Remote(const QString& remotePath)
{
    if (remotePath.isEmpty())
        return;
    if (!net_)
        net_ = new QNetworkAccessManager(this);
    QUrl url(remotePath);
    if (url.isRelative() || url.scheme().size() <= 1)
        url = QUrl::fromLocalFile(remotePath);
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    // The download this one replaces ends quietly: its abort is no failure.
    dropRemote();
    QNetworkReply* reply = net_->get(req);
    if (!reply) {
        raiseRemoteFailure();
        return;
    }
    remote_ = reply;
    const qint64 cap = capFor(url);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, cap](qint64 received, qint64 total) {
        if (reply == remote_ && (received > cap || total > cap)) {
            dropRemote();
            raiseRemoteFailure();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { remoteFinished(reply); });
}

qint64 AniGifControl::capFor(const QUrl& url)
{
    return url.isLocalFile() ? MaxLocalBytes : MaxRemoteBytes;
}

void AniGifControl::dropRemote()
{
    QNetworkReply* old = remote_;
    remote_ = nullptr;
    if (!old)
        return;
    old->disconnect(this);
    old->abort();
    old->deleteLater();
}

// Raised from the download's own signals: an event of its own.
void AniGifControl::raiseRemoteFailure()
{
    if (auto h = RemoteLoadFailure)
        platform::RunEvent(gate_, "AniGif.RemoteLoadFailure", h);
}

void AniGifControl::remoteFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != remote_)
        return;   // replaced by a later download
    remote_ = nullptr;
    // A local file gives no progress while it is read: its size is checked here.
    const qint64 cap = capFor(reply->url());
    if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > cap) {
        raiseRemoteFailure();
        return;
    }
    // Read once, into the bytes the load takes over.
    std::vector<uint8_t> data(size_t(std::max<qint64>(reply->bytesAvailable(), 0)));
    const qint64 got = reply->read(reinterpret_cast<char*>(data.data()), qint64(data.size()));
    data.resize(size_t(std::max<qint64>(got, 0)));
    if (data.size() < 15 || reply->bytesAvailable() > 0) {
        raiseRemoteFailure();
        return;
    }
    const QByteArray sig = QByteArray(reinterpret_cast<const char*>(data.data()), 6).toLower();
    if (sig != "gif89a" && sig != "gif87a") {
        raiseRemoteFailure();
        return;
    }
    auto u16 = [&](int at) { return int32_t(data[size_t(at)]) | int32_t(data[size_t(at + 1)]) << 8; };
    bool cancel = false;
    if (auto h = RemoteLoadComplete) {
        QPointer<AniGifControl> self(this);
        const float w = toContainer(u16(6)), hgt = toContainer(u16(8));
        platform::RunEvent(gate_, "AniGif.RemoteLoadComplete", [&] { h(w, hgt, cancel); });
        if (!self || !gate_.isOpen())
            return;
    }
    if (cancel)
        return;
    engine_.GifBuffer = std::move(data);
    int32_t frames = engine_.LoadGIFBuffer();
    afterLoad(frames);
}

} // namespace anigif
