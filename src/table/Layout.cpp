/*
 * Computes the places and sizes of the table's controls and cards from the scale s. The functions
 * keep no state and touch no widget, so the same arguments give the same numbers and they can be
 * called in any order. Most values are a design figure times s, while IsSmall switches to other
 * figures where the small table is not a plain reduction. AnchorsFor rounds the seat anchors to 16
 * bits, and the card row functions work outwards from such an anchor.
 */
#include "table/Layout.h"

#include <algorithm>

#include <cmath>

namespace table {

int16_t RoundHalfEven(double v)
{
    // The cast does not check the range, so v must round to a 16-bit value; the largest figure
    // passed in this file is 800.
    return int16_t(std::nearbyint(v));   // the default mode rounds half to even
}

SeatPanelLayout SeatPanels(double s)
{
    const bool small = IsSmall(s);
    SeatPanelLayout L;
    L.Tou = {Rect{10 * s, 666 * s, 85 * s, 90 * s}, Rect{7 * s, 13 * s, 70 * s, 62 * s},
             Rect{945 * s, 13 * s, 70 * s, 62 * s}};
    const double nid[3][2] = {{181, 698}, {165, 13}, {698, 13}};
    const double cash[3][2] = {{181, 722}, {165, 38}, {698, 38}};
    const double level[3][2] = {{181, 742}, {165, 62}, {698, 62}};
    const double ok[3][2] = {{460, 610}, {60, 280}, {910, 280}};
    for (size_t i = 0; i < 3; ++i) {
        L.Nid[i] = {nid[i][0] * s, nid[i][1] * s};
        L.Cash[i] = {cash[i][0] * s, cash[i][1] * s};
        L.Level[i] = {level[i][0] * s, level[i][1] * s};
        L.OK[i] = {ok[i][0] * s, ok[i][1] * s};
    }
    if (small) {
        // The 4.5 and the 10 are pixels and are not scaled: at 0.78125 the lefts are 132.8125 +
        // 4.5 = 137.3125 and 585.9375 - 10 = 575.9375.
        L.Speak[1] = {170 * s + 4.5, 290 * s};
        L.Speak[2] = {750 * s - 10, 290 * s};
        L.SpeakStretched = true;
    } else {
        L.Speak[1] = {140, 300};
        L.Speak[2] = {720, 300};
    }

    auto& b = L.AnNiu;
    b[0] = {570 * s, (small ? 735 : 730) * s};
    // Buttons 2 to 8 are chained to this one, directly or through a neighbour, so moving it moves
    // them all, and each must be set after the one it reads. At scale 1 the upper row has its
    // lefts at 648, 716, 782 and 847, the lower row at 647, 715, 781 and 847.
    b[1] = {648 * s, 706 * s};
    b[2] = {b[1].Left + 68 * s, b[1].Top - 0.5 * s};
    b[3] = {b[2].Left + 66 * s, b[1].Top - 2 * s};
    b[4] = {b[3].Left + 65 * s, b[1].Top - 2 * s};
    b[5] = {b[1].Left - 1 * s, b[1].Top + 31 * s};
    b[6] = {b[5].Left + 68 * s, b[5].Top};
    b[7] = {b[6].Left + 66 * s, b[6].Top - 2 * s};
    b[8] = {b[7].Left + 66 * s, b[7].Top + 1 * s};

    L.Location = {760 * s, 669 * s};
    L.wordSized = small;
    const double ww = (small ? 60 : 57) * s, wh = (small ? 20 : 13) * s;
    L.imgword1 = {635.5 * s, 658 * s, ww, wh};
    L.imgword2 = {636 * s, 681 * s, ww, wh};
    L.imgLocation = small ? Point{625 * s, 654 * s} : Point{626 * s, 653 * s};
    L.NumberOffset = small ? Point{33 * s, 31 * s} : Point{26 * s, 26 * s};
    L.smallLabelFonts = small;
    return L;
}

CardAreaLayout CardArea(double s)
{
    const bool small = IsSmall(s);
    CardAreaLayout L;
    L.imgCardMove = {80 * s, 108 * s};
    L.imgCardMoveStretched = small;
    L.TimeImg = small ? Size{70 * s, 66 * s} : Size{62, 58};
    L.NumberOffset = small ? Point{33 * s, 31 * s} : Point{26 * s, 26 * s};
    L.Number = {27 * s, small ? 28 * s : 24 * s};
    L.Operation0 = {400 * s, 470 * s};
    L.cardImage0 = {90 * s, 120 * s};
    L.cardImage12 = {80 * s, 108 * s};
    L.Sysmsg0 = small ? Rect{312 * s, 690 * s, 281 * s, 11 * s} : Rect{312, 693, 281, 12};
    L.Sysmsg1Overlap = small ? 3 * s : 1;
    L.Chat = small ? Rect{312 * s, 730 * s, 250 * s, 10 * s} : Rect{312, 728, 250, 26};
    L.Lbchat = {594 * s, 695 * s, 25 * s, 33 * s};
    L.sc_chat0 = {(small ? 595 : 594) * s, 695 * s};
    L.sc_chat1 = {594 * s, (small ? 723 : 717.5) * s};
    L.Bird = {938 * s, 682 * s, 75 * s, 74 * s};
    L.WebBrowser1 = {L.Bird.Left + 1 * s, L.Bird.Top + 1 * s, 79 * s, 78 * s};
    L.imgAd2 = {360 * s, 8 * s, 300 * s, 75 * s};
    L.Imgwealth = {660 * s, 280 * s};
    L.lbwealthOffset = {(small ? 108 : 82) * s, 2 * s};
    // The 10 is in pixels: at 0.78125 the left is 331.25 - 10 = 321.25.
    const double fontLeft = small ? 424 * s - 10 : 424 * s;
    L.lbfont = {Point{fontLeft, 280 * s}, Point{fontLeft, 312 * s}, Point{fontLeft, 344 * s}};
    return L;
}

std::array<double, 3> OperationRowLefts(double s, double width0)
{
    const double l0 = 400 * s;
    // With s = 1 and a button 80 wide the lefts are 400, 504 and 608, which leaves gaps of 24.
    const double l1 = l0 + 1.3 * width0;
    return {l0, l1, l1 + 1.3 * width0};
}

// h holds the heights of buttons 3, 4 and 5 in that order. Three heights of 30 at scale 1 give the
// tops 620, 590 and 560; the buttons meet edge to edge only when their heights are equal.
std::array<double, 3> OperationColumnTops(double s, const std::array<double, 3>& h)
{
    // Button i (3..5) stands (i - 2) of its own heights above the base.
    return {650 * s - 1 * h[0], 650 * s - 2 * h[1], 650 * s - 3 * h[2]};
}

SeatAnchors AnchorsFor(double s)
{
    SeatAnchors a;
    const double play[3][2] = {{500, 400}, {220, 280}, {800, 280}};
    for (size_t i = 0; i < 3; ++i) {
        // At 0.78125 the own seat's anchor is 390.625 by 312.5, which becomes 391 by 312.
        a.PlayAnchorX[i] = RoundHalfEven(play[i][0] * s);
        a.PlayAnchorY[i] = RoundHalfEven(play[i][1] * s);
    }
    // Index 0 keeps its initial zero, since no reveal anchor is set for the own seat.
    a.RevealAnchorX[1] = RoundHalfEven(100 * s);
    a.RevealAnchorY[1] = RoundHalfEven(280 * s);
    a.RevealAnchorX[2] = RoundHalfEven(600 * s);
    a.RevealAnchorY[2] = RoundHalfEven(280 * s);
    return a;
}

int16_t HandTopFor(double s) { return RoundHalfEven(565 * s); }

ResetLayout ResetRects(double s)
{
    ResetLayout r;
    r.bombPlayer = {400 * s, 280 * s, 225 * s, 225 * s};
    r.UcDiZhu = {49 * s, 73 * s};
    r.Waring = {Rect{220 * s, 150 * s, 65 * s, 65 * s}, Rect{740 * s, 150 * s, 65 * s, 65 * s}};
    r.shanImage = {Rect{5 * s, 240 * s, 200 * s, 200 * s}, Rect{885 * s, 240 * s, 200 * s, 200 * s}};
    r.imgFaPai = {467 * s, 280 * s, 100 * s, 140 * s};
    r.imgFaPaiStretched = IsSmall(s);
    return r;
}

double DealtCardLeft(int16_t anchorX, int count, int slot, double imageWidth, double s)
{
    // A row of count cards is 1 + 0.22 * (count - 1) cards wide, and half of that is count * 0.11
    // + 0.39. For 17 cards of width 90 at anchor 500 and scale 1, slot 0 stands at 500 - 203.4 =
    // 296.6 and the last card ends at 703.4. The half width uses 90 s but the step uses
    // imageWidth, so the row is centred exactly only when the two agree.
    return anchorX - (count * 0.11 + 0.39) * 90 * s + slot * 0.22 * imageWidth;
}

double RevealedCardLeft(int16_t anchorX, int count, int i, double imageWidth, double s)
{
    // The same centring as DealtCardLeft, with the 80 s card width of the other seats.
    return anchorX - (count * 0.11 + 0.39) * 80 * s + i * 0.22 * imageWidth;
}

double RevealedCardTop(int16_t revealAnchorY, double imageHeight) { return revealAnchorY - 1.5 * imageHeight; }

double OwnPlayedCardLeft(int16_t anchorX, int count, int i, double imageWidth, double s)
{
    return anchorX - (count * 0.11 + 0.39) * 90 * s + i * 0.22 * imageWidth + 24 * s;
}

double OtherPlayedCardLeft(int seat, int16_t anchorX, int count, int k, double imageWidth, double s)
{
    const double row = (count * 0.11 + 0.39) * 80 * s;
    // Any seat other than 1 takes the right-hand formula. For a single card at scale 1 the half
    // row is 40, so anchor 220 of seat 1 gives 196 and anchor 800 of seat 2 gives 694.
    if (seat == 1)
        return anchorX + 40 * s - row + k * 0.22 * imageWidth - 24 * s;
    return anchorX - 90 * s - row + k * 0.22 * imageWidth + 24 * s;
}

int RecentreSlot(int cardCount)
{
    // Odd counts fall on a half and go to the even slot: 17 gives 8, while 19 gives 10.
    return int(std::nearbyint(cardCount / 2.0));
}

Rect BonusTipRect(double gifLeft, double gifTop, double gifWidth, double X, double Y, double s, double leastWidth,
                  double leastHeight)
{
    Rect r;
    r.Width = std::max(140 * s, leastWidth);
    r.Height = std::max(18 * s, leastHeight);
    r.Top = gifTop + Y;
    // In the left half of the animation, its middle included, the box opens to the right of X;
    // beyond that its right edge stands at X. With gifWidth 300, X 200 and a box 140 wide, Left is
    // gifLeft + 60. The width must be final before this line.
    r.Left = gifWidth / 2 >= X ? gifLeft + X : gifLeft + X - r.Width;
    return r;
}

} // namespace table
