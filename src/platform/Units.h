#pragma once
// Units of the window layer. Windows and controls placed on a window measure
// in twips (15 per pixel); a container whose scale is the pixel measures its
// controls in pixels. Values stay fractional and are rounded only when they
// are handed to Qt.

#include <QColor>
#include <QRect>

#include <cstdint>

namespace platform {

inline constexpr double TwipsPerPixel = 15.0;

enum class Scale { Twip, Pixel };

inline constexpr double unitsPerPixel(Scale s)
{
    return s == Scale::Twip ? TwipsPerPixel : 1.0;
}

// Whole pixels of a value in the given units, rounded to nearest.
int toPixels(double value, Scale s);

// A rectangle in container units as Qt pixels. The edges are rounded, not
// the sizes, so that controls that touch in units also touch on screen.
QRect toPixelRect(double left, double top, double width, double height, Scale s);

inline double fromPixels(double px, Scale s) { return px * unitsPerPixel(s); }

// Colours are written as &H00BBGGRR& values: blue in the high byte.
QColor colorFromBgr(uint32_t bgr);
uint32_t bgrFromColor(const QColor& c);

} // namespace platform
