/*
 * Couples a QWidget to a control that keeps its own position, size, font, colour and cursor and
 * applies them to the widget. Positions and sizes are stored in the container's scale unit and
 * become pixels only in pixelRect, so a new scale needs no more than another applyGeometry on the
 * children. Input runs the other way: listenOn puts an event filter on the widgets, which
 * translates Qt's events and runs the control's handlers through RunEvent. A handler may destroy
 * its own control, so the alive_ flag shared by control and filter decides whether the control may
 * still be touched afterwards.
 */
#include "Control.h"

#include "ControlKeys.h"
#include "Fonts.h"
#include "InputHold.h"
#include "Layering.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace platform {

// ---- Container ------------------------------------------------------------

Container::~Container()
{
    // Children may outlive their container. Without the reset, ~Control would later erase itself
    // from a list that no longer exists.
    for (Control* c : children_)
        c->container_ = nullptr;
}

void Container::setScaleMode(Scale s)
{
    scale_ = s;
    // The children's stored numbers are not converted: the same Left of 100 now counts in the new
    // unit, so the widgets move and resize on screen.
    for (Control* c : children_)
        c->applyGeometry();
}

double Container::ScaleWidth() const
{
    QWidget* w = containerWidget();
    return w ? fromPixels(w->width(), scale_) : 0.0;
}

double Container::ScaleHeight() const
{
    QWidget* w = containerWidget();
    return w ? fromPixels(w->height(), scale_) : 0.0;
}

// ---- Events ---------------------------------------------------------------

// Turns Qt's events on the control's widgets into the control's events.
class ControlEvents : public QObject {
public:
    // The filter is a child of the widget, not of the control, so it can still receive events
    // after the control is gone. That is why it holds its own share of the alive flag.
    ControlEvents(Control& c, QWidget* mouseTarget, QWidget* keyTarget)
        : QObject(c.widget()), control_(&c), alive_(c.alive_), mouse_(mouseTarget), key_(keyTarget)
    {
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        // Once the flag is false control_ dangles, so this test has to come before anything that
        // reads it.
        if (!*alive_)
            return false;
        const InputHold::Handling handling(ev);
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            // One filter can sit on two widgets, so the sender is compared: mouse events count
            // only from the mouse target, key and focus events only from the key target.
            return obj == mouse_ && mouse(static_cast<QMouseEvent*>(ev));
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return obj == key_ && key(static_cast<QKeyEvent*>(ev));
        case QEvent::FocusIn:
            if (obj == key_)
                call("GotFocus", control_->GotFocus);
            return false;
        case QEvent::FocusOut:
            if (obj == key_)
                call("LostFocus", control_->LostFocus);
            return false;
        default:
            return false;
        }
    }

