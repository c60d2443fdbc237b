#pragma once
// The animated picture control as a Qt widget: the public members, events
// and persisted properties shared by ucAniGIF and ucAniGIF1. The GIF work is
// the engine's; this side gives it a timer on the platform clock, a drawing
// surface, a size and the host's events.

#include "anigif/PropertyBag.h"
#include "anigif/core/AniGifEngine.h"
#include "platform/Clock.h"
#include "platform/WebGet.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QPainter;
class QUrl;

namespace anigif {

class AniGifControl : public QWidget, protected AniGifEngine::Host {
    Q_OBJECT
public:
    ~AniGifControl() override;

    // AnimatedGIF: a picture object (the GIF bytes it was made from) or none.
    void setAnimatedGIF(const std::shared_ptr<Picture>& aGif);
    std::shared_ptr<Picture> AnimatedGIF() const;

    int16_t Enabled() const { return isEnabled() ? -1 : 0; }
    void setEnabledFlag(int16_t enable);

    int32_t FrameCount() const;
    int32_t ActualWidth() const;
    int32_t ActualHeight() const;

    int32_t Stretch() const { return engine_.Stretch; }
    void setStretch(int32_t newScale);

    int32_t MinFrameDelay() const { return engine_.MinFrameDelay; }
    void setMinFrameDelay(int32_t delay);

    int32_t loops() const { return engine_.loops; }
    void setLoops(int32_t count);
    int32_t LoopsRemaining() const;

    int32_t Mirrored() const { return engine_.Mirrored; }
    void setMirrored(int32_t mirrorStyle);

    int32_t Action() const { return engine_.Action; }
    void setAction(int32_t act)
    {
        engine_.SetAction(act);
    }

    int32_t DelayAnimation() const { return engine_.DelayAnimation; }
    void setDelayAnimation(int32_t mode);

    QPixmap MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QPixmap& pic);
    int16_t MousePointer() const { return mousePointer_; }
    void setMousePointer(int32_t pointer);

    bool LoadAnimatedGIF_File(const QString& fileName);
    // A download larger than this is stopped and fails; a local path (a
    // file: URL or a plain path) may be as large as a GIF the control holds.
    static constexpr qint64 MaxRemoteBytes = platform::MaxPictureBytes;
    static constexpr qint64 MaxLocalBytes = kMaxGifFileBytes;
    void LoadAnimatedGIF_Remote(const QString& remotePath);
    bool LoadAnimatedGIF_Array(const std::vector<uint8_t>& bytes);
    bool LoadAnimatedGIF_Array(const QByteArray& bytes);
    void Refresh() override
    {
        repaint();
    }

    // Host side: run mode (animates) or design mode, and the container's
    // units per pixel (1 on the table picture, 15 for twips).
    void setUserMode(bool run)
    {
        userMode_ = run;
    }
    void setContainerUnitsPerPixel(float units) { unitsPerPixel_ = units; }
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // Events, delivered through platform::RunEvent.
    using MouseHandler = std::function<void(int16_t button, int16_t shift, float x, float y)>;
    std::function<void()> Click;
    MouseHandler MouseDown, MouseUp, MouseMove;
    std::function<void()> LoopsEnded;
    std::function<void(float gifWidth, float gifHeight, bool& cancel)> RemoteLoadComplete;
    std::function<void()> RemoteLoadFailure;
    std::function<void(int32_t curFrame)> reportOver;
    std::function<void(const QString& name)> PropertyChanged;

    // For tests and tools: the engine behind the control.
    const AniGifEngine& engine() const { return engine_; }
    // The picture the last paint composed, and where it lies on the control:
    // the part of the control in view, no more.
    const QImage& shownPicture() const { return shown_; }
    QRect shownArea() const { return shownArea_; }
    int32_t CurrentFrame() const { return engine_.CurrentFrame; }
    // Why the last load shows less than the whole GIF; empty when it shows it all.
    QString LoadReport() const { return QString::fromStdString(engine_.LoadReport()); }
    int64_t LoopsDone() const { return engine_.LoopsDone; }

protected:
    AniGifControl(platform::Clock& clock, bool clearsAfterLastFrame, QWidget* parent);

    // Host.
    bool UserMode() const override { return userMode_; }
    void InnerSize(int32_t& w, int32_t& h) const override;
    void RequestRepaint() override
    {
        update();
    }
    bool SetTimer(int32_t ms) override;
    void KillTimer() override;
    void ResizeTo(int32_t w, int32_t h) override { resize(w, h); }
    void RaiseLoopsEnded() override;
    void RaiseReportOver(int32_t frame) override;
    int64_t SurfaceBytes(int32_t gifWidth, int32_t gifHeight) const override;

    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

    void changed(const QString& name);

private:
    void afterLoad(int32_t frames);
    bool loadArray(const uint8_t* bytes, size_t size);
    void remoteFinished(QNetworkReply* reply);
    void dropRemote();   // aborts the running download without a failure
    void raiseRemoteFailure();
    void applyCursor();
    void mouseEvent(const char* source, const MouseHandler& handler, int16_t buttons, QMouseEvent* e);
    float toContainer(int32_t pixels) const;

    // Paints the part of damage in view (all of it in view when damage is
    // empty) and returns the part painted.
    QRect paintFrame(QPainter* painter, const QRect& damage = QRect());
    static qint64 capFor(const QUrl& url);
    // The part of a box of that size at the control's top-left that can be
    // seen: inside every parent up to the window (whose own backing store
    // is as large).
    QRect visibleArea(QSize size) const;

    AniGifEngine engine_;
    std::unique_ptr<Surface> surface_;
    bool surfaceDirty_ = false;
    QImage shown_;
    QRect shownArea_;
    platform::Timer frameTimer_;
    bool userMode_ = true;
    float unitsPerPixel_ = 1.0f;
    QPixmap mouseIcon_;
    int16_t mousePointer_ = 0;
    QNetworkAccessManager* net_ = nullptr;
    QPointer<QNetworkReply> remote_;
    platform::EventGate gate_ = platform::EventGate::current();
    platform::RealIoWatch io_;   // a remote load on its way
};

} // namespace anigif
