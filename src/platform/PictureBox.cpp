#include "PictureBox.h"

#include "ControlWidget.h"

namespace platform {

PictureBox::PictureBox(Container& parent)
    : Control(&parent, new Sealed<PictureSurface>()),
      surface_(static_cast<PictureSurface*>(widget()))
{
    surface_->setFocusPolicy(Qt::StrongFocus);
    surface_->setBackground(backColor_);
    listenOn(surface_, surface_);
}

void PictureBox::setPicture(const QPixmap& p)
{
    picture_ = p;
    surface_->setPicture(p);
}

void PictureBox::setBackColor(const QColor& c)
{
    backColor_ = c;
    surface_->setBackground(c);
}

void PictureBox::copyDesignFrom(const Control& other)
{
    Control::copyDesignFrom(other);
    if (auto* o = dynamic_cast<const PictureBox*>(&other)) {
        setScaleMode(o->ScaleMode());
        setBackColor(o->backColor_);
        setPicture(o->picture_);
    }
}

} // namespace platform