private:
    // Runs a handler; false when the control was destroyed inside it.
    template <class Fn, class... A>
    bool call(const char* source, Fn& fn, A&&... args)
    {
        if (!fn)
            return true;
        // The local share keeps the flag readable for the return below, even if the handler brings
        // down this filter along with the widget.
        auto alive = alive_;
        Control* c = control_;
        // While the scope lasts the control counts as in use, which ~Control asks about through
        // use_.busy() before it disposes of the widget.
        InUse::Scope scope(c->use_);
        auto copy = fn;   // the handler may replace itself
        RunEvent(c->gate_, source, [&] { copy(std::forward<A>(args)...); });
        return *alive;
    }

    bool mouse(QMouseEvent* e)
    {
        Control& c = *control_;
        QWidget* w = c.widget();
        if (!w || !w->isEnabled())
            return false;
        QPointF pos = e->position();
        // When the mouse target is an inner widget, its coordinates are shifted to the control's
        // own widget, so handlers see positions from the control's top left corner.
        if (mouse_ != w)
            pos = QPointF(mouse_->mapTo(w, pos.toPoint()));
        const double u = unitsPerPixel(c.eventScale());
        const double x = pos.x() * u, y = pos.y() * u;
        const int shift = shiftFromQt(e->modifiers());
        const int button = buttonFromQt(e->button());
        switch (e->type()) {
        case QEvent::MouseButtonDblClick:
            if (button == MouseButton::Left && c.DblClick) {
                // Qt sends press, release, double-click, release. Clearing the flag makes the last
                // release raise MouseUp alone; without a DblClick handler the second press sets
                // the flag and a second Click follows.
                c.leftPressed_ = false;
                call("DblClick", c.DblClick);
                return false;
            }
            [[fallthrough]];   // no double-click handler: a second press
        case QEvent::MouseButtonPress:
            if (button == MouseButton::Left)
                c.leftPressed_ = true;
            call("MouseDown", c.MouseDown, button, shift, x, y);
            return false;
        case QEvent::MouseButtonRelease: {
            // Decided before MouseUp runs, because the flag is reset below and the handler may
            // change or destroy the control. A click needs a left press noted earlier and a
            // release inside the widget; dragging out before letting go raises MouseUp only.
            const bool click = button == MouseButton::Left && c.leftPressed_ &&
                               w->rect().contains(pos.toPoint());
            if (button == MouseButton::Left)
                c.leftPressed_ = false;
            // With the control destroyed in MouseUp, Click must not be tried, and true keeps the
            // event from going on to the widget.
            if (!call("MouseUp", c.MouseUp, button, shift, x, y))
                return true;
            if (click)
                call("Click", c.Click);
            return false;
        }
        default:
            // For a move Qt's button() is always NoButton, so the set of buttons held down is
            // passed instead.
            call("MouseMove", c.MouseMove, buttonsFromQt(e->buttons()), shift, x, y);
            return false;
        }
    }

    bool key(QKeyEvent* e)
    {
        Control& c = *control_;
        const int vk = virtualKeyFromQt(e->key());
        const int shift = shiftFromQt(e->modifiers());
        if (e->type() == QEvent::KeyRelease) {
            if (vk)
                call("KeyUp", c.KeyUp, vk, shift);
            return false;
        }
        // A key without a virtual key code (vk is 0) raises no KeyDown or KeyUp, but its text can
        // still raise KeyPress below.
        if (vk && !call("KeyDown", c.KeyDown, vk, shift))
            return true;
        // Keys that produce no text, such as the arrows, stop at KeyDown. Of a longer text only
        // the first UTF-16 unit is reported.
        if (c.KeyPress && !e->text().isEmpty()) {
            int ascii = e->text().at(0).unicode();
            // The variable itself is handed through call, not a copy, so a handler that takes it
            // by reference can set it to 0, which is tested next.
            if (!call("KeyPress", c.KeyPress, ascii))
                return true;
            if (ascii == 0)
                return true;   // the handler kept the character back
        }
        return false;
    }

    Control* control_;
    std::shared_ptr<bool> alive_;
    // QPointer turns null when its widget is destroyed, so the comparisons in eventFilter then
    // fail instead of matching a stale address.
    QPointer<QWidget> mouse_;
    QPointer<QWidget> key_;
};

// ---- Control --------------------------------------------------------------

Control::Control(Container* parent, QWidget* widget, bool visible)
    : container_(parent), widget_(widget), visible_(visible)
{
    // A control belongs to the window it is placed on.
    if (const auto* holder = dynamic_cast<const Control*>(parent); holder && holder->gate_.owned())
        gate_ = holder->gate_;
    if (container_) {
        // setParent also hides the widget, so a visible control has to be shown again at the end
        // of the constructor.
        widget->setParent(container_->containerWidget());
        container_->children_.push_back(this);
        // Qt's default size for a widget made without a parent is 640 x 480;
        // a control that is never placed must not cover its container.
        applyGeometry();
    }
    applyFont();
    // Shown last, with geometry and font already in place. Without a container it stays hidden, as
    // a widget without a parent would open as a window of its own.
    if (visible_ && container_)
        widget->show();
}

