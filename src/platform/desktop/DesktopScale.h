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
#include <vector>

namespace platform {

// What the desktop asks for.
struct DesktopFacts {
    // The primary monitor in device pixels; 0 when unknown.
    int screenWidthPx = 0, screenHeightPx = 0;
    // The desktop's dpi for text: QT_FONT_DPI, else Xft.dpi, else 96.
    double dpi = 96;
    // The user's own factor over the desktop's: QT_SCALE_FACTOR.
    double userFactor = 1;
    // The primary screen's factor in QT_SCREEN_SCALE_FACTORS; 0 when it
    // names none. Where it is set Qt takes it in place of dpi / 96, for the
    // pixels and the text alike: a desktop that states its scale in both
    // (Xft.dpi 144 and 1.5) means 1.5, not 2.25.
    double screenFactor = 0;
};

struct DesktopScale {
    int pixelFactor = 1;   // device pixels per pixel of the program
    int fontDpi = 96;      // the dpi points are drawn at, in the program's pixels
};

// The screen's factor (else the desktop's dpi over 96) times the user's:
// how much larger the desktop wants everything.
double DesktopFactor(const DesktopFacts& facts);

// leastWidthPx x leastHeightPx: the smallest screen, in the program's
// pixels, that holds the table whole. An unknown screen holds it at 1 only.
DesktopScale ChooseDesktopScale(const DesktopFacts& facts, int leastWidthPx, int leastHeightPx);

// The factor QT_SCREEN_SCALE_FACTORS gives the primary screen, named
// screenName, as Qt reads it: entries split at ';', each "NAME=F" for the
// screen of that name or a bare "F" for the screen at its place among the
// entries (the primary is Qt's first); entries whose F is no positive number
// are dropped; the last that applies stands. 0 when none applies.
double PrimaryScreenFactor(const std::string& factors, const std::string& screenName);

// The value of Xft.dpi in an X resource string; 0 when it has none.
double XftDpi(const std::string& resources);

// Reads the facts from the environment and, when the program will draw on an
// X display (QtPlatformFor), from the X server: its Xft.dpi resource and its
// primary monitor with the name Qt gives that screen.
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
    // Once the application exists: whether QT_QPA_PLATFORM named a list and
    // Qt took X from it, unfitted. Qt reads some of its variables only once a
    // process, so the caller ends its application and calls restartOnX.
    bool tookXFromList(const std::string& platformName) const;
    // Starts the program again in this process, on X alone, where the fit is
    // made before Qt starts; the desktop's list is what restoreEnvironment()
    // gives back there. Returns only when that failed.
    void restartOnX(const std::vector<std::string>& arguments) const;
    void restoreEnvironment();

private:
    void apply(int target);

    int leastWidthPx_, leastHeightPx_;
    DesktopScale chosen_;
    bool applied_ = false;
    bool listed_ = false;
    EnvironmentChanges changes_;
};

} // namespace platform
