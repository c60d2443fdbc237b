// How the client meets the desktop's scale: a whole pixel factor that keeps
// the table on the screen, text in points taking the rest within what the
// labels hold, and Qt's variables set to that before the application and
// given back after it.
#include "platform/desktop/DesktopScale.h"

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

TEST(DesktopScale, FirstScreenFactor)
{
    struct Case {
        const char* text;
        double factor;
    };
    for (const Case& c : {Case{"2", 2}, Case{"1.5;1", 1.5}, Case{"DP-1=2;HDMI-1=1", 2}, Case{"1.25,2", 1.25},
                          Case{"", 1}, Case{"big", 1}, Case{"0", 1}, Case{"-2", 1}, Case{"a=", 1}})
        EXPECT_DOUBLE_EQ(FirstScreenFactor(c.text), c.factor) << c.text;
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
        // 1.5 x 1.25 x 2 on a screen the offscreen platform does not tell.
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
