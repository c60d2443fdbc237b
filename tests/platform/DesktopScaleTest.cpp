// How the client meets the desktop's scale: a whole pixel factor that keeps
// the table on the screen, text in points taking the rest within what the
// labels hold, and Qt's variables set to that before the application and
// given back after it. And the platform both programs draw on: the X
// display wherever one exists, unless the player named a platform; where
// none is, one line that says what is missing.
#include "platform/desktop/DesktopScale.h"
#include "platform/desktop/QtPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int LeastW = 800, LeastH = 600;   // the small table

struct Expect {
    int factor, fontDpi;
};

// Sets variables for one test and puts back what was there.
class EnvSet {
public:
    ~EnvSet()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::optional<std::string> envOf(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

} // namespace

TEST(DesktopScale, WholeFactorThatKeepsTheTableOnTheScreen)
{
    // Per screen, at a desktop of 96, 120, 144 and 192 dpi. 120 and 144 keep
    // the pixels (no fractional scale) and draw text at 120 dpi; 192 doubles
    // the pixels only where the doubled table fits, else text is kept at 120.
    struct Row {
        int w, h;
        Expect at[4];
    };
    const Row rows[] = {
        {800, 600, {{1, 96}, {1, 120}, {1, 120}, {1, 120}}},
        {1024, 768, {{1, 96}, {1, 120}, {1, 120}, {1, 120}}},
        {1280, 720, {{1, 96}, {1, 120}, {1, 120}, {1, 120}}},
        {1280, 1024, {{1, 96}, {1, 120}, {1, 120}, {1, 120}}},
        {1366, 768, {{1, 96}, {1, 120}, {1, 120}, {1, 120}}},
        {1920, 1080, {{1, 96}, {1, 120}, {1, 120}, {1, 120}}},
        {2560, 1440, {{1, 96}, {1, 120}, {1, 120}, {2, 96}}},
        // The doubled small table exactly, and a pixel short of it.
        {1600, 1200, {{1, 96}, {1, 120}, {1, 120}, {2, 96}}},
        {1599, 1200, {{1, 96}, {1, 120}, {1, 120}, {1, 120}}},
        {1600, 1199, {{1, 96}, {1, 120}, {1, 120}, {1, 120}}},
        {3840, 2160, {{1, 96}, {1, 120}, {1, 120}, {2, 96}}},
    };
    const double dpis[4] = {96, 120, 144, 192};
    for (const Row& r : rows) {
        for (int k = 0; k < 4; ++k) {
            // The desktop's dpi, and the same scale as the user's QT_SCALE_FACTOR.
            for (const DesktopFacts& f : {DesktopFacts{r.w, r.h, dpis[k], 1}, DesktopFacts{r.w, r.h, 96, dpis[k] / 96}}) {
                const DesktopScale s = ChooseDesktopScale(f, LeastW, LeastH);
                EXPECT_EQ(s.pixelFactor, r.at[k].factor) << r.w << "x" << r.h << " at " << f.dpi << " dpi x" << f.userFactor;
                EXPECT_EQ(s.fontDpi, r.at[k].fontDpi) << r.w << "x" << r.h << " at " << f.dpi << " dpi x" << f.userFactor;
                EXPECT_GE(r.w / s.pixelFactor, s.pixelFactor > 1 ? LeastW : 0);
                EXPECT_GE(r.h / s.pixelFactor, s.pixelFactor > 1 ? LeastH : 0);
            }
        }
    }
}

TEST(DesktopScale, LargerAndMixedScales)
{
    struct Case {
        DesktopFacts facts;
        Expect want;
    };
    const Case cases[] = {
        {{3840, 2160, 288, 1}, {3, 96}},     // 1280 x 720 at 3
        {{2400, 1800, 288, 1}, {3, 96}},     // the small table exactly at 3
        {{2560, 1440, 288, 1}, {2, 120}},    // 3 would leave 853 x 480: 2, text capped
        {{3840, 2160, 240, 1}, {2, 120}},    // 2.5: 2, text 1.25
        {{2560, 1440, 120, 2}, {2, 120}},    // Xft.dpi and the user's factor multiply
        // A desktop that states its scale twice, in Xft.dpi and in the
        // screen's factor, means it once: the screen's factor stands.
        {{2560, 1440, 144, 1, 1.5}, {1, 120}},
        {{3840, 2160, 144, 1, 1.5}, {1, 120}},
        {{3840, 2160, 192, 1, 2}, {2, 96}},
        {{2560, 1440, 192, 1, 1}, {1, 96}},     // the screen's 1 over Xft.dpi's 2
        {{1920, 1080, 96, 1, 0.5}, {1, 96}},    // Qt takes no screen factor below 1
        {{3840, 2160, 96, 1.25, 1.6}, {2, 96}}, // the user's factor times the screen's
        {{2560, 1440, 96, 1.99}, {1, 120}},  // just under 2 stays at 1
        {{1280, 1024, 72, 1}, {1, 72}},      // a smaller desktop scale shrinks text
        {{0, 0, 192, 1}, {1, 120}},          // an unknown screen holds the table at 1 only
        {{2560, 1440, 0, 0}, {1, 96}},       // nothing known: the design
    };
    for (const Case& c : cases) {
        const DesktopScale s = ChooseDesktopScale(c.facts, LeastW, LeastH);
        EXPECT_EQ(s.pixelFactor, c.want.factor) << c.facts.screenWidthPx << " " << c.facts.dpi << " x" << c.facts.userFactor;
        EXPECT_EQ(s.fontDpi, c.want.fontDpi) << c.facts.screenWidthPx << " " << c.facts.dpi << " x" << c.facts.userFactor;
    }
}

TEST(DesktopScale, XftDpiFromTheResources)
{
    struct Case {
        const char* resources;
        double dpi;
    };
    const Case cases[] = {
        {"Xft.dpi:\t120\n", 120},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi: 96.5", 96.5},
        {"Xft.dpi :  192 \r\n", 192},
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},   // the last one stands
        {"Xft.dpiX:\t120\n", 0},
        {"*dpi:\t120\n", 0},
        {"Xft.dpi:\tlarge\n", 0},
        {"Xft.dpi:\t0\n", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(XftDpi(c.resources), c.dpi) << c.resources;
}

TEST(DesktopScale, PrimaryScreenFactorAsQtReadsIt)
{
    struct Case {
        const char *text, *name;
        double factor;
    };
    const Case cases[] = {
        {"2", "screen", 2},
        {"1.5;1", "DP-1", 1.5},
        {"screen=1.5;", "screen", 1.5},        // as a desktop at 150 % states it
        {"DP-1=1;HDMI-1=2", "HDMI-1", 2},
        {"DP-1=2;HDMI-1=1", "HDMI-1", 1},      // the name, not the first entry
        {"DP-1=2", "HDMI-1", 0},               // another screen's factor only
        {"DP-1=2", "", 0},                     // a screen whose name is unknown
        {"HDMI-1=2;1.5", "DP-1", 0},           // a bare entry counts at its place: the second screen
        {"big;1.5", "DP-1", 1.5},              // a dropped entry takes no place
        {"1.5;screen=2", "screen", 2},         // the last that applies stands
        {"a=b=1.25", "a=b", 1.25},             // the name ends at the last '='
        {"1.25,2", "screen", 0},               // ';' alone separates
        {"", "screen", 0},
        {"0", "screen", 0},
        {"-2", "screen", 0},
        {"screen=", "screen", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PrimaryScreenFactor(c.text, c.name), c.factor) << c.text << " for " << c.name;
}

TEST(DesktopScale, SetsQtsVariablesAndGivesThemBack)
{
    EnvSet env;
    env.set("QT_QPA_PLATFORM", "offscreen");
    env.set("QT_FONT_DPI", "144");
    env.set("QT_SCALE_FACTOR", "1.25");
    env.set("QT_SCREEN_SCALE_FACTORS", "2");
    env.set("QT_ENABLE_HIGHDPI_SCALING", nullptr);
    {
        DesktopScaleForQt scale(LeastW, LeastH);
        ASSERT_TRUE(scale.applied());
        // The screen's 2 in place of 144 dpi, times 1.25, on a screen the
        // offscreen platform does not tell.
        EXPECT_EQ(scale.chosen().pixelFactor, 1);
        EXPECT_EQ(scale.chosen().fontDpi, 120);
        EXPECT_EQ(envOf("QT_ENABLE_HIGHDPI_SCALING"), "0");
        EXPECT_EQ(envOf("QT_SCALE_FACTOR"), "1");
        EXPECT_EQ(envOf("QT_FONT_DPI"), "120");
        EXPECT_EQ(envOf("QT_SCREEN_SCALE_FACTORS"), std::nullopt);
        scale.restoreEnvironment();
        EXPECT_EQ(envOf("QT_ENABLE_HIGHDPI_SCALING"), std::nullopt);
        EXPECT_EQ(envOf("QT_SCALE_FACTOR"), "1.25");
        EXPECT_EQ(envOf("QT_FONT_DPI"), "144");
        EXPECT_EQ(envOf("QT_SCREEN_SCALE_FACTORS"), "2");
    }
    // Where Qt draws on neither X nor offscreen, its own scale stands.
    env.set("QT_QPA_PLATFORM", "wayland");
    DesktopScaleForQt other(LeastW, LeastH);
    EXPECT_FALSE(other.applied());
    EXPECT_EQ(envOf("QT_ENABLE_HIGHDPI_SCALING"), std::nullopt);
    EXPECT_EQ(envOf("QT_FONT_DPI"), "144");
}

TEST(DesktopScale, FitsWhereQtDrawsOnXwaylandInAWaylandSession)
{
    // The programs take the X display of a Wayland session (QtPlatform.h):
    // the session's type does not keep the fit away.
    EnvSet env;
    env.set("QT_QPA_PLATFORM", nullptr);
    env.set("XDG_SESSION_TYPE", "wayland");
    env.set("WAYLAND_DISPLAY", "wayland-0");
    env.set("DISPLAY", ":65000");   // none answers: the screen is unknown, the factor 1
    env.set("QT_FONT_DPI", "120");
    env.set("QT_SCALE_FACTOR", nullptr);
    env.set("QT_ENABLE_HIGHDPI_SCALING", nullptr);
    env.set("QT_SCREEN_SCALE_FACTORS", nullptr);
    DesktopScaleForQt scale(LeastW, LeastH);
    EXPECT_TRUE(scale.applied());
    EXPECT_EQ(envOf("QT_SCALE_FACTOR"), "1");
    EXPECT_EQ(envOf("QT_FONT_DPI"), "120");
    EXPECT_EQ(envOf("QT_ENABLE_HIGHDPI_SCALING"), "0");
    scale.restoreEnvironment();
    EXPECT_EQ(envOf("QT_SCALE_FACTOR"), std::nullopt);
}

TEST(DesktopScale, APlatformListIsFittedOnceQtTookX)
{
    EnvSet env;
    env.set("QT_QPA_PLATFORM", "wayland;xcb");
    env.set("DISPLAY", ":65000");
    env.set("TC_LISTED_QPA_PLATFORM", nullptr);
    env.set("QT_ENABLE_HIGHDPI_SCALING", nullptr);
    {
        // Which of the list Qt starts is known only once it has.
        DesktopScaleForQt scale(LeastW, LeastH);
        EXPECT_FALSE(scale.applied());
        EXPECT_EQ(envOf("QT_ENABLE_HIGHDPI_SCALING"), std::nullopt);
        EXPECT_TRUE(scale.tookXFromList("xcb"));
        EXPECT_FALSE(scale.tookXFromList("wayland"));
    }
    {
        // A single platform is fitted as it stands, from the start.
        env.set("QT_QPA_PLATFORM", "xcb");
        DesktopScaleForQt scale(LeastW, LeastH);
        EXPECT_TRUE(scale.applied());
        EXPECT_FALSE(scale.tookXFromList("xcb"));
        scale.restoreEnvironment();
    }
    // Started again on X from the list: fitted, and the desktop's list is
    // what the programs it starts get.
    env.set("QT_QPA_PLATFORM", "xcb");
    env.set("TC_LISTED_QPA_PLATFORM", "wayland;xcb");
    DesktopScaleForQt again(LeastW, LeastH);
    EXPECT_TRUE(again.applied());
    EXPECT_EQ(envOf("QT_QPA_PLATFORM"), "xcb");
    EXPECT_EQ(envOf("TC_LISTED_QPA_PLATFORM"), std::nullopt);
    again.restoreEnvironment();
    EXPECT_EQ(envOf("QT_QPA_PLATFORM"), "wayland;xcb");
    EXPECT_EQ(envOf("QT_ENABLE_HIGHDPI_SCALING"), std::nullopt);
}

TEST(DesktopScale, EveryChangedVariableComesBack)
{
    // More changes than the four the scale makes, one variable twice.
    EnvSet env;
    const char* names[] = {"TC_ENV_A", "TC_ENV_B", "TC_ENV_C", "TC_ENV_D", "TC_ENV_E", "TC_ENV_F"};
    for (int i = 0; i < 6; ++i)
        env.set(names[i], i % 2 ? "was" : nullptr);
    EnvironmentChanges changes;
    for (int i = 0; i < 6; ++i)
        changes.set(names[i], "new");
    changes.unset(names[1]);
    changes.set(names[1], "newer");
    EXPECT_EQ(envOf(names[1]), "newer");
    changes.restore();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(envOf(names[i]), i % 2 ? std::optional<std::string>("was") : std::nullopt) << names[i];
}

TEST(QtPlatform, TheXDisplayUnlessThePlayerNamedAPlatform)
{
    struct Case {
        const char *named, *display, *platform;
    };
    for (const Case& c : {Case{"", ":0", "xcb"}, Case{"", "", ""}, Case{"wayland", ":0", "wayland"},
                          Case{"offscreen", "", "offscreen"}, Case{"xcb", ":1", "xcb"}})
        EXPECT_EQ(QtPlatformFor(c.named, c.display), c.platform) << c.named << " " << c.display;
}

TEST(QtPlatform, WhatIsMissingInOneLine)
{
    struct Case {
        const char *named, *display, *wayland, *says;
    };
    const Case cases[] = {
        {"", "", "wayland-0", "no X display: this Wayland desktop runs no Xwayland (DISPLAY is not set)"},
        {"", "", "", "no display to draw on (DISPLAY is not set)"},
        {"xcb", "", "", "no display to draw on (DISPLAY is not set)"},
        {"", ":65000", "wayland-0", "the X display \":65000\" does not answer"},
        // The player's own platform is Qt's to try.
        {"wayland", "", "wayland-0", ""},
        {"offscreen", "", "", ""},
    };
    for (const Case& c : cases) {
        const std::string says = WhatIsMissing(c.named, c.display, c.wayland);
        EXPECT_EQ(says, c.says) << c.named << " " << c.display << " " << c.wayland;
        EXPECT_EQ(says.find('\n'), std::string::npos);
    }
}

TEST(QtPlatform, NothingIsSetWhereNothingCanBeDrawnOn)
{
    EnvSet env;
    env.set("QT_QPA_PLATFORM", nullptr);
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", "wayland-0");
    QtPlatformForQt choice("test", 2);
    EXPECT_NE(choice.missing().find("Xwayland"), std::string::npos);
    EXPECT_EQ(envOf("QT_QPA_PLATFORM"), std::nullopt);
}

TEST(QtPlatform, WhatQtSaysWhileItStartsComesOnceItStarted)
{
    // Should the start fail, the program's own line is the only one.
    EnvSet env;
    env.set("QT_QPA_PLATFORM", "offscreen");
    env.set("DISPLAY", nullptr);
    QtPlatformForQt choice("test", 2);
    testing::internal::CaptureStderr();
    qWarning("while Qt starts");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    choice.restoreEnvironment();
    qWarning("after");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("while Qt starts"), std::string::npos) << said;
    EXPECT_LT(said.find("while Qt starts"), said.find("after")) << said;
}

TEST(QtPlatform, ANamedPlatformStandsAndComesBackAsItWas)
{
    EnvSet env;
    env.set("QT_QPA_PLATFORM", "offscreen");
    env.set("DISPLAY", nullptr);
    {
        QtPlatformForQt choice("test", 2);
        EXPECT_EQ(choice.missing(), "");
        EXPECT_EQ(envOf("QT_QPA_PLATFORM"), "offscreen");
        choice.restoreEnvironment();
        EXPECT_EQ(envOf("QT_QPA_PLATFORM"), "offscreen");
    }
    EXPECT_EQ(envOf("QT_QPA_PLATFORM"), "offscreen");
}
