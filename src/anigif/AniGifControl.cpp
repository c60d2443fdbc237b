// The control's members, persisted properties, timer and host events; its
// loading and painting are beside it (AniGifLoad.cpp, AniGifPaint.cpp).
#include "anigif/AniGifControl.h"

#include <QMouseEvent>
#include <QNetworkReply>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace anigif {

namespace {

// The codes are bits that add up, so left and middle held together give 1 + 4 = 5, and other
// buttons add nothing. A press or release passes the one button that changed, a move passes all
// that are held.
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

// Takes 64 bits so that the clamp comes before the narrowing: 5 becomes 10 and 40000 becomes
// 32700, which still fits int16_t.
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
        // Each tick is a single shot. The timer goes off before the engine runs, and the engine
        // sets it again through SetTimer when another frame is due.
        frameTimer_.setEnabled(false);
        engine_.OnTimer();
    };
}

AniGifControl::~AniGifControl()
{
    // ClearGIF calls back into KillTimer, so it has to run in the destructor body, while
    // frameTimer_ still exists. Members are destroyed in reverse order, the timer before the
    // engine.
    frameTimer_.TimerEvent = nullptr;
    engine_.ClearGIF();
}

void AniGifControl::changed(const QString& name)
{
    if (PropertyChanged)
        PropertyChanged(name);
}

// Rounds down after scaling: at 15 units per pixel, 10 pixels give 150; at 0.5, 3 pixels give 1.
float AniGifControl::toContainer(int32_t pixels) const
{
    return std::floor(float(pixels) * unitsPerPixel_);
}

void AniGifControl::setAnimatedGIF(const std::shared_ptr<Picture>& aGif)
{
    // No picture empties the buffer, and the load below then finds no bytes and clears the
    // control.
    if (aGif)
        engine_.GifBuffer = aGif->source;
    else
        engine_.GifBuffer.clear();
    int32_t frames = engine_.LoadGIFBuffer();
    // Design mode takes the GIF's own size. The scale is set after the resize because the load
    // leaves it at 0 and the resize can run the engine's fitting.
    if (!userMode_ && frames > 0) {
        resize(engine_.GifWidth(), std::abs(engine_.GifHeight()));
        engine_.ScaleFactorX = engine_.ScaleFactorY = 1.0f;
    }
    Refresh();
    changed(QStringLiteral("AnimatedGIF"));
}

// Gives a picture of the current frame alone, not the whole animation, and none while frame 0
// (nothing shown) is current.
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
    // Compared after the clamp, so asking for 5 when the delay is already 10 raises no change.
    if (d != engine_.MinFrameDelay) {
        engine_.MinFrameDelay = d;
        changed(QStringLiteral("Delay"));
    }
}

void AniGifControl::setLoops(int32_t count)
{
    if (count != engine_.loops) {
        // Widened before taking the absolute value, since the lowest int32_t has no positive
        // counterpart. -3 is stored as 3, and that lowest value as INT32_MAX.
        engine_.loops = int32_t(std::min<int64_t>(std::llabs(int64_t(count)), INT32_MAX));
        changed(QStringLiteral("Loops"));
    }
}

// -1 means no frame is shown and 0 means endless play or nothing left: with 5 loops and 2 done the
// result is 3.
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
    // Removing the icon also resets the pointer code, so a 99 does not stay behind without a
    // picture to show.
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

// Writes the fields directly instead of through the setters, so restoring a stored control raises
// no PropertyChanged.
void AniGifControl::ReadProperties(const PropertyBag& bag)
{
    QByteArray gif = bag.ReadProperty(QStringLiteral("GIF")).toByteArray();
    engine_.GifBuffer.assign(gif.begin(), gif.end());
    // Clamped as the setter clamps it, so a stored value cannot bypass it.
    engine_.MinFrameDelay = clampDelay(bag.ReadProperty(QStringLiteral("Delay"), int(engine_.MinFrameDelay)).toLongLong());
    engine_.Stretch = bag.ReadProperty(QStringLiteral("Stretch"), 1).toInt();
    int32_t delayLoad = bag.ReadProperty(QStringLiteral("DelayLoad"), 1).toInt();
    // A stored -1 is taken as mode 1.
    engine_.DelayAnimation = delayLoad == -1 ? 1 : delayLoad;
    engine_.Mirrored = bag.ReadProperty(QStringLiteral("Mirror"), 0).toInt();
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    mouseIcon_ = bag.ReadProperty(QStringLiteral("MouseIcon")).value<QPixmap>();
    mousePointer_ = int16_t(bag.ReadProperty(QStringLiteral("MousePointer"), 0).toInt());
    applyCursor();
    // Loops must be read after the load, which overwrites the count with the GIF's own. That count
    // stays when the key is absent, and a failed load skips the key.
    if (engine_.LoadGIFBuffer() > 0)
        engine_.loops = bag.ReadProperty(QStringLiteral("Loops"), engine_.loops).toInt();
}

// Values equal to the default given here are left out of the bag, so these defaults and those in
// ReadProperties have to be changed together.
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

// Returns true in every case, so the engine's branches for a timer that cannot start are not taken
// with this host.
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
    // The handler is copied before it runs, so one that assigns a new LoopsEnded does not destroy
    // the function being executed. The other events do the same.
    if (auto h = LoopsEnded)
        platform::RunEvent(gate_, "AniGif.LoopsEnded", h);
}

void AniGifControl::RaiseReportOver(int32_t frame)
{
    if (auto h = reportOver)
        platform::RunEvent(gate_, "AniGif.reportOver", [&] { h(frame); });
}

void AniGifControl::resizeEvent(QResizeEvent*)
{
    engine_.OnResize();
}

void AniGifControl::showEvent(QShowEvent* e)
{
    // Spontaneous events come from the window system, such as a window being minimised or
    // restored. Only shows and hides made by the program start or pause the animation.
    if (!e->spontaneous())
        engine_.StartStopAnimation(1);
}

void AniGifControl::hideEvent(QHideEvent* e)
{
    // Action 2 pauses on the current frame, where action 0 would drop it.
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
    // Worked out before MouseUp runs, because that handler may resize or delete the control. Click
    // is raised after MouseUp, and only for a release inside the control.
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
