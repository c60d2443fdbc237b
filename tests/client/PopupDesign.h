/*
 * Holds the expected look of the pop-up windows as constant tables that a test walks row by row
 * against the live controls. A row names one control and fills just the cells the design fixes;
 * the defaults Any, Unset and null mark the rest as unchecked. Places and sizes may be fractional
 * and in either unit, and the reader of the table turns them into pixels. A control that differs
 * between the two display scales has one row for each, told apart by at. Names must match the keys
 * the test registers.
 */
#pragma once
// The pop-up windows as their design draws them, one row a control. Places
// and sizes are in the units the design gives them (pixels of a pixel form,
// twips of a twip form); a cell left at Any or Unset is not checked.

#include <cstdint>
#include <limits>

namespace popupdesign {

// NaN serves as the blank for measures because every ordinary number, 0 and negatives included, is
// a possible place. It compares unequal even to itself, so a blank must be recognised with
// std::isnan and never with ==.
constexpr double Any = std::numeric_limits<double>::quiet_NaN();
// The blank for integer cells. It lies outside the values they carry: flags are 0 or 1, and
// colours run from 0 to 0xFFFFFF. Zero would not do, since Rgb(0, 0, 0), flag 0 and an absent
// border are all real expectations.
constexpr int Unset = -1;
// A pixel is 15 twips here: the large Talk form is 4845 by 2580 twips, thus 323 by 172 pixels. The
// unit covers left, top, width and height alone; picture sizes are in pixels and font sizes in
// points whatever it says.
enum class Unit { Px, Twip };
// Limits a row to one display scale. The label of speech bubble 0 shows why: its left edge is 260
// twips at the large scale and 260 * 0.78125 = 203.125 at the small one, so it needs two rows with
// the same name, of which a run uses one.
enum class At { Both, Large, Small };

// Colours to 0xRRGGBB: the toolkit's &H00BBGGRR& form, and plain RGB.
constexpr int32_t Bgr(uint32_t v)
{
    // Swaps the outer two of the three colour bytes and keeps the middle one. For 0x00FFFFC0 the
    // low byte C0 moves up to C00000, FF00 stays, and FF comes down to the low end, giving
    // 0xC0FFFF. The fourth byte is masked away, so the result can't be negative and clash with
    // Unset.
    return static_cast<int32_t>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}
// Rgb(255, 192, 128) gives 0xFFC080. Nothing is masked, so each part must lie in 0 to 255; a
// larger one would spill into its neighbour.
constexpr int32_t Rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

// An aggregate filled with designated initializers, which C++ requires in the order of
// declaration: moving a member here breaks the rows that then name it out of turn. A new member
// needs a blank default, so that existing rows stay unchecked for it, and takes effect only once
// expectDesign compares it.
struct Design {
    // The key the test looks the control up by, index included, as in Score.ID(1). Matching is
    // exact and case-sensitive; a name with no registered control fails rather than being skipped.
    const char* name;
    At at = At::Both;
    Unit unit = Unit::Px;
    // Compared with a tolerance of one pixel after conversion, since designs hold fractions: 307.5
    // twips is 20.5 pixels, and both 20 and 21 pass. For a child control left and top count from
    // its parent. A form is measured from its own origin, so form rows give only width and height.
    double left = Any, top = Any, width = Any, height = Any;
    // Both in 0xRRGGBB. A back colour can be read from forms, labels, list boxes, text boxes and
    // picture boxes, and a row that asks it of another kind fails; the fore colour is read from
    // any control.
    int32_t back = Unset, fore = Unset;
    // Null means unchecked. The shown face must have this very name, except that 宋体 also accepts
    // chat::ColumnFont.
    const char* font = nullptr;
    // Points, untouched by unit and by the display scale: a control whose font shrinks, such as
    // huifu.List1 with 14.25 and 12, needs a row for each scale.
    double points = Any;
    // Like the other yes-or-no cells this is 1 for yes and 0 for no; a 0 is checked too, and
    // demands the opposite.
    int bold = Unset;
    // Fits text boxes only; on another control the row fails.
    int maxLength = Unset;
    int enabled = Unset;
    int visible = Unset;        // once the player has opened the window
    // For a form 0 means that Borderless() must be true, the reverse sense of the number; for a
    // label the number is matched directly with BorderStyle().
    int border = Unset;         // a form: 1 framed, 0 borderless; a label: 1 single border
    // Set both or neither: pictureWidth alone decides whether the check runs, and a height left at
    // -1 could then never match. The match is exact, without the one-pixel tolerance, and is
    // separate from the control's size: VosSet is 268 high with a picture of 269.
    int pictureWidth = Unset, pictureHeight = Unset;   // pixels
    // An empty string is a real expectation, as for ChuPai.Label1, and differs from null, which
    // skips the check. Only forms and labels can be asked for one.
    const char* caption = nullptr;
    // Labels only: 1 expects BackStyle() to be 0.
    int transparent = Unset;
    int stretch = Unset;
    // Forms only, like topMost; a row that sets either for a child control fails.
    int inTaskbar = Unset;
    // Checks that the pointer is of the custom kind, not which picture it uses.
    int ownPointer = Unset;     // a mouse pointer of its own
    // Labels only: 1 expects Alignment() to be 2.
    int centred = Unset;
    const char* tip = nullptr;
    // The number given to LoadStillPicture; the control's picture must equal that one pixel for
    // pixel. DialogFace(2) is 172, while VosSet.Command2(0) names 877 directly.
    int still = Unset;          // the built-in picture it shows
    int topMost = Unset;
};

// The dialog button faces: 170 + entry, 0 OK, 2 Cancel, 4 switch off.
constexpr int DialogFace(int entry) { return 170 + entry; }

using U = Unit;

// The chat log and the quick phrases.
inline const Design ChatWindows[] = {
    {.name = "Talk", .at = At::Large, .unit = U::Twip, .width = 4845, .height = 2580, .back = Bgr(0x00E0E0E0),
     .border = 0, .pictureWidth = 323, .pictureHeight = 173, .caption = "聊天", .inTaskbar = 0, .topMost = 1},
    {.name = "Talk", .at = At::Small, .unit = U::Twip, .width = 3765, .height = 2040, .back = Bgr(0x00E0E0E0),
     .border = 0, .pictureWidth = 251, .pictureHeight = 136, .caption = "聊天", .inTaskbar = 0, .topMost = 1},
    {.name = "Talk.Text1", .at = At::Large, .left = 20, .top = 20.5, .width = 280, .height = 132, .visible = 1},
    {.name = "Talk.Text1", .at = At::Small, .left = 14, .top = 18.5, .width = 219, .height = 106, .visible = 1},
    {.name = "Talk.Pic1", .width = 249, .height = 141, .visible = 0, .pictureWidth = 251, .pictureHeight = 136},
    {.name = "Talk.Label1", .unit = U::Twip, .left = 120, .top = 0, .width = 4575, .height = 255,
     .transparent = 1, .ownPointer = 1},

    {.name = "huifu", .at = At::Large, .unit = U::Twip, .width = 4845, .height = 2595, .border = 0,
     .pictureWidth = 323, .pictureHeight = 173, .inTaskbar = 0, .topMost = 1},
    {.name = "huifu", .at = At::Small, .unit = U::Twip, .width = 3765, .height = 2040, .border = 0,
     .pictureWidth = 251, .pictureHeight = 136, .inTaskbar = 0, .topMost = 1},
    {.name = "huifu.List1", .at = At::Large, .unit = U::Twip, .left = 300, .top = 307.5, .width = 4200,
     .height = 2250, .back = Bgr(0x00FFFFC0), .font = "华文新魏", .points = 14.25, .visible = 1},
    {.name = "huifu.List1", .at = At::Small, .unit = U::Twip, .left = 210, .top = 277.5, .width = 3285,
     .height = 1815, .back = Bgr(0x00FFFFC0), .font = "华文新魏", .points = 12, .visible = 1},
    {.name = "huifu.List2", .at = At::Large, .unit = U::Twip, .left = 300, .top = 307.5, .width = 4200,
     .height = 2250, .back = Bgr(0x00FFFFC0), .font = "华文新魏", .points = 14.25, .visible = 0,
     .tip = "双击后发送你想说的话"},
    {.name = "huifu.List2", .at = At::Small, .unit = U::Twip, .left = 210, .top = 277.5, .width = 3285,
     .height = 1815, .back = Bgr(0x00FFFFC0), .font = "华文新魏", .points = 12, .visible = 0,
     .tip = "双击后发送你想说的话"},
    {.name = "huifu.Pic1", .unit = U::Twip, .width = 3735, .height = 2115, .visible = 0, .pictureWidth = 251,
     .pictureHeight = 136},
    {.name = "huifu.Label1", .unit = U::Twip, .left = 120, .top = 0, .width = 4575, .height = 255,
     .transparent = 1, .ownPointer = 1},
};

// The speech bubbles of the three seats; the label's place scales
// (0.78125 both ways at the small scale).
inline const Design Bubbles[] = {
    {.name = "frmSpeakBox(0)", .width = 174, .height = 92, .border = 0, .pictureWidth = 174, .pictureHeight = 92,
     .caption = "speakbox", .inTaskbar = 0, .topMost = 1},
    {.name = "frmSpeakBox(1)", .width = 208, .height = 104, .border = 0, .pictureWidth = 208,
     .pictureHeight = 104, .caption = "speakbox", .inTaskbar = 0, .topMost = 1},
    {.name = "frmSpeakBox(2)", .width = 208, .height = 104, .border = 0, .pictureWidth = 208,
     .pictureHeight = 104, .caption = "speakbox", .inTaskbar = 0, .topMost = 1},
    {.name = "frmSpeakBox(0).labPhrase", .at = At::Large, .unit = U::Twip, .left = 260, .top = 190, .width = 2100,
     .height = 750, .font = "宋体", .points = 10.5, .transparent = 1},
    {.name = "frmSpeakBox(1).labPhrase", .at = At::Large, .unit = U::Twip, .left = 510, .top = 665, .width = 2100,
     .height = 750, .font = "宋体", .points = 10.5, .transparent = 1},
    {.name = "frmSpeakBox(2).labPhrase", .at = At::Large, .unit = U::Twip, .left = 430, .top = 705, .width = 2100,
     .height = 750, .font = "宋体", .points = 10.5, .transparent = 1},
    {.name = "frmSpeakBox(0).labPhrase", .at = At::Small, .unit = U::Twip, .left = 203.125, .top = 148.4375,
     .width = 2100, .height = 750, .font = "宋体", .points = 10.5, .transparent = 1},
    {.name = "frmSpeakBox(1).labPhrase", .at = At::Small, .unit = U::Twip, .left = 398.4375, .top = 519.53125,
     .width = 2100, .height = 750, .font = "宋体", .points = 10.5, .transparent = 1},
    {.name = "frmSpeakBox(2).labPhrase", .at = At::Small, .unit = U::Twip, .left = 335.9375, .top = 550.78125,
     .width = 2100, .height = 750, .font = "宋体", .points = 10.5, .transparent = 1},
    {.name = "frmSpeakBox(1).picSplash", .visible = 0},
};

// The score board, the history board and the player card (pixels at both scales).
// A name or value ends short of the next portrait or the window's edge.
inline const Design Boards[] = {
    {.name = "Score", .width = 464, .height = 430, .border = 0, .caption = "战绩板", .inTaskbar = 0, .topMost = 0},
    {.name = "Score.Tou(0)", .left = 8, .top = 48, .width = 45, .height = 41, .stretch = 1},
    {.name = "Score.Tou(1)", .left = 168, .top = 48, .width = 45, .height = 41, .stretch = 1},
    {.name = "Score.Tou(2)", .left = 336, .top = 48, .width = 45, .height = 41, .stretch = 1},
    // The names keep 6 px from the portraits on both sides and from the
    // window's 5-px frame.
    {.name = "Score.ID(0)", .left = 64, .top = 72, .width = 98, .fore = Rgb(255, 255, 128), .font = "宋体", .points = 10.5,
     .bold = 1, .transparent = 1},
    {.name = "Score.ID(1)", .left = 219, .top = 72, .width = 111, .fore = Rgb(255, 255, 128), .font = "宋体", .points = 10.5,
     .bold = 1, .transparent = 1},
    {.name = "Score.ID(2)", .left = 392, .top = 72, .width = 61, .fore = Rgb(255, 255, 128), .font = "宋体", .points = 10.5,
     .bold = 1, .transparent = 1},
    {.name = "Score.State(0)", .left = 8, .top = 104, .width = 145, .height = 206, .back = Rgb(255, 192, 128),
     .font = "宋体", .points = 9, .bold = 1},
    {.name = "Score.State(1)", .left = 160, .top = 104, .width = 145, .height = 206, .back = Rgb(255, 192, 128),
     .font = "宋体", .points = 9, .bold = 1},
    {.name = "Score.State(2)", .left = 315, .top = 104, .width = 145, .height = 206, .back = Rgb(255, 192, 128),
     .font = "宋体", .points = 9, .bold = 1},
    {.name = "Score.State(4)", .left = 8, .top = 331, .width = 142, .height = 86, .back = Rgb(255, 192, 128),
     .font = "宋体", .points = 9, .bold = 1},
    {.name = "Score.State(5)", .left = 162, .top = 331, .width = 142, .height = 86, .back = Rgb(255, 192, 128),
     .font = "宋体", .points = 9, .bold = 1},
    {.name = "Score.State(6)", .left = 315, .top = 331, .width = 142, .height = 86, .back = Rgb(255, 192, 128),
     .font = "宋体", .points = 9, .bold = 1},
    {.name = "Score.Image1(0)", .left = 424, .top = 0, .width = 49, .height = 17, .ownPointer = 1},

    {.name = "Hero", .width = 527, .height = 384, .border = 0, .caption = "英雄榜", .inTaskbar = 0, .topMost = 0},
    {.name = "Hero.Num", .left = 8, .top = 96, .width = 121, .height = 226, .back = Rgb(255, 192, 128),
     .font = "宋体", .points = 10.5, .bold = 1},
    {.name = "Hero.Grade(0)", .left = 142, .top = 96, .width = 115, .height = 226, .back = Rgb(255, 192, 128),
     .font = "宋体", .points = 10.5, .bold = 1},
    {.name = "Hero.Grade(1)", .left = 274, .top = 96, .width = 115, .height = 226, .back = Rgb(255, 192, 128),
     .font = "宋体", .points = 10.5, .bold = 1},
    {.name = "Hero.Grade(2)", .left = 403, .top = 96, .width = 115, .height = 226, .back = Rgb(255, 192, 128),
     .font = "宋体", .points = 10.5, .bold = 1},
    {.name = "Hero.Tou(0)", .left = 144, .top = 42, .width = 41, .height = 41, .stretch = 1},
    {.name = "Hero.Tou(1)", .left = 280, .top = 42, .width = 41, .height = 41, .stretch = 1},
    {.name = "Hero.Tou(2)", .left = 408, .top = 42, .width = 41, .height = 41, .stretch = 1},
    // The names keep 6 px from the portraits on both sides and from the
    // window's 5-px frame.
    {.name = "Hero.ID(0)", .left = 193, .top = 64, .width = 81, .fore = Rgb(255, 255, 128), .font = "宋体", .points = 10.5,
     .bold = 1, .transparent = 1},
    {.name = "Hero.ID(1)", .left = 327, .top = 64, .width = 75, .fore = Rgb(255, 255, 128), .font = "宋体", .points = 10.5,
     .bold = 1, .transparent = 1},
    {.name = "Hero.ID(2)", .left = 457, .top = 64, .width = 59, .fore = Rgb(255, 255, 128), .font = "宋体", .points = 10.5,
     .bold = 1, .transparent = 1},
    {.name = "Hero.sunScore(0)", .left = 144, .top = 344, .width = 113, .height = 33, .fore = Rgb(255, 255, 0),
     .font = "宋体", .points = 12, .transparent = 1},
    {.name = "Hero.sunScore(1)", .left = 280, .top = 344, .width = 113, .height = 33, .fore = Rgb(255, 255, 0),
     .font = "宋体", .points = 12, .transparent = 1},
    {.name = "Hero.sunScore(2)", .left = 408, .top = 344, .width = 113, .height = 33, .fore = Rgb(255, 255, 0),
     .font = "宋体", .points = 12, .transparent = 1},
    {.name = "Hero.Image1(0)", .left = 488, .top = 0, .width = 41, .height = 17, .ownPointer = 1},

    {.name = "Information", .width = 220, .height = 331, .border = 0, .inTaskbar = 0, .topMost = 0},
#define CAPTION_ROW(r, l, t, text)                                                                          \
    {.name = "Information.caption(" #r ")", .left = l, .top = t, .font = "隶书", .points = 14.25, .bold = 1, \
     .caption = text, .transparent = 1},                                                                    \
    {.name = "Information.Inf(" #r ")", .left = 128, .top = t, .width = 88, .points = 12, .transparent = 1}
    CAPTION_ROW(0, 22, 40, "玩家昵称"),
    CAPTION_ROW(1, 24, 72, "性    别"),
    CAPTION_ROW(2, 24, 104, "所 在 地"),
    CAPTION_ROW(3, 24, 136, "积    分"),
    CAPTION_ROW(4, 24, 168, "信 用 度"),
    CAPTION_ROW(5, 24, 200, "登录次数"),
    CAPTION_ROW(6, 24, 232, "掉线次数"),
    CAPTION_ROW(7, 24, 264, "胜场次数"),
    CAPTION_ROW(8, 24, 296, "败场次数"),
#undef CAPTION_ROW
};

// The settings dialog, the dialect chooser (three names, the first the
// current one) and its tip.
inline const Design SoundWindows[] = {
    {.name = "VosSet", .width = 207, .height = 268, .back = Bgr(0x00C0C000), .border = 0, .pictureWidth = 207,
     .pictureHeight = 269, .caption = "音效设置", .inTaskbar = 0, .topMost = 1},
    {.name = "VosSet.Command1(0)", .left = 34, .top = 234, .width = 65, .height = 30, .visible = 1,
     .ownPointer = 1, .still = DialogFace(0)},
    {.name = "VosSet.Command1(1)", .left = 125, .top = 234, .width = 65, .height = 30, .visible = 1,
     .ownPointer = 1, .still = DialogFace(2)},
    {.name = "VosSet.Command2(0)", .left = 136, .top = 56, .width = 65, .height = 30, .visible = 1,
     .ownPointer = 1, .still = 877},
    {.name = "VosSet.Command2(1)", .left = 136, .top = 101, .width = 65, .height = 30, .visible = 1,
     .ownPointer = 1, .still = DialogFace(4)},
    {.name = "VosSet.Command2(2)", .left = 136, .top = 149, .width = 65, .height = 30, .visible = 1,
     .ownPointer = 1, .still = DialogFace(4)},
    {.name = "VosSet.Command2(3)", .left = 136, .top = 197, .width = 65, .height = 30, .visible = 1,
     .ownPointer = 1},

    {.name = "FrmDialect", .width = 156, .height = 332, .border = 0, .inTaskbar = 0, .topMost = 1},
    {.name = "FrmDialect.Lbl_dialect(0)", .left = 16, .top = 32, .width = 97, .height = 25, .fore = Rgb(255, 0, 0),
     .font = "华文新魏", .points = 14.25, .visible = 1, .transparent = 1},
    {.name = "FrmDialect.Lbl_dialect(1)", .at = At::Large, .left = 16, .top = 62.5, .width = 97, .height = 25,
     .fore = Rgb(255, 255, 0), .font = "华文新魏", .points = 14.25, .visible = 1, .transparent = 1},
    {.name = "FrmDialect.Lbl_dialect(2)", .at = At::Large, .left = 16, .top = 93, .width = 97, .height = 25,
     .fore = Rgb(255, 255, 0), .font = "华文新魏", .points = 14.25, .visible = 1, .transparent = 1},
    {.name = "FrmDialect.Lbl_dialect(1)", .at = At::Small, .left = 16, .top = 61.296875, .width = 97,
     .height = 25, .fore = Rgb(255, 255, 0), .font = "华文新魏", .points = 14.25, .visible = 1, .transparent = 1},
    {.name = "FrmDialect.Lbl_dialect(2)", .at = At::Small, .left = 16, .top = 90.59375, .width = 97, .height = 25,
     .fore = Rgb(255, 255, 0), .font = "华文新魏", .points = 14.25, .visible = 1, .transparent = 1},
    {.name = "FrmDialect.Img_scr(0)", .left = 128, .top = 16, .width = 17, .height = 17},
    {.name = "FrmDialect.Img_scr(1)", .left = 128, .top = 304, .width = 17, .height = 17},

    {.name = "frmTiShi", .unit = U::Twip, .width = 1725, .height = 390, .border = 0, .pictureWidth = 115,
     .pictureHeight = 26, .inTaskbar = 0, .topMost = 1},
};

// The two leave dialogs (twips).
inline const Design LeaveDialogs[] = {
    {.name = "frmExit", .unit = U::Twip, .width = 4410, .height = 2445, .border = 0, .caption = "退出",
     .inTaskbar = 0},
    {.name = "frmExit.Pic1", .visible = 0},
    {.name = "frmExit.Pic2", .visible = 0},
    {.name = "frmExit.pbCloseMe", .unit = U::Twip, .left = 720, .top = 1860, .width = 975, .height = 450,
     .ownPointer = 1, .still = DialogFace(0)},
    {.name = "frmExit.pbCancel", .unit = U::Twip, .left = 2640, .top = 1860, .width = 975, .height = 450,
     .ownPointer = 1, .still = DialogFace(2)},

    {.name = "frmOtherExit", .unit = U::Twip, .width = 4410, .height = 2430, .border = 0, .caption = "退出",
     .inTaskbar = 0, .topMost = 1},
    {.name = "frmOtherExit.Label1", .unit = U::Twip, .left = 360, .top = 360, .width = 3855, .height = 900,
     .fore = Bgr(0x00C0FFFF), .font = "宋体", .points = 14.25, .transparent = 1},
    {.name = "frmOtherExit.imgOK", .unit = U::Twip, .left = 720, .top = 1680, .width = 1410, .height = 420,
     .ownPointer = 1},
    {.name = "frmOtherExit.imgCancel", .unit = U::Twip, .left = 2400, .top = 1680, .width = 1410, .height = 420,
     .ownPointer = 1},
};

// The interpretation chooser over five readings: the first page (lines 0
// to 3) on view, line 4 at the top of line 0, lines 1.2 line heights apart.
#define SELECT_ROW(k, t, on)                                                                                    \
    {.name = "frmSelect.lbSelect(" #k ")", .left = 16, .top = t, .width = 245, .height = 24,                     \
     .back = Rgb(255, 224, 192), .fore = Rgb(0, 0, 0), .font = "隶书", .points = 14.25, .enabled = on,           \
     .visible = on, .border = 1, .ownPointer = 1, .centred = 1}
inline const Design Chooser[] = {
    {.name = "frmSelect", .width = 278, .height = 200, .back = Rgb(255, 255, 255), .border = 0,
     .pictureWidth = 278, .pictureHeight = 200, .caption = "Form1", .inTaskbar = 0, .topMost = 1},
    SELECT_ROW(0, 40, 1),
    SELECT_ROW(1, 68.8, 1),
    SELECT_ROW(2, 97.6, 1),
    SELECT_ROW(3, 126.4, 1),
    SELECT_ROW(4, 40, 0),
    {.name = "frmSelect.lbNext", .left = 56, .top = 168, .width = 65, .height = 19, .back = Rgb(255, 224, 192),
     .fore = Rgb(0, 0, 0), .font = "幼圆", .points = 10.5, .enabled = 1, .visible = 1, .border = 1,
     .caption = "下一页", .ownPointer = 1, .centred = 1},
    {.name = "frmSelect.lbCancel", .left = 168, .top = 168, .width = 64, .height = 19, .back = Rgb(255, 224, 192),
     .fore = Rgb(0, 0, 0), .font = "幼圆", .points = 10.5, .enabled = 1, .visible = 1, .border = 1,
     .caption = "取 消", .ownPointer = 1, .centred = 1},
};
#undef SELECT_ROW

// The illegal-play notice: its background picture carries the notice; its
// one control is the transparent close area in the top-right corner.
inline const Design Notice[] = {
    {.name = "ChuPai", .width = 176, .height = 63, .border = 0, .pictureWidth = 176, .pictureHeight = 63,
     .caption = "出牌非法", .inTaskbar = 0, .topMost = 1},
    {.name = "ChuPai.Label1", .left = 160, .top = 0, .width = 17, .height = 17, .caption = "", .transparent = 1,
     .ownPointer = 1},
};

} // namespace popupdesign
