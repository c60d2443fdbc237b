#pragma once
// A top-level window. Its own geometry is in twips on the screen; its
// controls are placed in its ScaleMode (twips unless set to pixels). It is
// loaded on first use (Load runs once), shown, hidden and unloaded;
// unloading asks QueryUnload and Unload, which may cancel.

#include "platform/Control.h"

#include <QRegion>

namespace platform {

class FormWidget;

class Form : public Control, public Container {
public:
    Form();
    ~Form() override;

    QWidget* containerWidget() const override { return widget(); }

    QString Caption() const { return caption_; }
    void setCaption(const QString& text);

    // The background, drawn from the top-left corner at its own size.
    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& p);
    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);
    QPixmap Icon() const { return icon_; }
    void setIcon(const QPixmap& p);

    // Lifecycle.
    bool Loaded() const { return loaded_; }
    void EnsureLoaded();
    void Show();
    void Hide();
    // Runs QueryUnload (mode 1: from code) and Unload; false when one of
    // them cancelled. An unloaded form loads again on its next use.
    bool UnloadForm();

    bool Visible() const override;
    void setVisible(bool on) override;

    // 0 normal, 1 minimised, 2 maximised. Where the window system cannot
    // minimise, a minimised form is hidden (and still Visible).
    int WindowState() const;
    void setWindowState(int state);

    // Translucency 0 (invisible) to 255 (opaque); other values change nothing.
    int Alpha() const { return alpha_; }
    void setAlpha(int alpha);

    // The window's shape, in pixels of the window; an empty region clears it.
    QRegion Region() const { return region_; }
    void setRegion(const QRegion& pixels);
    void clearRegion() { setRegion(QRegion()); }

    bool TopMost() const { return topMost_; }
    void setTopMost(bool on);
    bool Borderless() const { return borderless_; }
    void setBorderless(bool on);
    bool ShowInTaskbar() const { return inTaskbar_; }
    void setShowInTaskbar(bool on);

    // The window the window manager keeps this one over, in that window's
    // layer (it is transient for it). Null: the pop-up owner below, if any.
    void setOwner(Form* owner);
    Form* Owner() const;
    // The table window every other form without an owner of its own stands
    // over; null for none. A form is never owned by itself.
    static void setPopupOwner(Form* owner);

    // From now on, when monitors come and go, the window stays whole on one
    // of them (ScreenPlace.h), and Moved tells where it went.
    void KeepOnScreens();

    // Lets the window system move the window with the mouse until the button
    // is released (a drag strip's mouse-down). False where it cannot.
    bool StartSystemMove();

    // 0: to the front of all windows and active; 1: to the back.
    void ZOrder(int position = 0) override;
    // Makes the window the active one.
    void SetFocus() override;

    // Paints part of a picture onto the window, kept until Cls. Destination
    // and source are in the window's units; the source is stretched.
    void PaintPicture(const QPixmap& src, double dx, double dy, double dw, double dh,
                      double sx, double sy, double sw, double sh);
    void Cls();

    // Load runs inside the first Show or EnsureLoaded, and QueryUnload and
    // Unload inside UnloadForm: what they throw goes to that caller. Resize,
    // and the unload questions when the window system closes the window,
    // are events of their own (RunEvent).
    std::function<void()> Load;
    std::function<void()> Resize;
    // The window system moved the window; Left and Top hold where it is now.
    std::function<void()> Moved;
    // UnloadMode 0: closed by the window system, 1: by the program.
    std::function<void(int& Cancel, int UnloadMode)> QueryUnload;
    std::function<void(int& Cancel)> Unload;

protected:
    Scale eventScale() const override { return ScaleMode(); }

private:
    friend class FormWidget;
    void applyFlags();
    void attachOwner();
    void showWindow(void (QWidget::*how)());
    QWidget* ownerWidget() const;
    void movedBySystem();
    void minimiseByHiding();
    bool stateFromSystem(Qt::WindowStates states);
    void placeOnScreens();
    void resizeMaybe();
    void applyGeometry() override;
    bool askUnload(int mode);

    FormWidget* window_;
    QString caption_;
    QPixmap picture_;
    QColor backColor_ = QColor(0xF0, 0xF0, 0xF0);
    QPixmap icon_;
    QPixmap canvas_;
    bool loaded_ = false;
    int alpha_ = 255;
    QRegion region_;
    bool topMost_ = false;
    bool borderless_ = false;
    bool inTaskbar_ = true;
    int lastState_ = -1;
    int ownState_ = 0;   // the state the program last set
    bool hiddenMinimised_ = false;   // unmapped, standing for a minimised window
    // The window system showed the window minimised since the program last
    // asked it to minimise: only then is its normal state a restore.
    bool systemMinimised_ = false;
    QSize lastSize_;
    bool keepsOnScreens_ = false;
    QPointer<QWidget> owner_;
};

} // namespace platform
