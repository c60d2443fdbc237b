#include "anigif/AniGifControl.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace anigif {

namespace {

int16_t buttonCode(Qt::MouseButtons b)
{
    int16_t code = 0;
    if (b & Qt::LeftButton)
        code |= 1;
    if (b & Qt::RightButton)
        code |= 2;
    if (b & Qt::MiddleButton)
        code |= 4;
    return code;
}

int16_t shiftCode(Qt::KeyboardModifiers m)
{
    int16_t code = 0;
    if (m & Qt::ShiftModifier)
        code |= 1;
    if (m & Qt::ControlModifier)
        code |= 2;
    if (m & Qt::AltModifier)
        code |= 4;
    return code;
}

int16_t clampDelay(int64_t d)
{
    return int16_t(std::clamp<int64_t>(d, 10, 32700));
}

} // namespace

AniGifControl::AniGifControl(platform::Clock& clock, bool clearsAfterLastFrame, QWidget* parent)
    : QWidget(parent), engine_(*this, clearsAfterLastFrame), frameTimer_(clock),
      io_([this] { return !remote_.isNull() && !remote_->isFinished(); })
{
    setMouseTracking(true);
    frameTimer_.TimerEvent = [this] {
        frameTimer_.setEnabled(false);
        engine_.OnTimer();
    };
}

AniGifControl::~AniGifControl()
{
    frameTimer_.TimerEvent = nullptr;
    engine_.ClearGIF();
}

void AniGifControl::changed(const QString& name)
{
    if (PropertyChanged)
        PropertyChanged(name);
}

float AniGifControl::toContainer(int32_t pixels) const
{
    return std::floor(float(pixels) * unitsPerPixel_);
}

void AniGifControl::afterLoad(int32_t frames)
{
    if (frames > 0 && (engine_.Stretch == 1 || engine_.Stretch == 3 || engine_.Stretch == 4))
        engine_.OnResize();
}

void AniGifControl::setAnimatedGIF(const std::shared_ptr<Picture>& aGif)
{
    if (aGif)
        engine_.GifBuffer = aGif->source;
    else
        engine_.GifBuffer.clear();
    int32_t frames = engine_.LoadGIFBuffer();
    if (!userMode_ && frames > 0) {
        resize(engine_.GifWidth(), std::abs(engine_.GifHeight()));
        engine_.ScaleFactorX = engine_.ScaleFactorY = 1.0f;
    }
    Refresh();
    changed(QStringLiteral("AnimatedGIF"));
}

std::shared_ptr<Picture> AniGifControl::AnimatedGIF() const
{
    if (engine_.CurrentFrame == 0)
        return nullptr;
    return engine_.EncodeFrameAsGIF(engine_.CurrentFrame);
}

void AniGifControl::setEnabledFlag(int16_t enable)
{
    setEnabled(enable != 0);
    changed(QStringLiteral("Enabled"));
}

int32_t AniGifControl::FrameCount() const
{
    return engine_.CurrentFrame != 0 ? engine_.FrameCount() : 0;
}

int32_t AniGifControl::ActualWidth() const
{
    return int32_t(toContainer(engine_.GifWidth()));
}

int32_t AniGifControl::ActualHeight() const
{
    return int32_t(toContainer(engine_.GifHeight()));
}

void AniGifControl::setStretch(int32_t newScale)
{
    if (engine_.SetStretch(newScale))
        changed(QStringLiteral("Stretch"));
}

void AniGifControl::setMinFrameDelay(int32_t delay)
{
    int16_t d = clampDelay(delay);
    if (d != engine_.MinFrameDelay) {
        engine_.MinFrameDelay = d;
        changed(QStringLiteral("Delay"));
    }
}

void AniGifControl::setLoops(int32_t count)
{
    if (count != engine_.loops) {
        engine_.loops = int32_t(std::min<int64_t>(std::llabs(int64_t(count)), INT32_MAX));
        changed(QStringLiteral("Loops"));
    }
}

