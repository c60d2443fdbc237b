#pragma once
// The table window as it is designed and laid out: one row a control, the
// values its design and the layout steps give, at the large scale (1.0)
// and the small one (0.78125). A cell left at its default is not checked:
// the design gives no value there (each such row says why in its note).
//
// Units: the frame's controls and the table picture are in twips of the
// window; everything on the table picture in its pixels. "start" is the
// client after its start-up; "reset" after the first table reset (the
// player record that completes the table).

#include <limits>

namespace testsupport {

inline constexpr double Open = std::numeric_limits<double>::quiet_NaN();

struct DesignBox {
    double left = Open, top = Open, width = Open, height = Open;
};

struct DesignColour {
    enum Kind { Any, Transparent, Rgb } kind = Any;
    int r = 0, g = 0, b = 0;
};
inline constexpr DesignColour Transparent{DesignColour::Transparent};
inline constexpr DesignColour Rgb(int r, int g, int b) { return {DesignColour::Rgb, r, g, b}; }
// The window system's colour value, blue in the high byte (&H00BBGGRR&).
inline constexpr DesignColour Bgr(unsigned v) { return Rgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

enum class Flag { Any, No, Yes };
enum class When { Start, Reset };
// Which screens the row holds for: the frame exists only on a large screen.
enum class Screens { Both, FramedOnly };

struct DesignRow {
    const char* control;   // "Name", "Name(i)", or "Name(*)" for every element
    When when = When::Start;
    DesignBox large, small;
    DesignColour back, fore;
    const char* font = nullptr;
    double fontLarge = Open, fontSmall = Open;
    Flag bold = Flag::Any;
    int maxLength = -1;
    Flag enabled = Flag::Any, visible = Flag::Any, picture = Flag::Any;
    Screens screens = Screens::Both;
    Flag stretch = Flag::Any;
    int aniStretch = -1;   // an animated control's Stretch mode
    // Left and top are offsets from this control's left and top; with
    // fromBottom the top is an offset from its bottom edge.
    const char* from = nullptr;
    bool fromBottom = false;
    // A list or text box is at least one row of its font high, so the row
    // shows whole: the height given is then a floor.
    bool rowHigh = false;
    // A label that shows this text whole: its box grows around the designed
    // box's centre to what the text needs, the size given being a floor.
    const char* roomFor = nullptr;
    Flag smallStretch = Flag::Any;   // where the small scale's stretch differs
    Flag ownPointer = Flag::Any;     // the program's custom mouse pointer
    Flag centred = Flag::Any;        // text alignment 2
    const char* caption = nullptr;
    const char* tip = nullptr;
    const char* note = "";
};

inline constexpr double S = 0.78125;   // the small scale
inline constexpr DesignColour LightCyan = Rgb(128, 255, 255);
inline constexpr DesignColour Green = Rgb(0, 255, 0);
inline constexpr const char* Song = "宋体";

// Both scales from the design grid, every value multiplied by the scale.
inline constexpr DesignBox Grid(double l, double t, double w = Open, double h = Open)
{
    return {l, t, w, h};
}
inline constexpr DesignBox GridSmall(double l, double t, double w = Open, double h = Open)
{
    return {l * S, t * S, w * S, h * S};
}

using F = Flag;

// Cells left out of a row stay unchecked.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// clang-format off
inline const DesignRow MainFormDesign[] = {
    // ---- the window (twips of the screen) ----
    {.control = "MainForm", .large = {0, 0, 15600, 11940}, .small = {0, 0, 800 * 15, 600 * 15},
     .note = "large: the 1280x1024 screen; small: the frameless 800x600 screen"},

    // ---- the window's frame (twips of MainForm, 1280x1024 screen) ----
    {.control = "Skin", .large = {Open, Open, 690, 3300}, .visible = F::No, .picture = F::Yes, .screens = Screens::FramedOnly},
    {.control = "ImgIcon", .large = {50, 50, 240, 240}, .picture = F::Yes, .screens = Screens::FramedOnly,
     .note = "the window's icon, stretched"},
    {.control = "lcaption", .large = {300, 25}, .back = Transparent, .fore = Rgb(255, 255, 255), .font = Song,
     .fontLarge = 10.5, .bold = F::Yes, .screens = Screens::FramedOnly, .caption = "BrevinTorvane",
     .note = "auto-sized: no size"},
    {.control = "LbMove", .large = {290, 0, 15020 - 290, 240 + 50}, .back = Transparent, .screens = Screens::FramedOnly},
    {.control = "ImgClose(0)", .large = {15600 - 240 - 70, 25, 240, 240}, .picture = F::Yes, .screens = Screens::FramedOnly,
     .ownPointer = F::Yes, .tip = "关闭"},
    {.control = "ImgClose(1)", .large = {Open, Open, 240, 240}, .visible = F::No, .picture = F::Yes, .screens = Screens::FramedOnly},
    {.control = "ImgClose(2)", .large = {Open, Open, 240, 240}, .visible = F::No, .picture = F::Yes, .screens = Screens::FramedOnly},
    {.control = "ImgClose(3)", .large = {Open, Open, 240, 240}, .visible = F::No, .picture = F::Yes, .screens = Screens::FramedOnly},
    {.control = "ImgMin(0)", .large = {15290 - 240 - 30, 25, 240, 240}, .picture = F::Yes, .screens = Screens::FramedOnly,
     .ownPointer = F::Yes, .tip = "最小化"},
    {.control = "ImgMin(1)", .large = {Open, Open, 240, 240}, .visible = F::No, .picture = F::Yes, .screens = Screens::FramedOnly},
    {.control = "ImgMin(2)", .large = {Open, Open, 240, 240}, .visible = F::No, .picture = F::Yes, .screens = Screens::FramedOnly},
    {.control = "ImgMin(3)", .large = {Open, Open, 240, 240}, .visible = F::No, .picture = F::Yes, .screens = Screens::FramedOnly},

    // ---- the table picture and its hidden backgrounds (twips) ----
    {.control = "Pic1", .large = {120, 300, 15360, 11520}, .small = {0, 0, 800 * 15, 600 * 15}, .picture = F::Yes,
     .note = "small: the frameless 800x600 screen"},
    {.control = "Pic2", .visible = F::No, .picture = F::Yes},
    {.control = "Pic3", .visible = F::No, .picture = F::Yes},
    {.control = "Pic4", .visible = F::No, .picture = F::Yes},
    {.control = "Pic5", .visible = F::No, .picture = F::Yes},

    // ---- seats (pixels of Pic1); the designed sizes of labels are not scaled ----
    {.control = "Tou(0)", .large = Grid(10, 666, 85, 90), .small = GridSmall(10, 666, 85, 90), .stretch = F::Yes},
    {.control = "Tou(1)", .large = Grid(7, 13, 70, 62), .small = GridSmall(7, 13, 70, 62), .visible = F::Yes, .stretch = F::Yes},
    {.control = "Tou(2)", .large = Grid(945, 13, 70, 62), .small = GridSmall(945, 13, 70, 62), .visible = F::Yes, .stretch = F::Yes},
    // The own plates end where the system messages and the chat box begin:
    // they lie over them.
    {.control = "Nid(0)", .large = {181, 698, 312 - 181, 25}, .small = {181 * S, 698 * S, (312 - 181) * S, 25}, .back = Transparent, .fore = LightCyan},
    // The left seat's plates end inside its panel, whose frame is at 328.
    {.control = "Nid(1)", .large = {165, 13, 161, 25}, .small = {165 * S, 13 * S, (328 - 165) * S - 1, 25}, .back = Transparent, .fore = LightCyan, .visible = F::Yes},
    {.control = "Nid(2)", .large = {698, 13, 161, 25}, .small = {698 * S, 13 * S, 161, 25}, .back = Transparent, .fore = LightCyan, .visible = F::Yes},
    {.control = "Cash(0)", .large = {181, 722, 312 - 181, 17}, .small = {181 * S, 722 * S, (312 - 181) * S, 17}, .back = Transparent, .fore = LightCyan,
     .note = "its font is the design's at both scales; the design names none"},
    {.control = "Cash(1)", .large = {165, 38, 161, 17}, .small = {165 * S, 38 * S, (328 - 165) * S - 1, 17}, .back = Transparent, .fore = LightCyan,
     .fontSmall = 8, .visible = F::Yes},
    {.control = "Cash(2)", .large = {698, 38, 161, 17}, .small = {698 * S, 38 * S, 161, 17}, .back = Transparent, .fore = LightCyan,
     .fontSmall = 8, .visible = F::Yes},
    {.control = "Level(0)", .large = {181, 742, 312 - 181, 17}, .small = {181 * S, 742 * S, (312 - 181) * S, 17}, .back = Transparent, .fore = LightCyan,
     .font = Song, .fontLarge = 10.5, .fontSmall = 8},
    {.control = "Level(1)", .large = {165, 62, 161, 17}, .small = {165 * S, 62 * S, (328 - 165) * S - 1, 17}, .back = Transparent, .fore = LightCyan,
     .font = Song, .fontLarge = 10.5, .fontSmall = 8, .visible = F::Yes},
    {.control = "Level(2)", .large = {698, 62, 161, 17}, .small = {698 * S, 62 * S, 161, 17}, .back = Transparent, .fore = LightCyan,
     .font = Song, .fontLarge = 10.5, .fontSmall = 8, .visible = F::Yes},
    {.control = "OK(0)", .large = Grid(460, 610, 70, 29), .small = {460 * S, 610 * S, 70, 29}, .visible = F::No, .picture = F::Yes},
    {.control = "OK(1)", .large = Grid(60, 280, 70, 29), .small = {60 * S, 280 * S, 70, 29}, .visible = F::No, .picture = F::Yes},
    {.control = "OK(2)", .large = Grid(910, 280, 70, 29), .small = {910 * S, 280 * S, 70, 29}, .visible = F::No, .picture = F::Yes},
    {.control = "Speak(0)", .visible = F::No, .stretch = F::Yes, .note = "not placed by the layout"},
    {.control = "Speak(1)", .large = {140, 300}, .small = {170 * S + 4.5, 290 * S, 81, 81}, .visible = F::No,
     .note = "large: unstretched and empty, so no size"},
    {.control = "Speak(2)", .large = {720, 300}, .small = {750 * S - 10, 290 * S, 81, 81}, .visible = F::No},

    // ---- location plate and phrase buttons ----
    {.control = "Location", .large = {760, 669, 161, 25}, .small = {760 * S, 669 * S, 938 * S - 4 - 760 * S, 25}, .back = Transparent,
     .fore = Green, .font = Song, .fontLarge = 12, .fontSmall = 10,
     .note = "the launch line's location is short; on the small table the room ends short of the advert frame"},
    {.control = "imgLocation", .large = {626, 653, 398, 50}, .small = {625 * S, 654 * S, 312, 40}, .picture = F::Yes},
    {.control = "imgword1", .large = {635.5, 658, 52, 21}, .small = GridSmall(635.5, 658), .picture = F::Yes,
     .ownPointer = F::Yes, .note = "unstretched: the face's size; the small face's is only about 44x17"},
    {.control = "imgword2", .large = {636, 681, 52, 21}, .small = GridSmall(636, 681), .picture = F::Yes, .ownPointer = F::Yes},

    // ---- toolbar: the faces' sizes are only "about" ----
    {.control = "AnNiu(0)", .large = Grid(570, 730), .small = GridSmall(570, 735), .picture = F::Yes},
    {.control = "AnNiu(*)", .ownPointer = F::Yes},
    {.control = "AnNiu(1)", .large = Grid(648, 706), .small = GridSmall(648, 706), .visible = F::Yes, .picture = F::Yes},
    {.control = "AnNiu(2)", .large = Grid(716, 705.5), .small = GridSmall(716, 705.5), .visible = F::Yes, .picture = F::Yes},
    {.control = "AnNiu(3)", .large = Grid(782, 704), .small = GridSmall(782, 704), .visible = F::Yes, .picture = F::Yes},
    {.control = "AnNiu(4)", .large = Grid(847, 704), .small = GridSmall(847, 704), .visible = F::Yes, .picture = F::Yes},
    {.control = "AnNiu(5)", .large = Grid(647, 737), .small = GridSmall(647, 737), .visible = F::Yes, .picture = F::Yes},
    {.control = "AnNiu(6)", .large = Grid(715, 737), .small = GridSmall(715, 737), .visible = F::Yes, .picture = F::Yes},
    {.control = "AnNiu(7)", .large = Grid(781, 735), .small = GridSmall(781, 735), .visible = F::Yes, .picture = F::Yes},
    {.control = "AnNiu(8)", .large = Grid(847, 736), .small = GridSmall(847, 736), .visible = F::Yes, .picture = F::Yes},

    // ---- turn clock and tip box ----
    {.control = "Time_Img", .large = {Open, Open, 62, 58}, .small = {Open, Open, 54.6875, 51.5625}, .enabled = F::No, .visible = F::No,
     .aniStretch = 0, .note = "its designed place is not given"},
    {.control = "Number", .large = {26, 26, 27, 24}, .small = {33 * S, 31 * S, 21.09375, 21.875}, .back = Transparent,
     .fore = Rgb(0, 64, 0), .font = "黑体", .fontLarge = 18, .fontSmall = 18, .visible = F::No, .from = "Time_Img",
     .roomFor = "88", .centred = F::Yes},
    {.control = "lblShow", .back = Rgb(255, 224, 192), .enabled = F::No, .visible = F::No, .centred = F::Yes},

    // ---- action buttons and cards (the faces: 69x29, 53x23; small 55x24, 43x19) ----
    {.control = "Operation(0)", .large = {400, 470, 69, 29}, .small = {312.5, 367.1875, 55, 24}, .enabled = F::No, .visible = F::No, .picture = F::Yes},
    {.control = "Operation(1)", .large = {400 + 1.3 * 69, 470, 69, 29}, .small = {312.5 + 1.3 * 55, 367.1875, 55, 24}, .enabled = F::No, .visible = F::No, .picture = F::Yes},
    {.control = "Operation(2)", .large = {400 + 2.6 * 69, 470, 69, 29}, .small = {312.5 + 2.6 * 55, 367.1875, 55, 24}, .enabled = F::No, .visible = F::No, .picture = F::Yes},
    {.control = "Operation(3)", .large = {970, 650 - 23, 53, 23}, .small = {757.8125, 507.8125 - 19, 43, 19}, .enabled = F::No, .visible = F::No, .picture = F::Yes},
    {.control = "Operation(4)", .large = {970, 650 - 46, 53, 23}, .small = {757.8125, 507.8125 - 38, 43, 19}, .enabled = F::No, .visible = F::No, .picture = F::Yes},
    {.control = "Operation(5)", .large = {970, 650 - 69, 53, 23}, .small = {757.8125, 507.8125 - 57, 43, 19}, .enabled = F::No, .visible = F::No, .picture = F::Yes},
    {.control = "imgCardMove", .large = {Open, Open, 80, 108}, .small = {Open, Open, 62.5, 84.375}, .visible = F::No,
     .picture = F::Yes, .stretch = F::No, .smallStretch = F::Yes, .note = "stretched to its size at the small scale only"},
    {.control = "cardImage0(*)", .large = {Open, Open, 90, 120}, .small = {Open, Open, 70.3125, 93.75}, .visible = F::No,
     .ownPointer = F::Yes},
    {.control = "cardImage1(*)", .large = {Open, Open, 80, 108}, .small = {Open, Open, 62.5, 84.375}, .visible = F::No, .stretch = F::Yes},
    {.control = "cardImage2(*)", .large = {Open, Open, 80, 108}, .small = {Open, Open, 62.5, 84.375}, .visible = F::No, .stretch = F::Yes},

    // ---- bottom strip ----
    {.control = "Sysmsg(0)", .large = {312, 693, 281, 12}, .small = {243.75, 539.0625, 219.53125, 8.59375}, .back = Bgr(0),
     .fore = Bgr(0x0080FF80), .fontSmall = 8, .visible = F::Yes, .rowHigh = true,
     .note = "the design's font size is not given; 8 at the small scale"},
    {.control = "Sysmsg(1)", .large = {0, -1, 281, 12}, .small = {0, -3 * S, 219.53125, 8.59375}, .back = Bgr(0),
     .fore = Bgr(0x0080FF80), .fontSmall = 8, .visible = F::Yes, .from = "Sysmsg(0)", .fromBottom = true, .rowHigh = true},
    {.control = "Chat", .large = {312, 728, 250, 26}, .small = {243.75, 570.3125, 195.3125, 7.8125}, .back = Bgr(0),
     .fore = Bgr(0x00FFFF80), .font = Song, .fontLarge = 15.75, .fontSmall = 15.75, .maxLength = 100, .visible = F::Yes,
     .rowHigh = true},
    {.control = "Lbchat", .large = Grid(594, 695, 25, 33), .small = GridSmall(594, 695, 25, 33)},
    {.control = "sc_chat(0)", .large = {594, 695, 25, 9}, .small = {595 * S, 695 * S, 20, 8}, .picture = F::Yes},
    {.control = "sc_chat(1)", .large = {594, 717.5, 25, 9}, .small = {594 * S, 723 * S, 20, 8}, .picture = F::Yes},

    // ---- advert frames, panes, intro, wealth, room rules ----
    {.control = "Bird", .large = Grid(938, 682, 75, 74), .small = GridSmall(938, 682, 75, 74), .picture = F::Yes},
    {.control = "WebBrowser1", .large = {939, 683, 79, 78}, .small = {733.59375, 533.59375, 61.71875, 60.9375}},
    {.control = "imgAd2", .large = Grid(360, 8, 300, 75), .small = GridSmall(360, 8, 300, 75), .picture = F::Yes},
    {.control = "WebBrowser2", .large = Grid(360, 8, 300, 75), .small = GridSmall(360, 8, 300, 75)},
    {.control = "GifPlayer", .large = Grid(360, 8, 300, 75), .small = GridSmall(360, 8, 300, 75)},
    {.control = "ImgFont", .large = Grid(360, 8, 300, 75), .small = GridSmall(360, 8, 300, 75), .visible = F::No,
     .note = "stretched at the small scale only; the large size follows its picture"},
    {.control = "Imgwealth", .large = Grid(660, 280, 80, 30), .small = {660 * S, 280 * S, 80, 30}, .visible = F::No, .picture = F::Yes,
     .stretch = F::Yes, .note = "its designed size at both scales: the layout moves it only"},
    {.control = "lbwealth", .large = {742, 282}, .small = {600, 220.3125}, .back = Transparent, .fore = Green, .font = Song,
     .fontLarge = 18, .fontSmall = 18, .visible = F::No},
    {.control = "lbfont(0)", .large = {424, 280}, .small = {424 * S - 10, 280 * S}, .back = Transparent, .visible = F::No},
    {.control = "lbfont(1)", .large = {424, 312}, .small = {424 * S - 10, 312 * S}, .back = Transparent, .visible = F::No},
    {.control = "lbfont(2)", .large = {424, 344}, .small = {424 * S - 10, 344 * S}, .back = Transparent, .visible = F::No},
    {.control = "shanImage(*)", .visible = F::No},
    {.control = "Words", .visible = F::No},
    {.control = "UcDiZhu", .visible = F::Yes, .note = "visible as designed until the first reset"},
    {.control = "Waring(0)", .note = "designed; the seat layout creates element 1"},
    {.control = "Waring(1)"},

    // ---- after the first table reset ----
    {.control = "bombPlayer", .when = When::Reset, .large = Grid(400, 280, 225, 225), .small = GridSmall(400, 280, 225, 225), .visible = F::No, .aniStretch = 4},
    {.control = "UcDiZhu", .when = When::Reset, .large = {Open, Open, 49, 73}, .small = {Open, Open, 49 * S, 73 * S}, .visible = F::No},
    {.control = "Waring(0)", .when = When::Reset, .large = Grid(220, 150, 65, 65), .small = GridSmall(220, 150, 65, 65), .visible = F::No},
    {.control = "Waring(1)", .when = When::Reset, .large = Grid(740, 150, 65, 65), .small = GridSmall(740, 150, 65, 65), .visible = F::No},
    {.control = "shanImage(0)", .when = When::Reset, .large = Grid(5, 240, 200, 200), .small = GridSmall(5, 240, 200, 200), .visible = F::No, .stretch = F::No},
    {.control = "shanImage(1)", .when = When::Reset, .large = Grid(885, 240, 200, 200), .small = GridSmall(885, 240, 200, 200), .visible = F::No, .stretch = F::No},
    {.control = "imgFaPai", .when = When::Reset, .large = Grid(467, 280, 100, 140), .small = GridSmall(467, 280, 100, 140), .visible = F::No},
    {.control = "Operation(0)", .when = When::Reset, .large = {400}, .small = {312.5}, .visible = F::No},
    {.control = "Operation(1)", .when = When::Reset, .large = {400 + 1.3 * 69}, .small = {312.5 + 1.3 * 55}, .visible = F::No},
    {.control = "Operation(2)", .when = When::Reset, .large = {400 + 2.6 * 69}, .small = {312.5 + 2.6 * 55}, .visible = F::No},
    {.control = "cardImage0(*)", .when = When::Reset, .large = {Open, Open, 90, 120}, .small = {Open, Open, 70.3125, 93.75},
     .enabled = F::Yes, .visible = F::No},
    {.control = "Speak(*)", .when = When::Reset, .visible = F::No},
    {.control = "Time_Img", .when = When::Reset, .visible = F::No},
    {.control = "Number", .when = When::Reset, .visible = F::No},
    {.control = "lbfont(*)", .when = When::Reset, .visible = F::No},
    {.control = "Imgwealth", .when = When::Reset, .visible = F::No},
    {.control = "lbwealth", .when = When::Reset, .visible = F::No},
};
// clang-format on
#pragma GCC diagnostic pop

} // namespace testsupport
