/*
 * Keeps the control's picture and stretch flag in step with the surface that draws them, and
 * refits an unstretched control when either is set.
 */
#include "Image.h"

#include "ControlWidget.h"
#include "Layering.h"

namespace platform {

Image::Image(Container& parent)
    : Control(&parent, new Sealed<PictureSurface>()),
      surface_(static_cast<PictureSurface*>(widget()))
{
    listenOn(surface_, nullptr);
    makeWindowless(surface_);
}

void Image::fitToPicture()
{
    // Device pixels become logical ones: a 200x100 pixmap at ratio 2 gives 100x50.
    if (!stretch_ && !picture_.isNull())
        setSizeFromPixels(picture_.size() / picture_.devicePixelRatio());
}

void Image::setPicture(const QPixmap& p)
{
    picture_ = p;
    surface_->setPicture(p);
    fitToPicture();
}

void Image::setStretch(bool on)
{
    stretch_ = on;
    surface_->setStretch(on);
    fitToPicture();
}

void Image::copyDesignFrom(const Control& other)
{
    Control::copyDesignFrom(other);
    if (auto* o = dynamic_cast<const Image*>(&other)) {
        // Bypasses the setters, so fitToPicture does not resize the control here.
        stretch_ = o->stretch_;
        surface_->setStretch(stretch_);
        picture_ = o->picture_;
        surface_->setPicture(picture_);
    }
}

} // namespace platform
