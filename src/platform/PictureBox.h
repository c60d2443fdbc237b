#pragma once
// A container control with a picture drawn from its top-left corner at the
// picture's own size. Its controls are placed in its ScaleMode (the table
// surface uses pixels).

#include "platform/Control.h"

namespace platform {

class PictureSurface;

class PictureBox : public Control, public Container {
public:
    explicit PictureBox(Container& parent);

    QWidget* containerWidget() const override { return widget(); }

    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& p);

    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);

    void copyDesignFrom(const Control& other) override;

protected:
    // Its own events measure in its own units.
    Scale eventScale() const override { return ScaleMode(); }

private:
    PictureSurface* surface_;
    QPixmap picture_;
    QColor backColor_ = QColor(0xF0, 0xF0, 0xF0);
};

} // namespace platform
