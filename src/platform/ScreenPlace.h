#pragma once
// Where a window stands when the monitors change under it: whole on one of
// them, where the start-up would put it.

#include <QList>
#include <QPoint>
#include <QRect>

namespace platform {

// The window's new top-left corner: where it is while one screen holds it
// whole; else the top-left corner of the primary screen (as at start-up),
// or of the first screen that holds it whole where the primary does not.
// No screens: where it is.
QPoint PlaceOnScreens(const QRect& window, const QList<QRect>& screens, const QRect& primary);

} // namespace platform
