#pragma once
// The window of a Form (Form.cpp, FormState.cpp): it paints the form's
// background and canvas and passes the window system's events on.

#include "ControlWidget.h"
#include "Form.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QWindow>

#include <memory>

namespace platform {

class FormWidget : public Sealed<QWidget> {
public:
    explicit FormWidget(Form& f) : form_(&f), alive_(std::make_shared<bool>(true)) {}
    Form* form_;
    std::shared_ptr<bool> alive_;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!form_)
            return;
        QPainter p(this);
        p.fillRect(rect(), form_->backColor_);
        if (!form_->picture_.isNull())
            p.drawPixmap(0, 0, form_->picture_);
        if (!form_->canvas_.isNull())
            p.drawPixmap(0, 0, form_->canvas_);
    }
    // Nothing of a minimised window is seen, so it paints (and decodes the
    // pictures it shows) only once restored; a grab still renders it.
    void paintOnlyWhenRestored()
    {
        const bool on = !isMinimized();
        if (updatesEnabled() != on)
            setUpdatesEnabled(on);
    }
    void closeEvent(QCloseEvent* e) override
    {
        bool close = true;
        if (form_) {
            // The window system asks: an event of its own.
            const EventGate gate = form_->eventGate();
            close = false;
            const InUse::Scope inUse(form_->inUse());
            RunEvent(gate, "Form.QueryUnload", [&] { close = form_->askUnload(0); });
            if (!gate.isOpen())
                close = true;   // the program ended inside: nothing holds the window
        }
        if (close)
            e->accept();
        else
            e->ignore();
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() != QEvent::WindowStateChange)
            return;
        paintOnlyWhenRestored();
        if (form_) {
            // Where a window manager put the window while it was minimised
            // (placed it at its first restore) counts from now on.
            form_->movedBySystem();
            if (form_)
                form_->resizeMaybe();
        }
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (form_)
            form_->resizeMaybe();
    }
    void moveEvent(QMoveEvent* e) override
    {
        QWidget::moveEvent(e);
        if (form_)
            form_->movedBySystem();
    }
    // On the form's native window: the states the window system reports,
    // before the widget hears of them.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (form_ && o == windowHandle() && e->type() == QEvent::WindowStateChange && e->spontaneous())
            return form_->stateFromSystem(windowHandle()->windowStates());
        return Sealed<QWidget>::eventFilter(o, e);
    }
    void showEvent(QShowEvent* e) override
    {
        paintOnlyWhenRestored();
        QWidget::showEvent(e);
        if (form_) {
            form_->movedBySystem();
            if (form_)
                form_->resizeMaybe();
        }
    }
};

} // namespace platform
