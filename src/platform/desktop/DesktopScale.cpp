#include "DesktopScale.h"

#include "QtPlatform.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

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
// what the session's type suggests. Of a list ("wayland;xcb") Qt takes the
// first it can start, which is known only once it has.
enum class Target { X, Offscreen, List, Other };

Target targetOf(const std::string& platform)
{
    if (platform.find(';') != std::string::npos)
        return Target::List;
    if (startsWith(platform, "offscreen"))
        return Target::Offscreen;
    if (startsWith(platform, "xcb"))
        return env("DISPLAY").empty() ? Target::Other : Target::X;
    return Target::Other;
}

Target target()
{
    return targetOf(QtPlatformFor(env("QT_QPA_PLATFORM"), env("DISPLAY")));
}

struct XFacts {
    int width = 0, height = 0;
    double dpi = 0;
    std::string name;   // the primary monitor's, which Qt names its screen by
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
                const auto nameCookie = xcb_get_atom_name(c.get(), pick->name);
                if (auto* n = xcb_get_atom_name_reply(c.get(), nameCookie, nullptr)) {
                    out.name.assign(xcb_get_atom_name_name(n), size_t(xcb_get_atom_name_name_length(n)));
                    std::free(n);
                }
            }
            std::free(m);
        }
    }
    return out;
}

DesktopFacts readFacts(Target t);

} // namespace

double DesktopFactor(const DesktopFacts& facts)
{
    const double dpi = facts.dpi > 0 ? facts.dpi : BaseDpi;
    const double user = facts.userFactor > 0 ? facts.userFactor : 1;
    // Qt does not take a screen's factor below 1.
    const double screen = facts.screenFactor > 0 ? std::max(1.0, facts.screenFactor) : dpi / BaseDpi;
    return screen * user;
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

double PrimaryScreenFactor(const std::string& factors, const std::string& screenName)
{
    double factor = 0;
    int place = 0;   // among the entries Qt keeps
    size_t at = 0;
    while (at <= factors.size()) {
        size_t end = factors.find(';', at);
        if (end == std::string::npos)
            end = factors.size();
        const std::string entry = factors.substr(at, end - at);
        at = end + 1;
        const size_t eq = entry.rfind('=');
        const double v = positive(eq == std::string::npos ? entry : entry.substr(eq + 1));
        if (v <= 0)
            continue;
        const bool primary = eq == std::string::npos ? place == 0
                                                     : !screenName.empty() && entry.substr(0, eq) == screenName;
        if (primary)
            factor = v;
        ++place;
    }
    return factor;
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
    return readFacts(target());
}

namespace {
DesktopFacts readFacts(Target t)
{
    DesktopFacts f;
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
    f.userFactor = user > 0 ? user : 1;
    f.screenFactor = PrimaryScreenFactor(env("QT_SCREEN_SCALE_FACTORS"), x.name);
    return f;
}
} // namespace

// Set for a program started again on X (restartOnX): the desktop's list.
constexpr const char* ListedPlatformVar = "TC_LISTED_QPA_PLATFORM";

DesktopScaleForQt::DesktopScaleForQt(int leastWidthPx, int leastHeightPx)
    : leastWidthPx_(leastWidthPx), leastHeightPx_(leastHeightPx)
{
    if (const std::string listed = env(ListedPlatformVar); !listed.empty()) {
        // The desktop's own is the list, given back with the rest.
        unsetenv(ListedPlatformVar);
        const std::string now = env("QT_QPA_PLATFORM");
        setenv("QT_QPA_PLATFORM", listed.c_str(), 1);
        changes_.set("QT_QPA_PLATFORM", now);
    }
    // Elsewhere (a platform the player named, Wayland) the compositor's
    // scale stands as Qt takes it.
    const Target t = target();
    listed_ = t == Target::List;
    if (t == Target::Other || listed_)
        return;
    apply(int(t));
}

void DesktopScaleForQt::apply(int t)
{
    chosen_ = ChooseDesktopScale(readFacts(Target(t)), leastWidthPx_, leastHeightPx_);
    // The desktop's own factor off; the whole factor and the text's dpi in
    // its place.
    changes_.set("QT_ENABLE_HIGHDPI_SCALING", "0");
    changes_.set("QT_SCALE_FACTOR", std::to_string(chosen_.pixelFactor));
    changes_.set("QT_FONT_DPI", std::to_string(chosen_.fontDpi));
    changes_.unset("QT_SCREEN_SCALE_FACTORS");
    applied_ = true;
}

bool DesktopScaleForQt::tookXFromList(const std::string& platformName) const
{
    return listed_ && !applied_ && targetOf(platformName) == Target::X;
}

void DesktopScaleForQt::restartOnX(const std::vector<std::string>& arguments) const
{
    const std::string listed = env("QT_QPA_PLATFORM");
    setenv(ListedPlatformVar, listed.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The same process: the hall still has its client.
    execv("/proc/self/exe", argv.data());
    unsetenv(ListedPlatformVar);
    setenv("QT_QPA_PLATFORM", listed.c_str(), 1);
}

void DesktopScaleForQt::restoreEnvironment()
{
    changes_.restore();
}

} // namespace platform