int32_t AniGifControl::LoopsRemaining() const
{
    if (engine_.CurrentFrame == 0)
        return -1;
    if (engine_.loops == 0)
        return 0;
    return int32_t(std::max<int64_t>(int64_t(engine_.loops) - engine_.LoopsDone, 0));
}

void AniGifControl::setMirrored(int32_t mirrorStyle)
{
    if (engine_.SetMirrored(mirrorStyle))
        changed(QStringLiteral("Mirrored"));
}

void AniGifControl::setDelayAnimation(int32_t mode)
{
    if (mode < 0 || mode > 3 || mode == engine_.DelayAnimation)
        return;
    engine_.DelayAnimation = mode;
    changed(QStringLiteral("DelayAnimation"));
}

void AniGifControl::setMouseIcon(const QPixmap& pic)
{
    mouseIcon_ = pic;
    if (pic.isNull())
        mousePointer_ = 0;
    applyCursor();
    changed(QStringLiteral("MouseIcon"));
}

void AniGifControl::setMousePointer(int32_t pointer)
{
    mousePointer_ = int16_t(pointer);
    applyCursor();
}

void AniGifControl::applyCursor()
{
    // 99 is the custom pointer (the mouse icon); other codes are Qt's shapes.
    if (mousePointer_ == 99 && !mouseIcon_.isNull())
        setCursor(QCursor(mouseIcon_));
    else if (mousePointer_ > 0 && mousePointer_ <= int16_t(Qt::LastCursor))
        setCursor(QCursor(Qt::CursorShape(mousePointer_)));
    else
        unsetCursor();
}

bool AniGifControl::LoadAnimatedGIF_File(const QString& fileName)
{
    QFileInfo info(fileName);
    if (info.exists() && info.isFile()) {
        QFile f(fileName);
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray all = f.readAll();
            engine_.GifBuffer.assign(all.begin(), all.end());
        }
    }
    int32_t frames = engine_.LoadGIFBuffer();
    afterLoad(frames);
    return frames > 0;
}

bool AniGifControl::LoadAnimatedGIF_Array(const std::vector<uint8_t>& bytes)
{
    if (!bytes.empty())
        engine_.GifBuffer = bytes;
    int32_t frames = engine_.LoadGIFBuffer();
    afterLoad(frames);
    return frames > 0;
}

bool AniGifControl::LoadAnimatedGIF_Array(const QByteArray& bytes)
{
    return LoadAnimatedGIF_Array(std::vector<uint8_t>(bytes.begin(), bytes.end()));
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
    QByteArray data = reply->read(cap + 1);
    if (data.size() < 15 || data.size() > cap) {
        raiseRemoteFailure();
        return;
    }
    QByteArray sig = data.left(6).toLower();
    if (sig != "gif89a" && sig != "gif87a") {
        raiseRemoteFailure();
        return;
    }
    auto u16 = [&](int at) { return int32_t(uint8_t(data[at])) | int32_t(uint8_t(data[at + 1])) << 8; };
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
    engine_.GifBuffer.assign(data.begin(), data.end());
    int32_t frames = engine_.LoadGIFBuffer();
    afterLoad(frames);
}

void AniGifControl::ReadProperties(const PropertyBag& bag)
{
    QByteArray gif = bag.ReadProperty(QStringLiteral("GIF")).toByteArray();
    engine_.GifBuffer.assign(gif.begin(), gif.end());
    // Clamped as the setter clamps it, so a stored value cannot bypass it.
    engine_.MinFrameDelay = clampDelay(bag.ReadProperty(QStringLiteral("Delay"), int(engine_.MinFrameDelay)).toLongLong());
    engine_.Stretch = bag.ReadProperty(QStringLiteral("Stretch"), 1).toInt();
    int32_t delayLoad = bag.ReadProperty(QStringLiteral("DelayLoad"), 1).toInt();
    engine_.DelayAnimation = delayLoad == -1 ? 1 : delayLoad;
    engine_.Mirrored = bag.ReadProperty(QStringLiteral("Mirror"), 0).toInt();
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    mouseIcon_ = bag.ReadProperty(QStringLiteral("MouseIcon")).value<QPixmap>();
    mousePointer_ = int16_t(bag.ReadProperty(QStringLiteral("MousePointer"), 0).toInt());
    applyCursor();
    if (engine_.LoadGIFBuffer() > 0)
        engine_.loops = bag.ReadProperty(QStringLiteral("Loops"), engine_.loops).toInt();
}

