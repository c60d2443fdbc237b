// Painting: the part of the control in view, in bands of rows, straight
// into the picture it shows where it can.
#include "anigif/AniGifControl.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace anigif {

QRect AniGifControl::visibleArea(QSize size) const
{
    QRect area(QPoint(0, 0), size);
    const QWidget* w = this;
    QPoint at(0, 0);   // w's top-left on the control
    for (; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        at -= w->pos();
        area &= QRect(at, w->parentWidget()->size());
    }
    return area.isValid() ? area : QRect();
}

int64_t AniGifControl::SurfaceBytes(int32_t gifWidth, int32_t gifHeight) const
{
    // No fit makes the control larger than this.
    const QRect area = visibleArea(QSize(std::max(width(), gifWidth), std::max(height(), gifHeight)));
    return ShownPaintingBytes(area.width(), area.height());
}

QRect AniGifControl::paintFrame(QPainter* painter, const QRect& damage)
{
    // Only the part in view is painted, so no surface outgrows the screen
    // whatever size the control takes, and it is painted in bands of rows,
    // so no size asks for more than a band's surfaces. The picture is kept
    // across frames while it fits the budget; a larger one goes straight to
    // the screen band by band. A band that drew on the surface leaves it to
    // be cleared.
    const QRect area = visibleArea(size());
    const bool keep = area.width() > 0 && area.height() > 0 && PaintingBytes(area.width(), area.height()) <= kKeptPictureBytes;
    // A repaint of part of a picture kept at this place composes that part
    // alone; the rest of the picture is what the screen shows there.
    QRect part = area;
    if (keep && shownArea_ == area && shown_.size() == area.size() && damage.isValid())
        part = damage & area;
    shownArea_ = area;
    if (!keep)
        shown_ = QImage();
    else if (shown_.size() != area.size())
        shown_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    const int32_t w = part.width(), h = part.height();
    const QPoint at = part.topLeft() - area.topLeft();   // in the kept picture
    const int32_t rows = PaintingBandRows(w, h);
    for (int32_t top = 0; top < h && w > 0; top += rows) {
        const int32_t bh = std::min(rows, h - top);
        if (!surface_ || surface_->width() != w || surface_->height() != bh) {
            surface_ = std::make_unique<Surface>(w, bh);
            surfaceDirty_ = false;
        } else if (surfaceDirty_) {
            surface_->clear();
            surfaceDirty_ = false;
        }
        Surface& s = *surface_;
        QImage band = keep && !shown_.isNull()
                          ? QImage(shown_.scanLine(at.y() + top) + 4 * size_t(at.x()), w, bh, shown_.bytesPerLine(),
                                   QImage::Format_ARGB32_Premultiplied)
                          : QImage(w, bh, QImage::Format_ARGB32_Premultiplied);
        if (band.isNull() || !s.valid())
            break;
        // Straight into the picture when nothing is drawn over the frame.
        ArgbOut direct{reinterpret_cast<uint32_t*>(band.bits()), size_t(band.bytesPerLine() / 4), w, bh};
        Dc dc = s.dc();
        dc.originX = part.x();
        dc.originY = part.y() + top;
        if (userMode_)
            dc.direct = &direct;
        engine_.PaintFrame(engine_.CurrentFrame, dc);
        if (!direct.done)
            surfaceDirty_ = true;
        if (!userMode_)
            dc.each([&](Bitmap& b) {
                DottedRectangle(b, Box{-part.x(), -(part.y() + top), width(), height()}, 0x646464);
            });
        if (!direct.done)
            s.argb(reinterpret_cast<uint32_t*>(band.bits()), size_t(band.bytesPerLine() / 4));
        if (!keep && painter)
            painter->drawImage(part.topLeft() + QPoint(0, top), band);
    }
    engine_.AfterPaint();
    return part;
}

void AniGifControl::paintEvent(QPaintEvent* e)
{
    // Every repaint runs the paint step, asked for or not: the last-frame
    // rule reports at each one, and a control that cleared itself shows
    // nothing from then on.
    QPainter p(this);
    p.setClipRegion(e->region());
    const QRect part = paintFrame(&p, e->rect());
    if (shown_.isNull() || shown_.size() != shownArea_.size())
        return;
    p.drawImage(part.topLeft(), shown_, part.translated(-shownArea_.topLeft()));
}

} // namespace anigif
