#pragma once
// A container control with a picture drawn from its top-left corner at the
// picture's own size. Its controls are placed in its ScaleMode (the table
// surface uses pixels).

#include "platform/Control.h"

#include <functional>

namespace platform {

class PictureSurface;

class PictureBox : public Control, public Container {
public:
    explicit PictureBox(Container& parent);
    // A box designed in the given units: controls made on it before any
    // layout already measure in them.
    PictureBox(Container& parent, Scale scale);

    QWidget* containerWidget() const override { return widget(); }

    QPixmap Picture() const;
    void setPicture(const QPixmap& p);
    // The picture is made by `load` when it is first asked for or painted,
    // so a picture that is replaced or never shown is never decoded.
    void setPictureLoader(std::function<QPixmap()> load);

    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);

    void copyDesignFrom(const Control& other) override;

protected:
    // Its own events measure in its own units.
    Scale eventScale() const override { return ScaleMode(); }

private:
    void loadPicture() const;

    PictureSurface* surface_;
    mutable QPixmap picture_;
    mutable std::function<QPixmap()> loader_;
    QColor backColor_ = QColor(0xF0, 0xF0, 0xF0);
};

} // namespace platform
