#include "DesktopScale.h"

#include "QtPlatform.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

constexpr double BaseDpi = 96;
// The table's labels are made to hold text at 120 dpi (1.25 times the
// design) over unscaled pixels; larger text would be cut in them.
constexpr double MostTextOverPixels = 1.25;

std::string env(const char* name) { return EnvValue(name); }

// A positive finite number filling the whole text, else 0.
double positive(const std::string& text)
{
    if (text.empty())
        return 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r'))
        ++end;
    return end && *end == '\0' && std::isfinite(v) && v > 0 ? v : 0;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// What Qt will draw on: the platform the programs choose (QtPlatform.h), not
// what the session's type suggests.
enum class Target { X, Offscreen, Other };

Target target()
{
    const std::string display = env("DISPLAY");
    const std::string platform = QtPlatformFor(env("QT_QPA_PLATFORM"), display);
    if (startsWith(platform, "offscreen"))
        return Target::Offscreen;
    if (startsWith(platform, "xcb"))
        return display.empty() ? Target::Other : Target::X;
    return Target::Other;
}

struct XFacts {
    int width = 0, height = 0;
    double dpi = 0;
};

// One connection; the resources on the screen's root (where Qt reads
// Xft.dpi) and its monitors, asked for together.
XFacts readX()
{
    XFacts out;
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c(xcb_connect(nullptr, &screenNumber),
                                                                      xcb_disconnect);
    if (!c || xcb_connection_has_error(c.get()))
        return out;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return out;
    const xcb_screen_t* screen = it.data;
    out.width = screen->width_in_pixels;
    out.height = screen->height_in_pixels;

    // Up to 1 MiB of resources, in 4-byte units.
    const auto resourcesCookie = xcb_get_property(c.get(), 0, screen->root, XCB_ATOM_RESOURCE_MANAGER,
                                                  XCB_ATOM_STRING, 0, 1 << 18);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c.get(), &xcb_randr_id);
    const bool haveRandr = randr && randr->present;
    xcb_randr_query_version_cookie_t versionCookie{};
    xcb_randr_get_monitors_cookie_t monitorsCookie{};
    if (haveRandr) {
        versionCookie = xcb_randr_query_version(c.get(), 1, 5);
        monitorsCookie = xcb_randr_get_monitors(c.get(), screen->root, 1);
    }

    if (xcb_get_property_reply_t* r = xcb_get_property_reply(c.get(), resourcesCookie, nullptr)) {
        const int len = xcb_get_property_value_length(r);
        if (len > 0)
            out.dpi = XftDpi(std::string(static_cast<const char*>(xcb_get_property_value(r)), size_t(len)));
        std::free(r);
    }
    if (haveRandr) {
        bool monitors = false;
        if (auto* v = xcb_randr_query_version_reply(c.get(), versionCookie, nullptr)) {
            monitors = v->major_version > 1 || (v->major_version == 1 && v->minor_version >= 5);
            std::free(v);
        }
        if (auto* m = xcb_randr_get_monitors_reply(c.get(), monitorsCookie, nullptr)) {
            // The primary monitor, else the first: Qt's primary screen.
            const xcb_randr_monitor_info_t* pick = nullptr;
            for (auto mi = xcb_randr_get_monitors_monitors_iterator(m); mi.rem; xcb_randr_monitor_info_next(&mi)) {
                if (!pick || (mi.data->primary && !pick->primary))
                    pick = mi.data;
            }
            if (monitors && pick && pick->width > 0 && pick->height > 0) {
                out.width = pick->width;
                out.height = pick->height;
            }
            std::free(m);
        }
    }
    return out;
}

} // namespace

double DesktopFactor(const DesktopFacts& facts)
{
    const double dpi = facts.dpi > 0 ? facts.dpi : BaseDpi;
    const double user = facts.userFactor > 0 ? facts.userFactor : 1;
    return dpi / BaseDpi * user;
}

