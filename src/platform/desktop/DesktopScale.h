#pragma once
// How the table meets the desktop's scale. The table is a pixel design drawn
// from its pictures, so its pixels are enlarged only by a whole factor: the
// largest not above the desktop's own at which the table still fits the
// screen, so that it stays sharp and whole. Text sized in points follows the
// rest of the desktop's scale, within what the table's labels hold.
//
// Qt reads its scale from the environment when the application is built:
// MeetDesktopScale runs before that, in the program and in the tests alike.

#include "platform/desktop/Environment.h"

#include <string>

namespace platform {

// What the desktop asks for.
struct DesktopFacts {
    // The primary monitor in device pixels; 0 when unknown.
    int screenWidthPx = 0, screenHeightPx = 0;
    // The desktop's dpi for text: QT_FONT_DPI, else Xft.dpi, else 96.
    double dpi = 96;
    // The user's own factor over it: QT_SCALE_FACTOR times the primary
    // screen's QT_SCREEN_SCALE_FACTORS.
    double userFactor = 1;
};

struct DesktopScale {
    int pixelFactor = 1;   // device pixels per pixel of the program
    int fontDpi = 96;      // the dpi points are drawn at, in the program's pixels
};

// The desktop's dpi over 96 and the user's factor: how much larger the
// desktop wants everything.
double DesktopFactor(const DesktopFacts& facts);

// leastWidthPx x leastHeightPx: the smallest screen, in the program's
// pixels, that holds the table whole. An unknown screen holds it at 1 only.
DesktopScale ChooseDesktopScale(const DesktopFacts& facts, int leastWidthPx, int leastHeightPx);

// The number of the first entry of QT_SCREEN_SCALE_FACTORS ("2", "1.5;1" or
// "DP-1=2;HDMI-1=1"); 1 when there is none or it is no positive number.
double FirstScreenFactor(const std::string& factors);

// The value of Xft.dpi in an X resource string; 0 when it has none.
double XftDpi(const std::string& resources);

// Reads the facts from the environment and, when the program will draw on an
// X display (QtPlatformFor), from the X server: its Xft.dpi resource and its
// primary monitor.
DesktopFacts ReadDesktopFacts();

// Before the application exists: reads the facts, chooses, and sets Qt's
// variables to that choice. restoreEnvironment() once the application
// exists gives programs started from it (a browser) the desktop's own.
class DesktopScaleForQt {
public:
    DesktopScaleForQt(int leastWidthPx, int leastHeightPx);
    DesktopScaleForQt(const DesktopScaleForQt&) = delete;
    DesktopScaleForQt& operator=(const DesktopScaleForQt&) = delete;

    const DesktopScale& chosen() const { return chosen_; }
    bool applied() const { return applied_; }
    void restoreEnvironment();

private:
    DesktopScale chosen_;
    bool applied_ = false;
    EnvironmentChanges changes_;
};

} // namespace platform
