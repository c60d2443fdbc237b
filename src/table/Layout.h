#pragma once
// The table's layout as plain numbers: every place on the 1024 x 768 design
// grid times the scale s (1.0 or 0.78125), unrounded. Widgets only project
// these; the 16-bit anchors and the hand top are rounded half to even.

#include <array>
#include <cstdint>

namespace table {

inline constexpr float SmallScale = 0.78125f;
// The small table's size in pixels: the least screen that holds the table.
inline constexpr int SmallTableWidthPx = 800, SmallTableHeightPx = 600;

struct Point {
    double Left = 0, Top = 0;
};
struct Size {
    double Width = 0, Height = 0;
};
struct Rect {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

inline bool IsSmall(double s) { return s < 1.0; }

// The name plates' designed box, in the table's pixels at every scale.
constexpr double NamePlateWidth = 161, NamePlateHeight = 25;
// Pixels between the location's room and the advert frame on its right.
constexpr double LocationGap = 4;

// Nearest whole number, an exact half to the even neighbour (312.5 -> 312).
int16_t RoundHalfEven(double v);

// ---- seat panels and toolbar ----
struct SeatPanelLayout {
    std::array<Rect, 3> Tou;
    std::array<Point, 3> Nid, Cash, Level, OK;
    std::array<Point, 3> Speak;     // seats 1 and 2; seat 0 is not placed
    bool SpeakStretched = false;    // small scale: stretched at design size
    std::array<Point, 9> AnNiu;
    Point Location;
    Rect imgword1, imgword2;
    bool wordSized = false;         // small scale: both 60 x 20
    Point imgLocation;
    Point NumberOffset;             // from Time_Img's top-left
    bool smallLabelFonts = false;   // Cash(1..2) and Level(0..2) at 8 pt
};
SeatPanelLayout SeatPanels(double s);

// ---- card area ----
struct CardAreaLayout {
    Size imgCardMove;
    bool imgCardMoveStretched = false;
    Size TimeImg;
    Point NumberOffset;
    Size Number;
    Point Operation0;
    Size cardImage0, cardImage12;
    Rect Sysmsg0;
    double Sysmsg1Overlap = 1;      // Sysmsg(1).Top = Sysmsg(0) bottom - this
    Rect Chat;
    Rect Lbchat;
    Point sc_chat0, sc_chat1;
    Rect Bird, WebBrowser1, imgAd2;
    Point Imgwealth;
    Point lbwealthOffset;
    std::array<Point, 3> lbfont;
};
CardAreaLayout CardArea(double s);

// The play, hint and pass row: each 1.3 play-button widths right of the last.
std::array<double, 3> OperationRowLefts(double s, double width0);
// Sort, previous trick and lower all stand on each other from 650 s down.
std::array<double, 3> OperationColumnTops(double s, const std::array<double, 3>& heights);
inline double OperationColumnLeft(double s) { return 970 * s; }

// ---- table reset ----
struct SeatAnchors {
    std::array<int16_t, 3> PlayAnchorX{}, PlayAnchorY{};
    std::array<int16_t, 3> RevealAnchorX{}, RevealAnchorY{};   // seats 1 and 2
};
SeatAnchors AnchorsFor(double s);
int16_t HandTopFor(double s);

struct ResetLayout {
    Rect bombPlayer;
    Size UcDiZhu;
    std::array<Rect, 2> Waring;
    std::array<Rect, 2> shanImage;
    Rect imgFaPai;
    bool imgFaPaiStretched = false;
};
ResetLayout ResetRects(double s);

// ---- card rows ----
// The card pitch of the own hand: 0.22 of the 90 s image width.
inline double HandPitch(double s) { return 19.8 * s; }
// The dealt hand: slot's left around the own play anchor.
double DealtCardLeft(int16_t anchorX, int count, int slot, double imageWidth, double s);
// A revealed hand of seat 1 or 2 (i counted from the first revealed slot).
double RevealedCardLeft(int16_t anchorX, int count, int i, double imageWidth, double s);
double RevealedCardTop(int16_t revealAnchorY, double imageHeight);
// Start of the own played card i before its slide (24 s right, 24 s below).
double OwnPlayedCardLeft(int16_t anchorX, int count, int i, double imageWidth, double s);
// Start of another seat's played card k before its slide.
double OtherPlayedCardLeft(int seat, int16_t anchorX, int count, int k, double imageWidth, double s);
inline double PlayedCardStartTop(int16_t anchorY, double s) { return anchorY + 24 * s; }

// The slot a short hand is centred on: CardCount / 2, half to even.
int RecentreSlot(int cardCount);

// ---- tip box over the bonus-task animation ----
// At least leastWidth x leastHeight, the room its text needs.
Rect BonusTipRect(double gifLeft, double gifTop, double gifWidth, double X, double Y, double s, double leastWidth = 0,
                  double leastHeight = 0);

} // namespace table
