#pragma once
// The room a caption needs, for labels whose text comes from players, the
// server or the desktop's font size: such a box grows to its text (it never
// shrinks below its design), so no line is cut and no text is made smaller.

#include "platform/Label.h"
#include "platform/TextBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace shell {

// The pixels the label needs to show text whole: its font, its alignment,
// its frame, and its wrapping at its present width.
inline QSize CaptionPixels(const platform::Label& l, const QString& text)
{
    const auto* q = qobject_cast<const QLabel*>(l.widget());
    if (!q)
        return {};
    const QRect inner = q->contentsRect();
    const QFontMetrics m(q->font());
    const int flags = int(q->alignment()) | (l.WordWrap() ? Qt::TextWordWrap : 0);
    const QRect need = m.boundingRect(QRect(0, 0, l.WordWrap() ? inner.width() : 1 << 20, 1 << 20), flags, text);
    return {need.width() + q->width() - inner.width(), need.height() + q->height() - inner.height()};
}

// The pixels a one-line text box needs to show text whole.
inline QSize TextBoxPixels(const platform::TextBox& t, const QString& text)
{
    const auto* e = qobject_cast<const QLineEdit*>(t.widget());
    if (!e)
        return {};
    const QFontMetrics m(e->font());
    const QSize least = e->minimumSizeHint();   // the widest character and the frame
    return {least.width() - m.maxWidth() + m.horizontalAdvance(text), least.height()};
}

// Grows the label to what its caption needs, unitsPerPixel being its
// container's units; its left and top stay.
inline void GrowToCaption(platform::Label& l, double unitsPerPixel)
{
    const QSize need = CaptionPixels(l, l.Caption());
    l.setWidth(std::max(l.Width(), need.width() * unitsPerPixel));
    l.setHeight(std::max(l.Height(), need.height() * unitsPerPixel));
}

// A window's framed picture made taller for more text: the rows from
// bandTop to bandBottom, where only the background is, are stretched.
inline QPixmap TallerPicture(const QPixmap& design, int height, int bandTop, int bandBottom)
{
    if (design.isNull() || height <= design.height())
        return design;
    QPixmap grown(design.width(), height);
    grown.fill(Qt::transparent);
    QPainter p(&grown);
    const int below = design.height() - bandBottom;
    p.drawPixmap(0, 0, design, 0, 0, design.width(), bandTop);
    p.drawPixmap(QRect(0, bandTop, design.width(), height - bandTop - below), design,
                 QRect(0, bandTop, design.width(), bandBottom - bandTop));
    p.drawPixmap(0, height - below, design, 0, bandBottom, design.width(), below);
    return grown;
}

} // namespace shell
