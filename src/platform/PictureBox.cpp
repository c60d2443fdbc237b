/*
 * Shows a picture on a surface widget, either given outright or made by a loader on first need.
 * Picture() and the surface's beforePaint hook both lead to loadPicture, which runs the loader
 * once and drops it. Setting a picture or a new loader replaces whatever was waiting.
 */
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

PictureBox::PictureBox(Container& parent, Scale scale) : PictureBox(parent)
{
    setScaleMode(scale);
}

QPixmap PictureBox::Picture() const
{
    loadPicture();
    return picture_;
}

void PictureBox::setPicture(const QPixmap& p)
{
    loader_ = nullptr;
    surface_->beforePaint = nullptr;
    picture_ = p;
    surface_->setPicture(p);
}

void PictureBox::setPictureLoader(std::function<QPixmap()> load)
{
    loader_ = std::move(load);
    picture_ = QPixmap();
    surface_->setPicture(picture_);
    surface_->beforePaint = [this] { loadPicture(); };
}

void PictureBox::loadPicture() const
{
    if (!loader_)
        return;
    surface_->beforePaint = nullptr;
    // Emptied before the call, so asking for the picture while load runs returns instead of
    // loading again.
    const auto load = std::exchange(loader_, nullptr);
    picture_ = load();
    surface_->setPicture(picture_);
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
        // Asking the source for its picture runs its waiting loader.
        setPicture(o->Picture());
    }
}

} // namespace platform