void AniGifControl::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("GIF"),
                      QByteArray(reinterpret_cast<const char*>(engine_.GifBuffer.data()), qsizetype(engine_.GifBuffer.size())));
    bag.WriteProperty(QStringLiteral("Delay"), int(engine_.MinFrameDelay), 50);
    bag.WriteProperty(QStringLiteral("Stretch"), engine_.Stretch, 1);
    bag.WriteProperty(QStringLiteral("Loops"), engine_.loops, 0);
    bag.WriteProperty(QStringLiteral("DelayLoad"), engine_.DelayAnimation, 1);
    bag.WriteProperty(QStringLiteral("Mirror"), engine_.Mirrored, 0);
    if (!mouseIcon_.isNull())
        bag.WriteProperty(QStringLiteral("MouseIcon"), mouseIcon_);
    bag.WriteProperty(QStringLiteral("MousePointer"), int(mousePointer_), 0);
    bag.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
}

void AniGifControl::InnerSize(int32_t& w, int32_t& h) const
{
    w = width();
    h = height();
}

bool AniGifControl::SetTimer(int32_t ms)
{
    frameTimer_.setEnabled(false);
    frameTimer_.setInterval(ms);
    frameTimer_.setEnabled(true);
    return true;
}

void AniGifControl::KillTimer()
{
    frameTimer_.setEnabled(false);
}

// The engine raises these from a timer tick or a repaint: events of their own.
void AniGifControl::RaiseLoopsEnded()
{
    if (auto h = LoopsEnded)
        platform::RunEvent(gate_, "AniGif.LoopsEnded", h);
}

void AniGifControl::RaiseReportOver(int32_t frame)
{
    if (auto h = reportOver)
        platform::RunEvent(gate_, "AniGif.reportOver", [&] { h(frame); });
}

QRect AniGifControl::visibleArea(QSize size) const
{
    QRect area(QPoint(0, 0), size);
    const QWidget* w = this;
    QPoint at(0, 0);   // w's top-left on the control
    for (; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        at -= w->pos();
        area &= QRect(at, w->parentWidget()->size());
    }
    return area.isValid() ? area : QRect();
}

int64_t AniGifControl::SurfaceBytes(int32_t gifWidth, int32_t gifHeight) const
{
    // No fit makes the control larger than this.
    const QRect area = visibleArea(QSize(std::max(width(), gifWidth), std::max(height(), gifHeight)));
    return paintingBytes(area.width(), area.height());
}

// What paintFrame holds for that area: the whole picture while it is kept,
// else one band's.
int64_t AniGifControl::paintingBytes(int32_t w, int32_t h)
{
    const int64_t all = PaintingBytes(w, h);
    return all <= kKeptPictureBytes ? all : PaintingBytes(w, PaintingBandRows(w, h));
}

