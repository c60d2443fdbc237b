#pragma once
// Base of every control and window of the table: geometry in the
// container's units (kept as given, rounded only for Qt), visibility,
// z-order, tooltip, pointer, font, and the events as std::function members.

#include "platform/EventGuard.h"
#include "platform/InUse.h"
#include "platform/Units.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Control;

// Something that holds controls and decides the units they are placed in.
class Container {
public:
    Container() = default;
    virtual ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    virtual QWidget* containerWidget() const = 0;

    Scale ScaleMode() const { return scale_; }
    // Re-places the controls already on the container in the new units.
    void setScaleMode(Scale s);
    // Inner size in the container's own units.
    double ScaleWidth() const;
    double ScaleHeight() const;

private:
    friend class Control;
    Scale scale_ = Scale::Twip;
    std::vector<Control*> children_;
};

// Pointer shapes by their codes.
enum class Pointer : int {
    Default = 0, Arrow = 1, Cross = 2, IBeam = 3, Size = 5, SizeNESW = 6, SizeNS = 7,
    SizeNWSE = 8, SizeWE = 9, UpArrow = 10, Hourglass = 11, NoDrop = 12, SizeAll = 15,
    Custom = 99,
};

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Geometry, in the container's units (twips on the screen for a window).
    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);
    void setHeight(double v);
    void Move(double left, double top);
    void Move(double left, double top, double width, double height);

    virtual bool Visible() const { return visible_; }
    virtual void setVisible(bool on);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

    // 0 brings to the front of its siblings of the same kind, 1 sends to
    // the back of them (see Layering.h).
    virtual void ZOrder(int position = 0);

    // Shown as plain text, whatever it holds.
    QString ToolTipText() const { return toolTip_; }
    void setToolTipText(const QString& text);

    Pointer MousePointer() const { return pointer_; }
    void setMousePointer(Pointer p);
    // The picture of the custom pointer (a pointing hand while none is set).
    QPixmap MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QPixmap& p);

    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

    // Font by design name (a Chinese design font shows in a free face of its kind).
    QString FontName() const { return fontName_; }
    double FontSize() const { return fontSize_; }
    bool FontBold() const { return fontBold_; }
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool on);
    // Text that must fit a box of fixed pixels is sized in pixels, whatever
    // the screen's dpi; 0 goes back to the points of FontSize.
    int FontPixelSize() const { return fontPixels_; }
    void setFontPixelSize(int px);
    QColor ForeColor() const { return foreColor_; }
    void setForeColor(const QColor& c);

    virtual void SetFocus();
    bool HasFocus() const;
    // A click on the control leaves the keyboard focus where it is in its
    // window, instead of handing it to the nearest container that takes
    // focus on a click.
    void keepFocusOnClick();

    Container* container() const { return container_; }
    QWidget* widget() const { return widget_.data(); }
    // The rectangle handed to Qt, in pixels of the container.
    QRect pixelRect() const;

    // The owner whose events these are (see EventGuard.h).
    const EventGate& eventGate() const { return gate_; }

    // Events, delivered through RunEvent. Button: 1 left, 2 right, 4 middle (MouseMove: the held ones);
    // Shift: 1 Shift, 2 Ctrl, 4 Alt; X, Y from the control's top-left corner
    // in the container's units (a container's own events: its own units).
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(int Button, int Shift, double X, double Y)> MouseDown;
    std::function<void(int Button, int Shift, double X, double Y)> MouseMove;
    std::function<void(int Button, int Shift, double X, double Y)> MouseUp;
    std::function<void(int KeyCode, int Shift)> KeyDown;
    std::function<void(int KeyCode, int Shift)> KeyUp;
    // Set KeyAscii to 0 to keep the character from the control.
    std::function<void(int& KeyAscii)> KeyPress;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;

    // Takes over the design of another control of the same kind: geometry,
    // font, colours, pointer, tooltip, tag and the kind's own properties.
    // Visibility is not copied.
    virtual void copyDesignFrom(const Control& other);

protected:
    // Its events' handlers on the stack: one that runs a box or a wait may
    // destroy the control, whose widget then goes once that event is over.
    const InUse& inUse() const { return use_; }

    // widget is parented to the container's widget (top-level without one).
    Control(Container* parent, QWidget* widget, bool visible = true);

    // Which widgets carry the control's mouse and key events.
    void listenOn(QWidget* mouseTarget, QWidget* keyTarget);

    // Units of the control's own geometry and of its events' X and Y.
    Scale placementScale() const;
    virtual Scale eventScale() const { return placementScale(); }

    // Hands the geometry to Qt.
    virtual void applyGeometry();
    // Called after the font or colour changed, for controls that size to it.
    virtual void appearanceChanged() {}
    // Sets Width/Height from a pixel size without rounding loss.
    void setSizeFromPixels(const QSize& px);
    void setHeightFromPixels(int px);
    // Takes a position the window system gave, without handing it back.
    void setPositionFromPixels(const QPoint& px);
    void applyFont();

private:
    friend class Container;
    friend class ControlEvents;
    void deliverMouse(int kind, int button, int shift, const QPointF& px);

    Container* container_ = nullptr;
    QPointer<QWidget> widget_;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    QString toolTip_;
    Pointer pointer_ = Pointer::Default;
    QPixmap mouseIcon_;
    QString tag_;
    QString fontName_ = QStringLiteral("宋体");
    double fontSize_ = 9;
    bool fontBold_ = false;
    int fontPixels_ = 0;
    QColor foreColor_ = Qt::black;
    bool leftPressed_ = false;
    InUse use_;   // its events' handlers on the stack
    EventGate gate_ = EventGate::current();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