DesktopScale ChooseDesktopScale(const DesktopFacts& facts, int leastWidthPx, int leastHeightPx)
{
    const double desktop = DesktopFactor(facts);
    DesktopScale s;
    // The largest whole factor not above the desktop's (a hair of slack for
    // products like 1.25 x 1.6) at which the screen still holds the table.
    s.pixelFactor = std::max(1, static_cast<int>(std::floor(desktop + 1e-9)));
    const bool known = facts.screenWidthPx > 0 && facts.screenHeightPx > 0;
    while (s.pixelFactor > 1 && (!known || facts.screenWidthPx / s.pixelFactor < leastWidthPx ||
                                 facts.screenHeightPx / s.pixelFactor < leastHeightPx))
        --s.pixelFactor;
    // Text takes what the whole factor left of the desktop's scale, as Qt
    // does for a rounded factor (120 dpi: pixels 1, text 1.25), but no more
    // than the labels hold: a 192-dpi desktop whose screen keeps the pixels
    // at 1 gets text 1.25 times, not twice, as large in boxes that did not
    // grow.
    const double text = std::min(desktop / s.pixelFactor, MostTextOverPixels);
    s.fontDpi = std::max(1, static_cast<int>(std::lround(BaseDpi * text)));
    return s;
}

double FirstScreenFactor(const std::string& factors)
{
    std::string first = factors.substr(0, factors.find_first_of(";,"));
    if (const auto eq = first.find('='); eq != std::string::npos)
        first = first.substr(eq + 1);
    const double v = positive(first);
    return v > 0 ? v : 1;
}

double XftDpi(const std::string& resources)
{
    // Lines "name:\tvalue"; the last one of a name wins, as in the resource
    // database.
    double dpi = 0;
    size_t at = 0;
    while (at < resources.size()) {
        size_t end = resources.find('\n', at);
        if (end == std::string::npos)
            end = resources.size();
        std::string line = resources.substr(at, end - at);
        at = end + 1;
        if (!startsWith(line, "Xft.dpi"))
            continue;
        size_t k = 7;
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t'))
            ++k;
        if (k >= line.size() || line[k] != ':')
            continue;
        const double v = positive(line.substr(k + 1));
        if (v > 0)
            dpi = v;
    }
    return dpi;
}

DesktopFacts ReadDesktopFacts()
{
    DesktopFacts f;
    const Target t = target();
    XFacts x;
    if (t == Target::X)
        x = readX();
    f.screenWidthPx = x.width;
    f.screenHeightPx = x.height;
    if (const double forced = positive(env("QT_FONT_DPI")); forced > 0)
        f.dpi = forced;
    else if (x.dpi > 0)
        f.dpi = x.dpi;
    const double user = positive(env("QT_SCALE_FACTOR"));
    f.userFactor = (user > 0 ? user : 1) * FirstScreenFactor(env("QT_SCREEN_SCALE_FACTORS"));
    return f;
}

DesktopScaleForQt::DesktopScaleForQt(int leastWidthPx, int leastHeightPx)
{
    // Elsewhere (a platform the player named, Wayland) the compositor's
    // scale stands as Qt takes it.
    if (target() == Target::Other)
        return;
    chosen_ = ChooseDesktopScale(ReadDesktopFacts(), leastWidthPx, leastHeightPx);
    // The desktop's own factor off; the whole factor and the text's dpi in
    // its place.
    changes_.set("QT_ENABLE_HIGHDPI_SCALING", "0");
    changes_.set("QT_SCALE_FACTOR", std::to_string(chosen_.pixelFactor));
    changes_.set("QT_FONT_DPI", std::to_string(chosen_.fontDpi));
    changes_.unset("QT_SCREEN_SCALE_FACTORS");
    applied_ = true;
}

void DesktopScaleForQt::restoreEnvironment()
{
    changes_.restore();
}

} // namespace platform
