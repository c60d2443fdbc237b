// The six action buttons under the hand, and the end of the previous-trick
// view.

#include "table/TableView.h"

#include "rules/Hints.h"

#include <algorithm>

namespace table {

// Turns button clicks into plays, hints, passes, hand sorting, a timed look at the previous trick,
// or a cleared selection. Operation_Click checks the login first and, for indexes 0 to 2, the
// turn; plays and passes go out through links. Hints are searched once into a shared table, which
// HintIndex then walks from click to click. The previous-trick view clears PrevTrickAvailable,
// records what it shows in ShownPrevTrick and starts Timerformer, whose tick brings the current
// plays back and sets the flag again.
void TableView::LowerAllRaised()
{
    const SeatCards& own = Seats(0);
    for (int j = 0; j < std::clamp<int>(own.CardCount, 0, 20); ++j)
        if (platform::Image* img = cardImage(0, own.Slot[size_t(j)].Image); img && img->Top() < HandTop)
            img->setTop(HandTop);
}

void TableView::resetTurnButtons()
{
    for (int i = 0; i < 3; ++i) {
        Operation[i].setVisible(false);
        Operation[i].setEnabled(false);
        // Three entries of the id table belong to each turn button, so button 2 gets entry 6, the
        // same picture LayoutCardArea gives it.
        if (auto id = PictureId(tables.OperationGifIds, 3 * i))
            LoadStill(Operation[i], *id);
    }
}

void TableView::passTurn()
{
    // The flow stops the clock, lowers the raised cards and queues the pass.
    if (links.PassTurn)
        links.PassTurn();
    // The mouse handlers add to and subtract from this counter without looking at the cards, so it
    // has to be zeroed along with the lowering.
    SelectedCount = 0;
    resetTurnButtons();
}

// Raises the cards of hint row c. The caller has checked c and lowered the hand, because cards
// raised earlier are not lowered here.
void TableView::hintRaise(int c)
{
    const rules::PlayToBeat last = links.PlayToBeat ? links.PlayToBeat() : rules::PlayToBeat{};
    const int16_t type = hints.Hints[c][0];
    // The hint's own type decides its size before the play to beat does: against five cards, a
    // bomb hint still raises 4.
    int n = type == rules::Bomb ? 4 : type == rules::ThreeAces ? 3 : last.LastPlayCount;
    n = std::clamp(n, 0, rules::kTableCells - rules::kFirstRankCell);
    SelectedCount = int16_t(n);
    SeatCards& own = Seats(0);
    const int count = std::clamp<int>(own.CardCount, 0, 20);
    // Marks slots already raised, so a row asking for 9, 9 raises two different nines instead of
    // finding the first one twice.
    std::array<bool, 20> taken{};
    // k: the slot that stands in for a rank the hand lacks; every wild card
    // raised moves it on by one.
    int k = 0;
    auto raise = [&](int j) {
        if (platform::Image* img = cardImage(0, own.Slot[size_t(j)].Image))
            img->setTop(HandTop - img->Height() / 5);
        taken[size_t(j)] = true;
    };
    for (int i = 0; i < n; ++i) {
        const int r = hints.Hints[c][rules::kFirstRankCell + i];
        int found = -1;
        for (int j = 0; j < count && found < 0; ++j)
            if (!taken[size_t(j)] && rules::CardRank(rules::CardCode(own.Slot[size_t(j)].Card)) == r)
                found = j;
        if (found >= 0) {
            raise(found);
            if (rules::IsWildCard(rules::CardCode(own.Slot[size_t(found)].Card)))
                ++k;
        } else {
            // No slot past the hand: a hand shorter than k raises nothing more.
            if (k < count)
                raise(k);
            // If a row asks for 8, 8 and the hand holds one plain 8, the first is found and the
            // second raises slot 0; k is then 1, so the next missing rank raises slot 1.
            ++k;
        }
    }
}

void TableView::Operation_Click(int index)
{
    if (links.WindowVisible && links.HideWindow && links.WindowVisible(Popup::ChuPai))
        links.HideWindow(Popup::ChuPai);
    if (!Ask(links.LoggedIn))
        return;
    if (index >= 0 && index <= 2 && !Ask(links.MyTurn))
        return;
    auto clearTimeouts = [this] {
        if (links.ClearConsecutiveTimeouts)
            links.ClearConsecutiveTimeouts();
    };
    const auto lastType = [this] { return links.PlayToBeat ? links.PlayToBeat().LastPlayType : int16_t(0); };
    switch (index) {
    case 0:
        if (links.PlaySelectedCards)
            links.PlaySelectedCards(false);
        clearTimeouts();
        if (links.ClearAutoPlayMode)
            links.ClearAutoPlayMode();
        return;
    case 1: {
        playEffect("sys110.wav");
        clearTimeouts();
        if (lastType() == 0)
            return;
        // Zero means the table must be searched for this play; -1 keeps it, so further clicks step
        // through the same candidates.
        if (HintComputed == 0) {
            // Called without a test because lastType() gives a nonzero type only when this link is
            // set.
            const rules::PlayToBeat last = links.PlayToBeat();
            const SeatCards& own = Seats(0);
            std::array<rules::CardCode, 20> hand{};
            const int count = std::clamp<int>(own.CardCount, 0, 20);
            for (int j = 0; j < count; ++j)
                hand[size_t(j)] = rules::CardCode(own.Slot[size_t(j)].Card);
            rules::FindHints(hints, last, std::span<const rules::CardCode>(hand.data(), size_t(count)));
            HintComputed = -1;
        }
        const int candidates = std::clamp<int>(hints.HintCount, 0, rules::kHintRows);
        // With nothing that beats the play, the hint button passes the turn.
        if (candidates == 0) {
            passTurn();
            return;
        }
        LowerAllRaised();
        if (HintIndex >= 0 && HintIndex < candidates)
            hintRaise(HintIndex);
        // The index wraps: with 3 candidates, successive clicks show 0, 1, 2 and then 0 again.
        HintIndex = int16_t((HintIndex + 1) % candidates);
        return;
    }
    case 2:
        playEffect("sys080.wav");
        clearTimeouts();
        // Type 0 means there is no play to beat, so the click ends here without passing.
        if (lastType() == 0)
            return;
        passTurn();
        return;
    case 3: {
        if (!Ask(links.GameInProgress))
            return;
        const bool w = UcDiZhu.Visible();
        if (SortMode) {
            SortMode = 0;
            SortHandByGroups(0, Seats(0).CardCount, w);
        } else {
            SortMode = -1;
            SortAndShowCards(0, Seats(0).CardCount, w, 0);
        }
        return;
    }
    case 4: {
        if (!Ask(links.GameInProgress) || !PrevTrickAvailable)
            return;
        // Cleared for the length of the view, so a second click cannot start it again; the timer
        // sets it back to -1.
        PrevTrickAvailable = 0;
        const TrickRows t = tricks();
        for (int s = 0; s < 3; ++s) {
            hideRow(s, t.ShownPlay[size_t(s)]);
            const TrickRow& prev = t.PrevPlay[size_t(s)];
            // Cell 20 of a row holds its count; the cells before it hold image indexes.
            const int n = std::clamp<int>(prev[20], 0, 20);
            ShownPrevTrick[size_t(s)][20] = int16_t(n);
            std::copy_n(prev.begin(), n, ShownPrevTrick[size_t(s)].begin());
            showRowInFront(s, prev);
        }
        raiseTurnRow();
        Timerformer.setEnabled(true);
        return;
    }
    case 5:
        LowerAllRaised();
        SelectedCount = 0;
        return;
    default:
        return;
    }
}

// Rows brought to the front would cover the turn buttons, so this follows them. Operation[i] is
// raised after AnNiu[i] and ends up above it.
void TableView::raiseTurnRow()
{
    for (int i = 0; i < 3; ++i) {
        if (AnNiu[i].Visible()) {
            AnNiu[i].ZOrder(0);
            Operation[i].ZOrder(0);
        }
    }
}

void TableView::HideOwnPrevTrick()
{
    if (!PrevTrickOnView())
        return;
    hideRow(0, ShownPrevTrick[0]);
    // With the count at 0, the timer's hideRow finds nothing left to hide for this seat.
    ShownPrevTrick[0][20] = 0;
}

TrickRows TableView::tricks() const
{
    return links.Tricks ? links.Tricks() : TrickRows{};
}

void TableView::hideRow(int seat, const TrickRow& row)
{
    for (int j = 0; j < std::clamp<int>(row[20], 0, 20); ++j)
        if (platform::Image* img = cardImage(seat, row[size_t(j)]))
            img->setVisible(false);
}

void TableView::showRowInFront(int seat, const TrickRow& row)
{
    for (int j = 0; j < std::clamp<int>(row[20], 0, 20); ++j)
        if (platform::Image* img = cardImage(seat, row[size_t(j)])) {
            img->setVisible(true);
            img->ZOrder(0);
        }
}

void TableView::Timerformer_Timer()
{
    // Stopped first, so the tick runs once per view.
    Timerformer.setEnabled(false);
    // Plays may have arrived during the view: the tables are read afresh.
    const TrickRows t = tricks();
    for (int s = 0; s < 3; ++s) {
        hideRow(s, ShownPrevTrick[size_t(s)]);
        ShownPrevTrick[size_t(s)][20] = 0;
        hideRow(s, t.PrevPlay[size_t(s)]);
        // Shown last: an image that is also in one of the rows hidden above must end up visible.
        showRowInFront(s, t.ShownPlay[size_t(s)]);
    }
    raiseTurnRow();
    PrevTrickAvailable = -1;
}

} // namespace table
