/*
 * Rounds container units to whole Qt pixels, and converts colours between packed BGR numbers and
 * QColor.
 */
#include "Units.h"

#include <algorithm>
#include <cmath>

namespace platform {

int toPixels(double value, Scale s)
{
    const double px = std::round(value / unitsPerPixel(s));
    // Qt geometry is int; anything beyond is a layout fault, not a position.
    return static_cast<int>(std::clamp(px, -1.0e7, 1.0e7));
}

QRect toPixelRect(double left, double top, double width, double height, Scale s)
{
    const int x = toPixels(left, s);
    const int y = toPixels(top, s);
    // Left 20 and width 20 twips give edges 1 and 3, so 2 pixels, though 20 twips alone round to
    // 1.
    const int r = toPixels(left + std::max(0.0, width), s);
    const int b = toPixels(top + std::max(0.0, height), s);
    return QRect(x, y, std::max(0, r - x), std::max(0, b - y));
}

QColor colorFromBgr(uint32_t bgr)
{
    // The top byte is dropped: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

uint32_t bgrFromColor(const QColor& c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

} // namespace platform
