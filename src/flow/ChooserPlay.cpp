// The interpretation chooser's side in the flow: opening it over the
// readings of the raised cards, and playing the reading clicked.
#include "flow/Flow.h"

#include "flow/Windows.h"
#include "rules/Rules.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"

namespace flow {

// Opens the chooser over the readings in Comb and disables the main form meanwhile. Every way out
// has to enable that form again: the cancel handler, ChooseReading and the turn time-out each do
// so.
void Flow::OpenChooser()
{
    const auto& f = shell_.form();
    // A new window each time: the old one may be inside its own click.
    chooser_ = std::make_unique<Chooser>(Comb.CombCount, f.Left, f.Top, f.Width, f.Height);
    chooserLoaded_ = true;
    chooser_->onSelect = [this](int k) { host_.entry([this, k] { ChooseReading(k); }); };
    chooser_->onCancel = [this] {
        host_.entry([this] {
            shell_.form().view.form.setEnabled(true);
            CloseChooser();
        });
    };
    shell_.form().view.form.setEnabled(false);
    // Counts the raised own cards; slots whose picture number is outside 0 to 19 are skipped.
    int n = 0;
    for (int i = 0; i < Seats[0].CardCount && i < 20; ++i) {
        const int m = Seats[0].Slot[static_cast<size_t>(i)].Image;
        n += (m >= 0 && m < 20 && table_->OwnCardRaised(m)) ? 1 : 0;
    }
    chooser_->open(Comb, n);
}

bool Flow::ChooserVisible() const
{
    return chooserLoaded_ && chooser_ && chooser_->form.Visible();
}

void Flow::CloseChooser()
{
    // The window is only hidden, not destroyed, because this can run inside the chooser's own
    // click handler. The object lives on until the next OpenChooser replaces it.
    if (chooserLoaded_ && chooser_)
        chooser_->form.setVisible(false);
    chooserLoaded_ = false;
}

void Flow::ChooseReading(int k)
{
    // The first accepted click clears chooserLoaded_, so a second one does nothing. k is checked
    // against the count at opening and against the present one, since Comb may have changed in
    // between.
    if (!chooserLoaded_ || !chooser_ || k < 0 || k >= chooser_->combCount || k >= Comb.CombCount)
        return;
    // Closing and enabling come before the other checks, so the player gets the table back even
    // when the reading is refused.
    CloseChooser();
    shell_.form().view.form.setEnabled(true);
    boards_->HideBoards();

    const Selection sel = collectSelection(false);
    if (sel.n == 0)
        return;
    std::array<int16_t, 20> ranks{};
    // Cell 0 of a reading is its type; the ranks follow from kFirstRankCell, one per selected
    // card.
    for (int i = 0; i < sel.n; ++i)
        ranks[static_cast<size_t>(i)] = Comb.CombResult[k][rules::kFirstRankCell + i];
    const int type = Comb.CombResult[k][0];
    const auto span = std::span<const int16_t>(ranks.data(), static_cast<size_t>(sel.n));
    // A LastPlayType of 0 means there is nothing to beat, so any reading may lead. A refused
    // reading returns before the clock is touched, and the turn countdown keeps running.
    if (Beat.LastPlayType != 0 && !rules::CanBeat(span, static_cast<int16_t>(sel.n), static_cast<int16_t>(type), Beat)) {
        ShowNotice();
        return;
    }

    shell::Shell& sh = shell_;
    CountdownSeconds = TurnSeconds;
    CanPlay = 0;
    sh.TurnCountdownOn() = false;
    table_->HideTurnClock();
    for (int i = 0; i < 3; ++i)
        table_->HideActionButton(i, true);
    const MovePlan plan = PlaceReading(sel, type, span);
    // Without the turn no move is queued, and the code below that takes the cards out of the hand
    // does not run.
    if (!MyTurn)
        return;
    queueMove(plan);

    const auto& form = shell_.form();
    const double sx = form.ScaleX;
    SeatRecord& own = Seats[0];
    const Rect rowCard = table_->CardRect(1, 0);
    const int n = plan.count;
    std::array<int16_t, 20> played{};
    for (int i = 0; i < n; ++i) {
        // entryAt turns the position in the laid-out play into an index of the selection. The
        // picture goes to position i, while the flag in played follows the card's slot in the
        // hand.
        const SelectedCard& c = sel.cards[static_cast<size_t>(plan.entryAt[static_cast<size_t>(i)])];
        const int p = c.Image;
        played[static_cast<size_t>(c.Slot)] = 1;
        table_->SetCardVisible(0, p, false);
        table_->SizeCard(0, p, rowCard.Width, rowCard.Height);
        // Centres the fan on the anchor. Cards 90 wide overlap with a step of 0.22 * 90 = 19.8, so
        // five cards span 169.2 and start 90 * (0.55 + 0.39) = 84.6 left of the anchor, before
        // scaling.
        table_->MoveCard(0, p, own.PlayAnchorX - 90 * sx * (0.11 * n + 0.39) + 0.22 * rowCard.Width * i, own.PlayAnchorY);
        table_->SetCardVisible(0, p, true);
        table_->ShowCardFace(0, p, FaceIndex(c.Card));
        table_->CardToFront(0, p);
        ShownPlay.at(0, i) = static_cast<int16_t>(p);
        PlayedCardImages[static_cast<size_t>(i)] = {c.Card, static_cast<int16_t>(p)};
    }
    ShownPlay.setCount(0, static_cast<int16_t>(n));
    // Exactly the collected cards leave the hand.
    RemoveFlaggedSlots(own, played);
    // Closes the gaps by centring the remaining cards with the same formula. It needs the reduced
    // CardCount, so it must follow the removal; each card keeps its height.
    for (int i = 0; i < own.CardCount; ++i) {
        const int m = own.Slot[static_cast<size_t>(i)].Image;
        if (m < 0 || m >= 20)
            continue;
        const Rect r = table_->CardRect(0, m);
        table_->SetCardVisible(0, m, false);
        table_->MoveCard(0, m, own.PlayAnchorX - 90 * sx * (0.11 * own.CardCount + 0.39) + 0.22 * r.Width * i, r.Top);
        table_->SetCardVisible(0, m, true);
    }
    HideNotice();
}

} // namespace flow
