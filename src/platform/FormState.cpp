// A Form's window state: minimised, normal or maximised as the program set
// it and as the window system shows it, and the minimise by hiding where the
// window system has none.
#include "Form.h"

#include "FormWidget.h"
#include "System.h"

namespace platform {

namespace {
Qt::WindowState qtState(int state)
{
    return state == 1 ? Qt::WindowMinimized : state == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
}
}

void Form::Show()
{
    EnsureLoaded();
    if (hiddenMinimised_)
        return;   // shown already, minimised
    if (!window_->isVisible() && ownState_ == 1 && !WindowSystemMinimises()) {
        minimiseByHiding();
        return;
    }
    // A hidden window has no state of the window manager's: a minimise that
    // it put on this one with its owner (and that came in after the hide)
    // would map it iconic and, with it, iconify the owner. It shows as the
    // program last set it.
    if (!window_->isVisible() && WindowState() != ownState_)
        window_->setWindowState(qtState(ownState_));
    showWindow(&QWidget::show);
}

void Form::Hide()
{
    hiddenMinimised_ = false;
    window_->hide();
}

bool Form::Visible() const
{
    return window_->isVisible() || hiddenMinimised_;
}

// Where the window system has no minimised state (a Wayland shell, an X
// window manager without one), a minimise it was asked for would be
// ignored, or reported back as normal soon after, and so read as the
// user's restore. The window is unmapped instead and counts as shown,
// minimised, until the program restores it.
void Form::minimiseByHiding()
{
    hiddenMinimised_ = true;
    window_->setWindowState(Qt::WindowNoState);
    window_->hide();
    resizeMaybe();
}

// A tiling window manager ignores a minimise and maps the window normal (or
// leaves it so): that is no restore, and no minimise of this window manager's
// will take, so the window is unmapped as where there is no minimised state.
bool Form::stateFromSystem(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized) {
        systemMinimised_ = true;
        return false;
    }
    if (ownState_ != 1 || systemMinimised_ || hiddenMinimised_ || !window_->isMinimized())
        return false;
    NoteMinimiseIgnored();
    minimiseByHiding();
    return true;
}

void Form::setVisible(bool on)
{
    if (on)
        Show();
    else
        Hide();
}

int Form::WindowState() const
{
    if (hiddenMinimised_)
        return 1;
    const Qt::WindowStates s = window_->windowState();
    if (s & Qt::WindowMinimized)
        return 1;
    if (s & Qt::WindowMaximized)
        return 2;
    return 0;
}

void Form::setWindowState(int state)
{
    ownState_ = state == 1 || state == 2 ? state : 0;
    if (ownState_ == 1 && !window_->isMinimized())
        systemMinimised_ = false;
    const Qt::WindowState s = qtState(ownState_);
    if (hiddenMinimised_) {
        if (ownState_ == 1)
            return;
        hiddenMinimised_ = false;
        showWindow(ownState_ == 2 ? &QWidget::showMaximized : &QWidget::showNormal);
        return;
    }
    if (!window_->isVisible()) {
        window_->setWindowState(s);
        return;
    }
    if (s == Qt::WindowMinimized && !WindowSystemMinimises())
        minimiseByHiding();
    else if (s == Qt::WindowMinimized)
        showWindow(&QWidget::showMinimized);
    else if (s == Qt::WindowMaximized)
        showWindow(&QWidget::showMaximized);
    else
        showWindow(&QWidget::showNormal);
}

void Form::resizeMaybe()
{
    if (!window_->isVisible() && !hiddenMinimised_)
        return;
    const int state = WindowState();
    const QSize size = window_->size();
    if (state == lastState_ && size == lastSize_)
        return;
    lastState_ = state;
    lastSize_ = size;
    if (Resize) {
        auto h = Resize;
        const InUse::Scope scope(inUse());
        RunEvent(eventGate(), "Form.Resize", h);
    }
}

} // namespace platform
