#include "Form.h"

#include "FormWidget.h"

#include <QPainter>
#include <QWindow>

namespace platform {

Form::Form() : Control(nullptr, new FormWidget(*this), false)
{
    window_ = static_cast<FormWidget*>(widget());
    window_->setAttribute(Qt::WA_QuitOnClose, false);
    listenOn(window_, window_);
    applyFlags();
}

Form::~Form()
{
    // The widget may outlive this object by one event (see ~Control).
    if (auto* w = static_cast<FormWidget*>(widget())) {
        *w->alive_ = false;
        w->form_ = nullptr;
    }
}

void Form::setCaption(const QString& text)
{
    caption_ = text;
    window_->setWindowTitle(text);
}

void Form::setPicture(const QPixmap& p)
{
    picture_ = p;
    window_->update();
}

void Form::setBackColor(const QColor& c)
{
    backColor_ = c;
    window_->update();
}

void Form::setIcon(const QPixmap& p)
{
    icon_ = p;
    window_->setWindowIcon(QIcon(p));
}

void Form::EnsureLoaded()
{
    if (loaded_)
        return;
    loaded_ = true;
    if (Load)
        Load();
}

bool Form::askUnload(int mode)
{
    if (!loaded_)
        return true;
    auto alive = window_->alive_;
    int cancel = 0;
    if (QueryUnload)
        QueryUnload(cancel, mode);
    if (!*alive)
        return true;
    if (cancel)
        return false;
    if (Unload)
        Unload(cancel);
    if (!*alive)
        return true;
    if (cancel)
        return false;
    loaded_ = false;
    return true;
}

bool Form::UnloadForm()
{
    auto alive = window_->alive_;
    if (!askUnload(1))
        return false;
    if (*alive)
        Hide();
    return true;
}

void Form::setAlpha(int alpha)
{
    if (alpha < 0 || alpha > 255)
        return;
    alpha_ = alpha;
    window_->setWindowOpacity(alpha / 255.0);
}

void Form::setRegion(const QRegion& pixels)
{
    region_ = pixels;
    if (pixels.isEmpty())
        window_->clearMask();
    else
        window_->setMask(pixels);
}

void Form::applyFlags()
{
    const bool wasVisible = window_->isVisible();
    const Qt::WindowStates state = window_->windowState();
    // The window system writes the owner (WM_TRANSIENT_FOR) only for a
    // dialog or a tool window, not for a plain one.
    Qt::WindowFlags f = !inTaskbar_ ? Qt::Tool : ownerWidget() ? Qt::Dialog : Qt::Window;
    if (borderless_)
        f |= Qt::FramelessWindowHint;
    if (topMost_)
        f |= Qt::WindowStaysOnTopHint;
    if (window_->windowFlags() == f)
        return;
    window_->setWindowFlags(f);   // hides the window
    window_->setWindowState(state);
    if (wasVisible) {
        attachOwner();
        window_->show();
    }
}

namespace {
QPointer<QWidget>& popupOwner()
{
    static QPointer<QWidget> owner;
    return owner;
}
}

void Form::setPopupOwner(Form* owner)
{
    popupOwner() = owner ? owner->window_ : nullptr;
}

void Form::setOwner(Form* owner)
{
    owner_ = owner && owner != this ? owner->window_ : nullptr;
}

QWidget* Form::ownerWidget() const
{
    QWidget* w = owner_ ? owner_.data() : popupOwner().data();
    return w == window_ ? nullptr : w;
}

Form* Form::Owner() const
{
    auto* w = static_cast<FormWidget*>(ownerWidget());
    return w ? w->form_ : nullptr;
}

// The window system reads the owner when the window is mapped, so it is
// handed over before every show.
void Form::attachOwner()
{
    QWidget* owner = ownerWidget();
    if (!owner && !window_->windowHandle())
        return;
    window_->winId();
    QWindow* parent = nullptr;
    if (owner) {
        owner->winId();
        parent = owner->windowHandle();
    }
    window_->windowHandle()->setTransientParent(parent);
}

void Form::showWindow(void (QWidget::*how)())
{
    applyFlags();   // the owner may have come since the flags were set
    attachOwner();
    window_->winId();
    window_->windowHandle()->installEventFilter(window_);   // once: a second install replaces the first
    (window_->*how)();
}

// A form is of its design's size: the window says so (its least and most
// size the same), and a tiling window manager floats it at that size
// rather than fit it into a tile.
void Form::applyGeometry()
{
    QWidget* w = widget();
    if (!w)
        return;
    const QRect r = pixelRect();
    w->setFixedSize(r.size());
    w->setGeometry(r);
}

// The window manager moved the window (a drag, a placement of its own): the
// position follows, unless it is the one the program set. A minimised or
// hidden window's place is read once it is shown and restored.
void Form::movedBySystem()
{
    if (!window_->isWindow() || window_->isMinimized() || !window_->isVisible())
        return;
    const QPoint at = window_->geometry().topLeft();
    const QRect set = pixelRect();
    if (at == set.topLeft())
        return;
    setPositionFromPixels(at);
    if (Moved) {
        auto h = Moved;
        const InUse::Scope scope(inUse());
        RunEvent(eventGate(), "Form.Moved", h);
    }
}

void Form::setTopMost(bool on)
{
    topMost_ = on;
    applyFlags();
}

void Form::setBorderless(bool on)
{
    borderless_ = on;
    applyFlags();
}

void Form::setShowInTaskbar(bool on)
{
    inTaskbar_ = on;
    applyFlags();
}

bool Form::StartSystemMove()
{
    QWindow* w = window_->windowHandle();
    return w && w->startSystemMove();
}

void Form::ZOrder(int position)
{
    if (position == 0) {
        window_->raise();
        window_->activateWindow();
    } else {
        window_->lower();
    }
}

void Form::SetFocus()
{
    window_->activateWindow();
    window_->setFocus(Qt::OtherFocusReason);
}

void Form::PaintPicture(const QPixmap& src, double dx, double dy, double dw, double dh,
                        double sx, double sy, double sw, double sh)
{
    if (src.isNull())
        return;
    const Scale s = ScaleMode();
    const QRect dst = toPixelRect(dx, dy, dw, dh, s);
    const QRect from = toPixelRect(sx, sy, sw, sh, s);
    // Nothing left of or above the window is ever seen.
    if (dst.isEmpty() || from.isEmpty() || dst.right() < 0 || dst.bottom() < 0)
        return;
    // The canvas only grows: what is painted stays when the window is
    // smaller for a while (a frame drawn before its width is known).
    const QSize need = canvas_.size().expandedTo(window_->size()).expandedTo(QSize(dst.right() + 1, dst.bottom() + 1));
    if (canvas_.size() != need) {
        QPixmap grown(need);
        grown.fill(Qt::transparent);
        if (!canvas_.isNull()) {
            QPainter p(&grown);
            p.drawPixmap(0, 0, canvas_);
        }
        canvas_ = grown;
    }
    QPainter p(&canvas_);
    p.drawPixmap(dst, src, from);
    p.end();
    window_->update();
}

void Form::Cls()
{
    canvas_ = QPixmap();
    window_->update();
}

} // namespace platform