void AniGifControl::paintFrame(QPainter* painter)
{
    // Only the part in view is painted, so no surface outgrows the screen
    // whatever size the control takes, and it is painted in bands of rows,
    // so no size asks for more than a band's surfaces. The picture is kept
    // across frames while it fits the budget; a larger one goes straight to
    // the screen band by band. A band that drew on the surface leaves it to
    // be cleared.
    const QRect area = visibleArea(size());
    shownArea_ = area;
    const int32_t w = area.width(), h = area.height();
    const bool keep = w > 0 && h > 0 && PaintingBytes(w, h) <= kKeptPictureBytes;
    if (!keep)
        shown_ = QImage();
    else if (shown_.size() != area.size())
        shown_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    const int32_t rows = PaintingBandRows(w, h);
    for (int32_t top = 0; top < h && w > 0; top += rows) {
        const int32_t bh = std::min(rows, h - top);
        if (!surface_ || surface_->width() != w || surface_->height() != bh) {
            surface_ = std::make_unique<Surface>(w, bh);
            surfaceDirty_ = false;
        } else if (surfaceDirty_) {
            surface_->clear();
            surfaceDirty_ = false;
        }
        Surface& s = *surface_;
        QImage band = keep && !shown_.isNull()
                          ? QImage(shown_.scanLine(top), w, bh, shown_.bytesPerLine(), QImage::Format_ARGB32_Premultiplied)
                          : QImage(w, bh, QImage::Format_ARGB32_Premultiplied);
        if (band.isNull() || !s.valid())
            break;
        // Straight into the picture when nothing is drawn over the frame.
        ArgbOut direct{reinterpret_cast<uint32_t*>(band.bits()), size_t(band.bytesPerLine() / 4), w, bh};
        Dc dc = s.dc();
        dc.originX = area.x();
        dc.originY = area.y() + top;
        if (userMode_)
            dc.direct = &direct;
        engine_.PaintFrame(engine_.CurrentFrame, dc);
        if (!direct.done)
            surfaceDirty_ = true;
        if (!userMode_)
            dc.each([&](Bitmap& b) {
                DottedRectangle(b, Box{-area.x(), -(area.y() + top), width(), height()}, 0x646464);
            });
        if (!direct.done)
            s.argb(reinterpret_cast<uint32_t*>(band.bits()), size_t(band.bytesPerLine() / 4));
        if (!keep && painter)
            painter->drawImage(area.topLeft() + QPoint(0, top), band);
    }
    engine_.AfterPaint();
}

void AniGifControl::paintEvent(QPaintEvent* e)
{
    // Every repaint runs the paint step, asked for or not: the last-frame
    // rule reports at each one, and a control that cleared itself shows
    // nothing from then on.
    QPainter p(this);
    p.setClipRegion(e->region());
    paintFrame(&p);
    if (shown_.isNull() || shown_.size() != shownArea_.size())
        return;
    p.drawImage(shownArea_.topLeft(), shown_);
}

void AniGifControl::resizeEvent(QResizeEvent*)
{
    engine_.OnResize();
}

void AniGifControl::showEvent(QShowEvent* e)
{
    if (!e->spontaneous())
        engine_.StartStopAnimation(1);
}

void AniGifControl::hideEvent(QHideEvent* e)
{
    if (!e->spontaneous())
        engine_.SetAction(2);
}

void AniGifControl::mouseEvent(const char* source, const MouseHandler& handler, int16_t buttons,
                               QMouseEvent* e)
{
    if (auto h = handler) {
        const float x = toContainer(int32_t(e->position().x()));
        const float y = toContainer(int32_t(e->position().y()));
        const int16_t shift = shiftCode(e->modifiers());
        platform::RunEvent(gate_, source, [&] { h(buttons, shift, x, y); });
    }
}

void AniGifControl::mousePressEvent(QMouseEvent* e)
{
    mouseEvent("AniGif.MouseDown", MouseDown, buttonCode(e->button()), e);
}

void AniGifControl::mouseReleaseEvent(QMouseEvent* e)
{
    const bool inside = rect().contains(e->position().toPoint());
    QPointer<AniGifControl> self(this);
    mouseEvent("AniGif.MouseUp", MouseUp, buttonCode(e->button()), e);
    if (!self)
        return;   // the handler took the control away
    if (auto h = Click; inside && h)
        platform::RunEvent(gate_, "AniGif.Click", h);
}

void AniGifControl::mouseMoveEvent(QMouseEvent* e)
{
    mouseEvent("AniGif.MouseMove", MouseMove, buttonCode(e->buttons()), e);
}

} // namespace anigif
