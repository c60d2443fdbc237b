// The deal's flights and fans, and the slide of a play into its row. Both
// let events run while they wait: every wait ends on a table reset (the
// generation moved), on the program's end, or after a bound.

#include "table/TableView.h"

#include "table/Layout.h"

#include "platform/Waits.h"

namespace table {

namespace {
// A flight takes at most 6 ticks of 20 ms; twice that is the bound.
constexpr int64_t FlightBoundMs = 1000;
// Slides take at most 3 moves per card; this bounds a stuck loop.
constexpr int MaxSlideSteps = 20 * 4;
} // namespace

bool TableView::flight(int16_t& flag, const std::function<bool()>& flying, uint64_t generation)
{
    const CardAreaLayout L = CardArea(ScaleX);
    imgCardMove.Move(472 * ScaleX, 285 * ScaleY, L.imgCardMove.Width, L.imgCardMove.Height);
    flag = -1;
    imgCardMove.setVisible(true);
    imgCardMove.ZOrder(0);
    trmMovePai.setEnabled(true);
    const int64_t deadline = clock_.nowMs() + FlightBoundMs;
    // Inside the wait the timer moves the card, and anything else may run:
    // a table reset stops the flight and clears its flag.
    while (flying() && flag == -1 && generation == resetGeneration_ && clock_.nowMs() < deadline)
        clock_.pumpOnce(std::min(deadline, clock_.nowMs() + 20));
    const bool same = generation == resetGeneration_;
    if (same) {
        trmMovePai.setEnabled(false);
        imgCardMove.setVisible(false);
        flag = 0;
    }
    return same;
}

void TableView::AnimateDeal(int16_t stage)
{
    const uint64_t generation = resetGeneration_;
    const NamedPictures named = NamedPicturesFor(tables.large);
    const bool known = stage >= 0 && stage <= 2;
    if (stage == 0) {
        imgFaPai.setVisible(true);
        imgFaPai.ZOrder(0);
    }
    playEffect("sys010.wav");

    if (!flight(CardMoveDown, [this] { return imgCardMove.Top() < 450 * ScaleY; }, generation))
        return;
    if (!flight(CardMoveRight, [this] { return imgCardMove.Left() < 780 * ScaleX; }, generation))
        return;
    if (known)
        LoadStill(shanImage[1], named.RightFan[size_t(stage)]);
    if (!flight(CardMoveLeft, [this] { return imgCardMove.Left() > 160 * ScaleX; }, generation))
        return;
    shanImage[0].setVisible(false);
    shanImage[1].setVisible(false);
    if (known)
        LoadStill(shanImage[0], named.LeftFan[size_t(stage)]);
    if (stage == 1) {
        imgFaPai.setVisible(false);
        if (links.PlayerCount && links.PlayerCount() == 2) {
            if (ScaleX < 1) {
                shanImage[1].setStretch(true);
                shanImage[1].setWidth(85 * ScaleX);
                shanImage[1].setHeight(135 * ScaleY);
            }
            LoadStill(shanImage[1], NamedPictures::Deck);
        }
    }
    shanImage[0].ZOrder(0);
    shanImage[1].ZOrder(0);
    shanImage[0].setVisible(true);
    shanImage[1].setVisible(true);
}

void TableView::trmMovePai_Timer()
{
    if (CardMoveDown)
        imgCardMove.setTop(imgCardMove.Top() + 75);
    if (CardMoveLeft)
        imgCardMove.setLeft(imgCardMove.Left() - 75);
    if (CardMoveRight)
        imgCardMove.setLeft(imgCardMove.Left() + 75);
}

void TableView::AnimatePlayedCards(int16_t count, int16_t seat, const std::array<HandSlot, 20>& played, int first)
{
    if (seat < 0 || seat > 2 || count <= 0)
        return;
    // The chosen images; a play never reaches past slot 19.
    std::vector<platform::Image*> cards;
    if (seat == 0) {
        for (int i = 0; i < std::min<int>(count, 20); ++i)
            cards.push_back(cardImage0.find(played[size_t(i)].Image));
    } else {
        const int p = std::clamp<int>(first, 0, 20);
        for (int j = p; j < std::min(p + int(count), 20); ++j)
            cards.push_back(cardImage(seat, Seats(seat).Slot[size_t(j)].Image));
    }
    if (cards.empty() || !cards.front())
        return;
    const int n = int(cards.size());
    // Whole pixels, to the nearest: 93.75 at the small scale is 94.
    const double w = RoundHalfEven(cards.front()->Width()), h = RoundHalfEven(cards.front()->Height());
    const int stepUnits = count > 5 ? 12 : 8;
    const double dy = stepUnits * ScaleY, dx = (seat == 1 ? 1 : -1) * stepUnits * ScaleX;
    const int16_t anchorY = Seats(seat).PlayAnchorY;
    auto arrived = [&](int i) { return !cards[size_t(i)] || cards[size_t(i)]->Top() <= anchorY; };
    auto move = [&](int i) {
        platform::Image* c = cards[size_t(i)];
        if (!c)
            return;
        c->setVisible(true);
        c->Move(c->Left() + dx, c->Top() - dy, w, h);
    };
    const uint64_t generation = resetGeneration_;
    int current = 0;
    for (int steps = 0; current < n && steps < MaxSlideSteps * n; ++steps) {
        if (arrived(current)) {
            ++current;
            continue;
        }
        move(current);
        if (count > 5) {
            if (current + 1 < n && arrived(current))
                move(current + 1);
        } else {
            const double near = anchorY + 8 * ScaleY;
            if (current + 1 < n && cards[size_t(current)]->Top() <= near) {
                move(current + 1);
                if (current + 2 < n && cards[size_t(current + 1)] && cards[size_t(current + 1)]->Top() <= near)
                    move(current + 2);
            }
        }
        // Anything may run inside the wait; a table reset hides these cards
        // and the slide must not show them again.
        platform::WaitMilliseconds(clock_, 1);
        if (generation != resetGeneration_)
            return;
    }
}

} // namespace table
