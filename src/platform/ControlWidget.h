#pragma once
// Qt widgets as the controls' windows. A control's mouse and key events end
// at the control: they never travel on to the container, as a click on a
// label must not also be a click on the table under it.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <utility>

namespace platform {

template <class Base>
class Sealed : public Base {
public:
    using Base::Base;

protected:
    void mousePressEvent(QMouseEvent* e) override { Base::mousePressEvent(e); e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { Base::mouseReleaseEvent(e); e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Base::mouseDoubleClickEvent(e); e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { Base::mouseMoveEvent(e); e->accept(); }
    void keyPressEvent(QKeyEvent* e) override { Base::keyPressEvent(e); e->accept(); }
    void keyReleaseEvent(QKeyEvent* e) override { Base::keyReleaseEvent(e); e->accept(); }
};

// A plain surface that paints a picture: at its own size from the top-left
// corner, or stretched over the whole widget.
class PictureSurface : public QWidget {
public:
    using QWidget::QWidget;
    void setPicture(const QPixmap& p) { picture_ = p; update(); }
    void setStretch(bool on) { stretch_ = on; update(); }
    void setBackground(const QColor& c) { background_ = c; update(); }
    // Asked once before the first paint: a picture made on first use.
    std::function<void()> beforePaint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (beforePaint)
            std::exchange(beforePaint, nullptr)();
        QPainter p(this);
        if (background_.isValid())
            p.fillRect(rect(), background_);
        if (picture_.isNull())
            return;
        if (stretch_)
            p.drawPixmap(rect(), picture_);
        else
            p.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
    bool stretch_ = false;
    QColor background_;   // invalid: see-through
};

} // namespace platform
