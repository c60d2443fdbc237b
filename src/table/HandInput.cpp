// Raising and lowering hand cards with the mouse, the play by a right
// click, and taking played cards out of the own hand.

#include "table/TableView.h"

namespace table {

// Handles the mouse on the own hand and the table, and closes the hand up after a play. A card's
// height is its selection state: clicks move it between HandTop and a raised position while
// SelectedCount keeps the number, and RemovePlayedCards later takes out the cards it finds raised.
// Hovering lifts a single card slightly, and only while nothing is selected. Right clicks on a
// card or on the table play the selection once the login, CanPlay and MyTurn checks pass.
bool TableView::IsRaised(int imageIndex) const
{
    const platform::Image* img = cardImage0.find(imageIndex);
    // The margin of 5 keeps small offsets from counting as a selection. A click raises by a fifth
    // of the height, so a card 100 high goes up 20 and counts.
    return img && img->Top() < HandTop - 5;
}

void TableView::cardImage0_MouseDown(int index, int button, int, double, double)
{
    platform::Image* img = cardImage0.find(index);
    if (!img)
        return;
    if (button == 2) {
        if (!Ask(links.LoggedIn))
            return;
        if (links.ClearConsecutiveTimeouts)
            links.ClearConsecutiveTimeouts();
        // A right click plays the whole selection, whichever card it lands on.
        if (Ask(links.CanPlay) && Ask(links.MyTurn)) {
            if (links.PlaySelectedCards)
                links.PlaySelectedCards(true);
            if (links.ClearAutoPlayMode)
                links.ClearAutoPlayMode();
        }
        return;
    }
    if (button != 1 || IsOwnHandImage(index) == 0)
        return;
    if (!IsRaised(index)) {
        img->setTop(HandTop - img->Height() / 5);
        ++SelectedCount;
        playEffect("sys020.wav");
    } else {
        img->setTop(HandTop);
        // Remembers the card just lowered, so that mouse moves over it do not lift it again at
        // once.
        LastClickedCard = int16_t(index);
        --SelectedCount;
        playEffect("sys030.wav");
    }
}

void TableView::cardImage0_MouseMove(int index, int, int, double, double)
{
    platform::Image* img = cardImage0.find(index);
    // The exact height test also ends repeated moves over a card already lifted, since that one
    // stands at HandHoverTop - 5.
    if (!img || img->Top() != HandHoverTop || SelectedCount != 0 || index == LastClickedCard)
        return;
    LastClickedCard = -1;
    if (img->MousePointer() != platform::Pointer::Custom)
        img->setMousePointer(platform::Pointer::Custom);
    // Lowers the earlier card only if it still stands at the hover height; one moved by something
    // else since is left alone.
    if (platform::Image* lifted = cardImage0.find(HoverRaisedCard); lifted && lifted->Top() == HandHoverTop - 5) {
        lifted->setTop(HandHoverTop);
        HoverRaisedCard = -1;
    }
    img->setTop(HandHoverTop - 5);
    HoverRaisedCard = int16_t(index);
}

void TableView::DropHoverCard()
{
    // Also lets the card last lowered by a click be lifted by hovering again.
    LastClickedCard = -1;
    if (platform::Image* lifted = cardImage0.find(HoverRaisedCard); lifted && lifted->Top() == HandHoverTop - 5) {
        lifted->setTop(HandHoverTop);
        HoverRaisedCard = -1;
    }
}

void TableView::Pic1_MouseDown(int button, int, double, double)
{
    if (links.HideWindow) {
        for (Popup p : {Popup::huifu, Popup::Talk, Popup::FrmDialect, Popup::VosSet, Popup::frmTiShi, Popup::ChuPai})
            links.HideWindow(p);
        // These two are hidden only when showing, or without asking when no visibility link is
        // set.
        for (Popup p : {Popup::Score, Popup::Hero})
            if (!links.WindowVisible || links.WindowVisible(p))
                links.HideWindow(p);
    }
    // Comes after the popups, so a click closes them even without a login.
    if (!Ask(links.LoggedIn))
        return;
    if (links.ClearConsecutiveTimeouts)
        links.ClearConsecutiveTimeouts();
    if (button == 2 && Ask(links.CanPlay) && Ask(links.MyTurn)) {
        if (links.PlaySelectedCards)
            links.PlaySelectedCards(true);
        if (links.ClearAutoPlayMode)
            links.ClearAutoPlayMode();
    }
}

void TableView::bombPlayer_MouseDown(int button, int shift, double x, double y)
{
    Pic1_MouseDown(button, shift, x, y);
}

// flags is indexed by the slots as they stand on entry, so the images are shifted before the slots
// are compacted.
void TableView::RemovePlayedCards(const std::array<int16_t, 20>& flags, double centreX)
{
    SeatCards& own = Seats(0);
    auto& slot = own.Slot;
    const int n = std::clamp<int>(own.CardCount, 0, 20);
    const int m = (n - 1) / 2;
    const double pitch = HandPitch(ScaleX);

    auto shift = [&](int j, double dx) {
        if (platform::Image* img = cardImage(0, slot[size_t(j)].Image)) {
            img->setVisible(false);
            img->setLeft(img->Left() + dx);
            img->setVisible(true);
        }
    };
    int k = 0;
    // The hand closes towards its middle. With 7 cards m is 3; if slots 1 and 4 are played, slots
    // 5 and 6 move one pitch left here, and slot 0 moves one pitch right in the loop below.
    for (int j = std::max(m, 0); j < n; ++j) {
        if (flags[size_t(j)] == 1)
            ++k;
        else if (k > 0)
            shift(j, -pitch * k);
    }
    k = 0;
    for (int i = m - 1; i >= 0; --i) {
        if (flags[size_t(i)] == 1)
            ++k;
        else if (k > 0)
            shift(i, pitch * k);
    }

    // Removal goes by height, not by flags, so the played cards must still be raised here. j stays
    // put after a removal because the next card has moved into that slot.
    for (int j = 0; j < std::clamp<int>(own.CardCount, 0, 20);) {
        platform::Image* img = cardImage(0, slot[size_t(j)].Image);
        if (img && img->Top() < HandTop - 5) {
            for (int t = j; t + 1 < own.CardCount && t + 1 < 20; ++t)
                slot[size_t(t)] = slot[size_t(t + 1)];
            --own.CardCount;
        } else {
            ++j;
        }
    }

    // A hand recentred once is considered again after more than 4 cards have gone: recentred at 9,
    // it waits until 4 or fewer remain.
    if (HandRecentredCount - own.CardCount > 4 && HandRecentred == -1)
        HandRecentred = 0;
    const int count = own.CardCount;
    if (count < 1 || count > 9 || HandRecentred != 0)
        return;
    platform::Image* middle = cardImage(0, slot[size_t(RecentreSlot(count))].Image);
    // A middle card within 70 of the centre is near enough, and the hand stays where it is.
    if (!middle || std::abs(middle->Left() - centreX) <= 70)
        return;
    for (int j = 0; j < count; ++j)
        if (platform::Image* img = cardImage(0, slot[size_t(j)].Image))
            img->setVisible(false);
    HandRecentred = -1;
    HandRecentredCount = int16_t(count);
    const int h = count / 2;
    auto at = [&](int j) { return cardImage(0, slot[size_t(j)].Image); };
    if (platform::Image* img = at(h)) {
        img->setLeft(centreX);
        // The middle card goes to the back, those to its right to the front in turn, and those to
        // its left to the back in turn, so each card lies over its left neighbour.
        img->ZOrder(1);
    }
    for (int j = h + 1; j < count; ++j)
        if (platform::Image* img = at(j); img && at(j - 1)) {
            // Places run outwards from a neighbour already set. With 5 cards, centre 400 and pitch
            // 30, slots 2, 3, 4 stand at 400, 430, 460 and slots 1, 0 at 370, 340.
            img->setLeft(at(j - 1)->Left() + pitch);
            img->ZOrder(0);
        }
    for (int j = h - 1; j >= 0; --j)
        if (platform::Image* img = at(j); img && at(j + 1)) {
            img->setLeft(at(j + 1)->Left() - pitch);
            img->ZOrder(1);
        }
    for (int j = 0; j < count; ++j)
        if (platform::Image* img = at(j))
            img->setVisible(true);
    // The cards brought forward above may cover these, so they are raised last.
    imgLocation.ZOrder(0);
    imgword1.ZOrder(0);
    imgword2.ZOrder(0);
    surface.Location.ZOrder(0);
}

} // namespace table
