// The flow's table port answered by the table's controls and procedures.
#include "app/FlowPorts.h"

#include "platform/ControlKeys.h"
#include "table/TableView.h"

#include <algorithm>

namespace app {

namespace {

// Looks up a control in an array by its index and gives null when it is not there. The callers
// test the result, so a call for a control that is not loaded does nothing instead of failing.
template <class Array>
auto* Element(Array& a, int i)
{
    return a.find(i);
}

} // namespace

platform::Image* FlowTable::card(int seat, int image)
{
    table::TableView& v = t_.view();
    // Images run from 0 to 19, so image 20 gives null at any seat.
    if (image < 0 || image >= 20)
        return nullptr;
    // Any seat other than 0 or 1 selects the third array. Seat 2 is meant to land there, but a
    // seat of 5 would as well, because only the image index is checked.
    auto& arr = seat == 0 ? v.cardImage0 : (seat == 1 ? v.cardImage1 : v.cardImage2);
    return Element(arr, image);
}

void FlowTable::SetReadySignPicture(int seat, int gifId)
{
    if (auto* ok = Element(t_.view().OK, seat))
        t_.view().LoadStill(*ok, gifId);
}

void FlowTable::ShowReadySign(int seat)
{
    if (auto* ok = Element(t_.view().OK, seat)) {
        // Shown and then brought to the front, so that the sign is not left behind another
        // control.
        ok->setVisible(true);
        ok->ZOrder(0);
    }
}

void FlowTable::HideReadySign(int seat)
{
    if (auto* ok = Element(t_.view().OK, seat))
        ok->setVisible(false);
}

void FlowTable::SetPortrait(int seat, int gifId)
{
    if (auto* tou = Element(t_.view().Tou, seat))
        t_.view().LoadStill(*tou, gifId);
}

void FlowTable::ClearPortrait(int seat)
{
    if (auto* tou = Element(t_.view().Tou, seat))
        tou->setPicture(QPixmap());
}

flow::Rect FlowTable::PortraitRect(int seat)
{
    // A missing portrait gives a default Rect rather than an error, so a caller that positions
    // something by it gets no warning.
    if (auto* tou = Element(t_.view().Tou, seat))
        return {tou->Left(), tou->Top(), tou->Width(), tou->Height()};
    return {};
}

void FlowTable::SetSeatLabels(int seat, const QString& name, const QString& cash, const QString& level)
{
    table::TableView& v = t_.view();
    // Each of the three labels can be missing on its own, hence the test inside the loop. They are
    // all raised before their captions change.
    for (auto* l : {Element(v.Nid, seat), Element(v.Cash, seat), Element(v.Level, seat)})
        if (l)
            l->ZOrder(0);
    if (auto* l = Element(v.Nid, seat))
        l->setCaption(name);
    SetCashLabel(seat, cash);
    // This raises the level label once more, so it ends up above the name and the cash label of
    // the same seat.
    SetLevelLabel(seat, level);
}

void FlowTable::ClearSeatLabels(int seat)
{
    // Empties the captions but does not hide the labels, and raises them as any other update
    // would.
    SetSeatLabels(seat, QString(), QString(), QString());
}

void FlowTable::SetCashLabel(int seat, const QString& text)
{
    if (auto* l = Element(t_.view().Cash, seat))
        l->setCaption(text);
}

void FlowTable::SetLevelLabel(int seat, const QString& text)
{
    if (auto* l = Element(t_.view().Level, seat)) {
        l->setCaption(text);
        l->ZOrder(0);
    }
}

void FlowTable::SetRoomRuleLabelsVisible(bool on)
{
    for (int i = 0; i < 3; ++i)
        if (auto* l = Element(t_.view().lbfont, i))
            l->setVisible(on);
}

void FlowTable::ShowWealthLabel(const QString& caption, double fontSize, double left, double top)
{
    t_.view().ShowWealth(caption, fontSize, left, top);
}

void FlowTable::HideWealthLabel()
{
    // The wealth display consists of a picture and a label, and both have to go or one would stay
    // on the table alone.
    t_.view().Imgwealth.setVisible(false);
    t_.view().lbwealth.setVisible(false);
}

void FlowTable::ShowHandTools()
{
    // Operation holds two groups of buttons. Entries 3 to 5 are the hand tools shown here, and 0
    // to 2 are the ones ActionButtonsToFront raises.
    for (int i = 3; i <= 5; ++i)
        if (auto* b = Element(t_.view().Operation, i)) {
            b->setVisible(true);
            b->setEnabled(true);
        }
}

void FlowTable::MoveCard(int seat, int image, double left, double top)
{
    if (auto* c = card(seat, image))
        c->Move(left, top);
}

void FlowTable::SizeCard(int seat, int image, double width, double height)
{
    if (auto* c = card(seat, image)) {
        // Width and height are set separately, which needs no position from the caller, unlike a
        // full Move.
        c->setWidth(width);
        c->setHeight(height);
    }
}

void FlowTable::SetCardVisible(int seat, int image, bool on)
{
    if (auto* c = card(seat, image))
        c->setVisible(on);
}

void FlowTable::SetCardEnabled(int seat, int image, bool on)
{
    if (auto* c = card(seat, image))
        c->setEnabled(on);
}

void FlowTable::CardToFront(int seat, int image)
{
    if (auto* c = card(seat, image))
        c->ZOrder(0);
}

flow::Rect FlowTable::CardRect(int seat, int image)
{
    if (auto* c = card(seat, image))
        return {c->Left(), c->Top(), c->Width(), c->Height()};
    return {};
}

void FlowTable::SortAndShowCards(flow::SeatRecord&, int seatIndex, int count, bool wildApart, int first)
{
    t_.view().SortAndShowCards(seatIndex, count, wildApart, first);
}

void FlowTable::SortHandByGroups(flow::SeatRecord&, int count, bool wildApart)
{
    // The seat is fixed at 0, the player's own hand, so this cannot sort another seat's cards.
    t_.view().SortHandByGroups(0, count, wildApart);
}

void FlowTable::RemovePlayedCards(flow::SeatRecord&, const std::array<int16_t, 20>& flags, int16_t centre)
{
    t_.view().RemovePlayedCards(flags, centre);
}

void FlowTable::AnimatePlayedCards(int count, int seat, const std::array<flow::PlayedImage, 20>& played,
                                   const flow::SeatRecord&, int playedCount)
{
    t_.view().AnimatePlayedCards(static_cast<int16_t>(count), static_cast<int16_t>(seat), played, playedCount);
}

void FlowTable::ShowBubble(int seat, int gifId)
{
    if (auto* b = Element(t_.view().Speak, seat)) {
        // The picture is loaded before the bubble is made visible, so a hidden bubble does not
        // appear with the picture of its last use.
        t_.view().LoadStill(*b, gifId);
        b->ZOrder(0);
        b->setVisible(true);
    }
}

void FlowTable::ShowActionButton(int i)
{
    if (auto* b = Element(t_.view().Operation, i)) {
        b->setEnabled(true);
        b->setVisible(true);
        b->ZOrder(0);
    }
}

void FlowTable::HideActionButton(int i, bool disable)
{
    if (auto* b = Element(t_.view().Operation, i)) {
        b->setVisible(false);
        // Without disable the button keeps its enabled state while hidden. ShowActionButton
        // enables it again in either case.
        if (disable)
            b->setEnabled(false);
    }
}

void FlowTable::ShiftActionButton(int i, double dx)
{
    // The shift is relative and adds up: from left 100, a dx of -15 gives 85, and a second call
    // gives 70.
    if (auto* b = Element(t_.view().Operation, i))
        b->setLeft(b->Left() + dx);
}

double FlowTable::ActionButtonWidth(int i)
{
    auto* b = Element(t_.view().Operation, i);
    // A missing button counts as width 0, so it takes no room when a caller adds up widths.
    return b ? b->Width() : 0;
}

void FlowTable::ActionButtonsToFront()
{
    for (int i = 0; i < 3; ++i)
        if (auto* b = Element(t_.view().Operation, i))
            b->ZOrder(0);
}

void FlowTable::PlaceTurnClock(double left, double top, double numberLeft, double numberTop)
{
    table::TableView& v = t_.view();
    v.Time_Img.Move(left, top);
    // The number is placed through the view's own procedure with its own coordinates, so moving
    // the clock picture alone would leave the digits behind.
    v.PlaceNumber(numberLeft, numberTop);
}

void FlowTable::ShowCountdown(int value, bool red)
{
    table::TableView& v = t_.view();
    // Value and colour are set before the number is shown, so the previous countdown does not
    // appear first.
    SetCountdown(value, red);
    v.Number.setVisible(true);
    v.Time_Img.setVisible(true);
    v.Time_Img.ZOrder(0);
    // The number is raised after the clock picture. In the opposite order the picture would cover
    // the digits.
    v.Number.ZOrder(0);
}

void FlowTable::SetCountdown(int value, bool red)
{
    t_.view().Number.setCaption(QString::number(value));
    // The colour is set on every update, so a red number turns black again once red is false.
    t_.view().Number.setForeColor(red ? QColor(0xFF, 0, 0) : QColor(0, 0, 0));
}

void FlowTable::LoadBombPlayer(int gifId, const flow::Rect& r, int loops)
{
    table::TableView& v = t_.view();
    // The player is hidden while it is moved and loaded, and stays hidden until ShowBombPlayer is
    // called. This lets the flow prepare the animation ahead of the moment it is needed.
    v.bombPlayer.setVisible(false);
    v.bombPlayer.Move(r.Left, r.Top, r.Width, r.Height);
    v.LoadAnimation(*v.bombPlayer, gifId);
    v.bombPlayer->setLoops(loops);
    v.bombPlayer.ZOrder(0);
}

void FlowTable::ShowBombPlayer()
{
    t_.view().bombPlayer.setVisible(true);
    t_.view().bombPlayer.ZOrder(0);
}

void FlowTable::HideHandPicture(int i)
{
    if (auto* p = Element(t_.view().shanImage, i))
        p->setVisible(false);
}

void FlowTable::SetHandPictureTop(int i, double top)
{
    if (auto* p = Element(t_.view().shanImage, i))
        p->setTop(top);
}

void FlowTable::LoadHandPicture(int i, int gifId)
{
    if (auto* p = Element(t_.view().shanImage, i))
        t_.view().LoadStill(*p, gifId);
}

void FlowTable::ShowHandPicture(int i)
{
    if (auto* p = Element(t_.view().shanImage, i)) {
        p->ZOrder(0);
        p->setVisible(true);
    }
}

void FlowTable::LightWarning(int i, int gifId)
{
    // The index is checked before it is used, and the slot itself may be empty. The order of the
    // three tests matters, since the last one reads the array.
    if (i < 0 || i > 1 || !t_.view().Waring[static_cast<size_t>(i)])
        return;
    auto& w = *t_.view().Waring[static_cast<size_t>(i)];
    w.setVisible(false);
    w.setVisible(true);
    w.ZOrder(0);
    t_.view().LoadAnimation(*w, gifId);
    w->setLoops(0);
}

void FlowTable::PressBossKey()
{
    // Goes through the view's own key handler as an F1 press with no modifier, so the effect is
    // whatever that key does at the table.
    t_.view().Pic1_KeyDown(platform::Key::F1, 0);
}

void FlowTable::HideSettlementCovers()
{
    // The covers are hand pictures 0 and 1. They are hidden but keep their pictures, so
    // ShowHandPicture can bring them back without loading.
    for (int i = 0; i < 2; ++i)
        HideHandPicture(i);
}

} // namespace app
