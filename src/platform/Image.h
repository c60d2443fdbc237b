#pragma once
// A picture on a container. Unstretched it shows the picture at the
// picture's own size and takes that size; stretched it fills its rectangle.

#include "platform/Control.h"

namespace platform {

class PictureSurface;

class Image : public Control {
public:
    explicit Image(Container& parent);

    // A null pixmap is no picture. Clearing keeps the control's size.
    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& p);

    bool Stretch() const { return stretch_; }
    void setStretch(bool on);

    void copyDesignFrom(const Control& other) override;

private:
    void fitToPicture();
    PictureSurface* surface_;
    QPixmap picture_;
    bool stretch_ = false;
};

} // namespace platform
