#pragma once
// An animated picture control laid on the table picture: the control's own
// widget, with its place kept in the table's units (pixels, fractional) and
// rounded only when handed to Qt, like every other control on the table.

#include "platform/Clock.h"
#include "platform/Control.h"
#include "platform/Layering.h"
#include "platform/Units.h"

#include <memory>

namespace table {

template <class T>
class AniBox {
public:
    AniBox(platform::Clock& clock, platform::Container& on)
        : w_(std::make_unique<T>(clock, on.containerWidget()))
    {
        w_->setUserMode(true);
        w_->setContainerUnitsPerPixel(1.0f);
        w_->hide();
        // Drawn on the container's surface, like an image.
        platform::makeWindowless(w_.get());
    }

    T& operator*() { return *w_; }
    T* operator->() { return w_.get(); }
    const T* operator->() const { return w_.get(); }

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void setLeft(double v) { left_ = v; apply(); }
    void setTop(double v) { top_ = v; apply(); }
    void Move(double l, double t) { left_ = l; top_ = t; apply(); }
    void Move(double l, double t, double w, double h)
    {
        left_ = l;
        top_ = t;
        width_ = w;
        height_ = h;
        apply();
    }
    void setSize(double w, double h) { width_ = w; height_ = h; apply(); }

    bool Visible() const { return visible_; }
    void setVisible(bool on)
    {
        visible_ = on;
        w_->setVisible(on);
    }
    void ZOrder(int position = 0) { platform::orderAmongKind(w_.get(), position); }
    // Discards the animation (AnimatedGIF set to nothing).
    void clearAnimation() { w_->setAnimatedGIF(nullptr); }

private:
    void apply() { w_->setGeometry(platform::toPixelRect(left_, top_, width_, height_, platform::Scale::Pixel)); }

    std::unique_ptr<T> w_;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
};

} // namespace table