Control::~Control()
{
    *alive_ = false;
    if (container_) {
        auto& v = container_->children_;
        // Leaves the container's list first, so a later scale change there cannot reach a dead
        // control.
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    if (QWidget* w = widget_.data()) {
        // Destroyed from inside one of its own events (a box or wait of
        // the handler may be what runs now): Qt is still using the widget,
        // so it goes once that event is over.
        if (use_.busy())
            w->hide();
        use_.destroy(w);
    }
}

void Control::listenOn(QWidget* mouseTarget, QWidget* keyTarget)
{
    auto* f = new ControlEvents(*this, mouseTarget, keyTarget);
    if (mouseTarget) {
        // Without tracking Qt reports moves only while a button is down, and MouseMove would miss
        // plain hovering.
        mouseTarget->setMouseTracking(true);
        mouseTarget->installEventFilter(f);
    }
    if (keyTarget && keyTarget != mouseTarget)
        keyTarget->installEventFilter(f);
}

Scale Control::placementScale() const
{
    // A control without a container, or one whose container has died, measures in twips.
    return container_ ? container_->ScaleMode() : Scale::Twip;
}

QRect Control::pixelRect() const
{
    return toPixelRect(left_, top_, width_, height_, placementScale());
}

void Control::applyGeometry()
{
    if (widget_)
        widget_->setGeometry(pixelRect());
}

void Control::setLeft(double v) { left_ = v; applyGeometry(); }
void Control::setTop(double v) { top_ = v; applyGeometry(); }
// Negative sizes are stored as 0, so reading the width back gives 0 too.
void Control::setWidth(double v) { width_ = std::max(0.0, v); applyGeometry(); }
void Control::setHeight(double v) { height_ = std::max(0.0, v); applyGeometry(); }

void Control::Move(double left, double top)
{
    left_ = left;
    top_ = top;
    applyGeometry();
}

void Control::Move(double left, double top, double width, double height)
{
    left_ = left;
    top_ = top;
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
    applyGeometry();
}

void Control::setSizeFromPixels(const QSize& px)
{
    const Scale s = placementScale();
    width_ = fromPixels(px.width(), s);
    height_ = fromPixels(px.height(), s);
    applyGeometry();
}

void Control::setPositionFromPixels(const QPoint& px)
{
    const Scale s = placementScale();
    // Only the stored position changes here; unlike setSizeFromPixels, this does not move the
    // widget.
    left_ = fromPixels(px.x(), s);
    top_ = fromPixels(px.y(), s);
}

void Control::setHeightFromPixels(int px)
{
    height_ = fromPixels(px, placementScale());
    applyGeometry();
}

void Control::setVisible(bool on)
{
    // Keeps the control's own setting, which Qt's isVisible() cannot give back: that is also false
    // while a parent is hidden.
    visible_ = on;
    if (widget_)
        widget_->setVisible(on);
}

void Control::setEnabled(bool on)
{
    enabled_ = on;
    if (widget_)
        widget_->setEnabled(on);
}

void Control::ZOrder(int position)
{
    orderAmongKind(widget_.data(), position);
}

void Control::setToolTipText(const QString& text)
{
    // The plain text is kept and only the widget gets the escaped markup, so copyDesignFrom can
    // pass it on without escaping it twice.
    toolTip_ = text;
    if (!widget_)
        return;
    // Qt reads markup in tooltips; others' texts must show as typed.
    widget_->setToolTip(text.isEmpty() ? QString()
                                       : QStringLiteral("<p style='white-space:pre'>") +
                                             text.toHtmlEscaped() + QStringLiteral("</p>"));
}

void Control::setMousePointer(Pointer p)
{
    pointer_ = p;
    if (!widget_)
        return;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (p) {
    // Unsetting lets the widget show its parent's cursor again, which setting an arrow would not
    // do.
    case Pointer::Default: widget_->unsetCursor(); return;
    case Pointer::Custom:
        // Custom without a picture falls back to the pointing hand. setMouseIcon comes back here
        // when the picture arrives later, so the two can be set in either order.
        if (mouseIcon_.isNull())
            widget_->setCursor(Qt::PointingHandCursor);
        else
            widget_->setCursor(QCursor(mouseIcon_));
        return;
    case Pointer::Arrow: shape = Qt::ArrowCursor; break;
    case Pointer::Cross: shape = Qt::CrossCursor; break;
    case Pointer::IBeam: shape = Qt::IBeamCursor; break;
    case Pointer::Size:
    case Pointer::SizeAll: shape = Qt::SizeAllCursor; break;
    case Pointer::SizeNESW: shape = Qt::SizeBDiagCursor; break;
    case Pointer::SizeNS: shape = Qt::SizeVerCursor; break;
    case Pointer::SizeNWSE: shape = Qt::SizeFDiagCursor; break;
    case Pointer::SizeWE: shape = Qt::SizeHorCursor; break;
    case Pointer::UpArrow: shape = Qt::UpArrowCursor; break;
    case Pointer::Hourglass: shape = Qt::WaitCursor; break;
    case Pointer::NoDrop: shape = Qt::ForbiddenCursor; break;
    }
    widget_->setCursor(shape);
}

void Control::setMouseIcon(const QPixmap& p)
{
    mouseIcon_ = p;
    if (pointer_ == Pointer::Custom)
        setMousePointer(pointer_);
}

void Control::applyFont()
{
    if (!widget_)
        return;
    QFont f = makeFont(fontName_, fontSize_, fontBold_);
    // A pixel size above 0 replaces the point size; 0 means none is set and fontSize_ counts.
    if (fontPixels_ > 0)
        f.setPixelSize(fontPixels_);
    widget_->setFont(f);
    QPalette pal = widget_->palette();
    // Widgets draw their text with different palette roles: labels use WindowText, edit fields
    // Text and buttons ButtonText. Setting all three makes the colour hold whichever kind this is.
    pal.setColor(QPalette::WindowText, foreColor_);
    pal.setColor(QPalette::Text, foreColor_);
    pal.setColor(QPalette::ButtonText, foreColor_);
    widget_->setPalette(pal);
    appearanceChanged();
}

void Control::setFontName(const QString& name) { fontName_ = name; applyFont(); }
// A size of 0 or less is ignored and the old one stays, whereas setFontPixelSize takes such a
// value as the way back to the point size.
void Control::setFontSize(double points) { if (points > 0) fontSize_ = points; applyFont(); }
void Control::setFontBold(bool on) { fontBold_ = on; applyFont(); }
void Control::setFontPixelSize(int px) { fontPixels_ = px > 0 ? px : 0; applyFont(); }
void Control::setForeColor(const QColor& c) { foreColor_ = c; applyFont(); }

void Control::SetFocus()
{
    if (widget_)
        widget_->setFocus(Qt::OtherFocusReason);
}

namespace {

// On a click Qt gives the focus to the first widget from the one clicked up
// that takes focus on a click; a widget that takes it for the one that has
// its window's focus already ends that walk with nothing moved.
class FocusKeeper : public QObject {
public:
    explicit FocusKeeper(QWidget* w) : QObject(w), w_(w)
    {
        w->installEventFilter(this);
        // Passing this as context ends the connection when the keeper is deleted with its widget.
        connect(qApp, &QApplication::focusChanged, this, [this] { aim(); });
        aim();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The pointer comes in before it clicks: the window's focus may
        // have moved meanwhile without the application's.
        if (e->type() == QEvent::Enter || e->type() == QEvent::ParentChange)
            aim();
        return false;
    }

private:
    void aim()
    {
        // This is the window's own focus widget, which Qt remembers even while the window is
        // inactive.
        QWidget* held = w_->window()->focusWidget();
        // Focus on the widget itself or on something inside it is left alone: a widget must not be
        // its own proxy, and a click should still reach its children normally.
        const bool keep = held && held != w_ && !w_->isAncestorOf(held);
        w_->setFocusProxy(keep ? held : nullptr);
        // Without a focus in the window the click goes on up as before.
        w_->setFocusPolicy(keep ? Qt::ClickFocus : Qt::NoFocus);
    }

    QWidget* w_;
};

} // namespace

void Control::keepFocusOnClick()
{
    // The property marks the widget as already having a keeper, so repeated calls do not stack up
    // filters and connections.
    if (!widget_ || widget_->property("keepsFocus").toBool())
        return;
    widget_->setProperty("keepsFocus", true);
    new FocusKeeper(widget_);
}

bool Control::HasFocus() const
{
    return widget_ && widget_->hasFocus();
}

void Control::copyDesignFrom(const Control& o)
{
    // Position and size are copied as plain numbers and read in this control's own container
    // scale. Container, visibility and event handlers are not copied.
    left_ = o.left_;
    top_ = o.top_;
    width_ = o.width_;
    height_ = o.height_;
    setEnabled(o.enabled_);
    setToolTipText(o.toolTip_);
    // The picture goes in before the pointer, so that a Custom pointer finds it at once.
    mouseIcon_ = o.mouseIcon_;
    setMousePointer(o.pointer_);
    tag_ = o.tag_;
    // The font fields are set directly rather than through their setters, so a single applyFont
    // serves them all.
    fontName_ = o.fontName_;
    fontSize_ = o.fontSize_;
    fontBold_ = o.fontBold_;
    fontPixels_ = o.fontPixels_;
    foreColor_ = o.foreColor_;
    applyFont();
    applyGeometry();
}

} // namespace platform
