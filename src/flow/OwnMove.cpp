// The own move: the raised cards classified, refused or played, and the
// move frame queued; the pass; the next hand readied from the Ready button.
#include "flow/Flow.h"

#include "flow/PictureIds.h"
#include "flow/Windows.h"
#include "platform/Waits.h"
#include "protocol/ConnectionFrames.h"
#include "rules/Rules.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/SoundNames.h"
#include "table/Table.h"

namespace flow {

// Walks the hand twice, natural cards first and wild cards second, each time in slot order. With
// slots 2 (wild), 5 and 7 raised, sel.cards holds slots 5, 7, 2 and sel.wild is 1. With markRaised
// set, RaisedFlags is rebuilt by slot number; makePlay later gives it to RemovePlayedCards to say
// which slots leave the hand.
Selection Flow::collectSelection(bool markRaised)
{
    Selection sel;
    const SeatRecord& own = Seats[0];
    // A count of -1 becomes 0 and 23 becomes 20, so the loops stay within slots 0 to 19.
    const int count = own.CardCount < 0 ? 0 : (own.CardCount > 20 ? 20 : own.CardCount);
    if (markRaised)
        RaisedFlags.fill(0);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            const HandSlot& slot = own.Slot[static_cast<size_t>(i)];
            const bool wild = rules::IsWildCard(static_cast<rules::CardCode>(slot.Card));
            // Pass 0 skips wild cards and pass 1 skips the others. The picture number is checked
            // before OwnCardRaised is asked about it.
            if (wild != (pass == 1) || slot.Image < 0 || slot.Image >= 20 || !table_->OwnCardRaised(slot.Image))
                continue;
            sel.cards[static_cast<size_t>(sel.n++)] = {slot.Card, slot.Image, static_cast<int16_t>(i)};
            if (wild)
                ++sel.wild;
            if (markRaised)
                RaisedFlags[static_cast<size_t>(i)] = 1;
        }
    }
    return sel;
}

void Flow::setHandEnabled(bool on)
{
    for (int i = 0; i < Seats[0].CardCount && i < 20; ++i) {
        const int m = Seats[0].Slot[static_cast<size_t>(i)].Image;
        if (m >= 0 && m < 20)
            table_->SetCardEnabled(0, m, on);
    }
}

// Classifies the raised cards, then plays them, shows the notice, or passes. The hand is disabled
// meanwhile, because makePlay handles events while it animates and the selection must stay as it
// was read. Any return added after the disabling has to enable the hand again, as the two present
// ways out do.
void Flow::PlaySelectedCards(bool viaRightClick)
{
    shell::Shell& sh = shell_;
    PlayViaRightClick = viaRightClick ? -1 : 0;
    // The destructor clears the flag on every way out, the early returns included.
    struct ClearRightClick {
        int16_t& flag;
        ~ClearRightClick() { flag = 0; }
    } clear{PlayViaRightClick};
    // A spectator watches; only a seated player moves.
    if (sh.Winsock1.State() != platform::Socket::StateConnected || sh.SpectatorMode)
        return;
    setHandEnabled(false);
    const Selection sel = collectSelection(true);
    if (sel.n == 0) {
        // With nothing raised, a right click means a pass, though PassTurn runs only when there is
        // a play to answer: LastPlayType 0 marks a lead. A call from elsewhere changes nothing.
        if (PlayViaRightClick) {
            if (sound_->EffectsOn())
                playMain(effectsFile(QStringLiteral("sys080.wav")));
            if (Beat.LastPlayType != 0)
                PassTurn();
        }
        setHandEnabled(true);
        return;
    }
    std::array<rules::CardCode, 20> codes{};
    for (int i = 0; i < sel.n; ++i)
        codes[static_cast<size_t>(i)] = static_cast<rules::CardCode>(sel.cards[static_cast<size_t>(i)].Card);
    const int16_t mask = rules::ClassifyCards(Comb, Beat.LastPlayType, static_cast<int16_t>(sel.n),
                                              std::span<const rules::CardCode>(codes.data(), static_cast<size_t>(sel.n)));
    if (mask == 0) {
        ShowNotice();
    } else if (Comb.CombCount == 1) {
        std::array<int16_t, 20> ranks{};
        // In a reading, cell 0 is the type and the ranks begin at kFirstRankCell, one for each
        // selected card.
        for (int i = 0; i < sel.n; ++i)
            ranks[static_cast<size_t>(i)] = Comb.CombResult[0][rules::kFirstRankCell + i];
        const int type = Comb.CombResult[0][0];
        const auto span = std::span<const int16_t>(ranks.data(), static_cast<size_t>(sel.n));
        // At a lead there is nothing to beat, so CanBeat is not asked.
        if (Beat.LastPlayType == 0 || rules::CanBeat(span, static_cast<int16_t>(sel.n), static_cast<int16_t>(type), Beat))
            makePlay(sel, type, span);
        else
            ShowNotice();
    }
    setHandEnabled(true);
}

// Closes the turn on the screen, lays the cards out, sounds them, and only then queues the move
// and takes the cards from the hand. The token is taken at the start because layout and sound both
// handle events; when it no longer holds, the method returns with nothing sent.
void Flow::makePlay(const Selection& sel, int type, std::span<const int16_t> ranks)
{
    shell::Shell& sh = shell_;
    const Token started = token();
    CanPlay = 0;
    CountdownSeconds = TurnSeconds;
    sh.TurnCountdownOn() = false;
    table_->HideTurnClock();
    for (int i = 0; i < 3; ++i)
        table_->HideActionButton(i, true);
    table_->SetSelectedCount(0);
    // Undoes the shift startOwnTurn made for a lead. It has to run before LastPlayType is
    // overwritten below, or a lead could no longer be told from an answer.
    if (Beat.LastPlayType == 0)
        shiftLeadButtons(-1);
    const MovePlan plan = PlaceReading(sel, type, ranks);
    // Type 10 is stored as 0, the mark of a lead: if the other seats pass, the next own turn has
    // nothing to beat.
    Beat.LastPlayType = static_cast<int16_t>(type == 10 ? 0 : type);

    table_->HideOwnPrevTrick();
    // Must come before layOutOwnPlay, which writes the new pictures over ShownPlay.
    moveShownToPrevious(0, true, false, false);

    const int n = plan.count;
    for (int i = 0; i < n; ++i) {
        // entryAt maps a place in the laid-out row to an entry of the selection, so the cards
        // appear in the plan's order, not in hand order.
        const SelectedCard& c = sel.cards[static_cast<size_t>(plan.entryAt[static_cast<size_t>(i)])];
        PlayedCardImages[static_cast<size_t>(i)] = {c.Card, c.Image};
    }
    layOutOwnPlay(n);
    if (!still(started))   // the flight handles events: back at the hall, nothing is sent
        return;
    ownPlaySound(type, n);
    // The own turn may have ended inside the waits, or the table with it.
    if (!still(started) || !MyTurn)
        return;
    queueMove(plan);
    ShownPlay.setCount(0, static_cast<int16_t>(n));
    // The flags are those collectSelection set by slot, so the hand's slots must not be reordered
    // before this call; the regrouping comes after it.
    table_->RemovePlayedCards(Seats[0], RaisedFlags, HandCentreX);
    if (!table_->HandInValueOrder())
        table_->SortHandByGroups(Seats[0], Seats[0].CardCount, table_->UcDiZhuVisible());
    HideNotice();
}

// Puts the first n entries of PlayedCardImages in a row before the own seat and runs their flight.
// The caller must fill those entries first and test its token afterwards, since the flight handles
// events.
void Flow::layOutOwnPlay(int n)
{
    const auto& form = shell_.form();
    const double sx = form.ScaleX, sy = form.ScaleY;
    const Rect rowCard = table_->CardRect(1, 0);
    for (int i = 0; i < n; ++i) {
        const PlayedImage& c = PlayedCardImages[static_cast<size_t>(i)];
        const int p = c.Image;
        // Hidden first, so the change of size and place below is not seen.
        table_->SetCardVisible(0, p, false);
        table_->SizeCard(0, p, rowCard.Width, rowCard.Height);
        // The row starts further left the more cards it has, and each card is 0.22 of a card's
        // width right of the one before. At sx = 1, one card starts at the anchor - 21 (24 - 90 *
        // 0.50) and five start at the anchor - 60.6 (24 - 90 * 0.94).
        const double left = Seats[0].PlayAnchorX + 24 * sx - 90 * sx * (0.11 * n + 0.39) + 0.22 * rowCard.Width * i;
        table_->MoveCard(0, p, left, Seats[0].PlayAnchorY + 24 * sy);
        table_->ShowCardFace(0, p, FaceIndex(c.Card));
        // Raised in row order, so each card overlaps the one to its left.
        table_->CardToFront(0, p);
        ShownPlay.at(0, i) = static_cast<int16_t>(p);
    }
    table_->AnimatePlayedCards(n, 0, PlayedCardImages, Seats[0], 0);
}

void Flow::showServersPlayForOwnSeat(const protocol::PlayReport& in)
{
    // The cards leave the hand as at an own move, silently as at the
    // automatic one; a card the hand does not hold has nothing to show.
    SeatRecord& own = Seats[0];
    const int count = own.CardCount < 0 ? 0 : (own.CardCount > 20 ? 20 : own.CardCount);
    // Marks the slots already matched. It keeps two reported cards with the same id from claiming
    // one slot, and later tells RemovePlayedCards which slots to empty, as RaisedFlags does for an
    // own move.
    std::array<int16_t, 20> taken{};
    int n = 0;
    for (const int32_t code : in.Cards) {
        // Cards are compared by id, not by whole code; the hand's own code is the one kept for
        // display.
        const uint8_t id = rules::CardId(static_cast<rules::CardCode>(code));
        for (int i = 0; i < count; ++i) {
            const HandSlot& slot = own.Slot[static_cast<size_t>(i)];
            if (taken[static_cast<size_t>(i)] || rules::CardId(static_cast<rules::CardCode>(slot.Card)) != id
                || slot.Image < 0 || slot.Image >= 20)
                continue;
            taken[static_cast<size_t>(i)] = 1;
            PlayedCardImages[static_cast<size_t>(n++)] = {slot.Card, slot.Image};
            break;
        }
    }
    const int type = in.Type;
    Beat.LastPlayType = static_cast<int16_t>(type == 10 ? 0 : type);
    table_->HideOwnPrevTrick();
    moveShownToPrevious(0, true, false, false);
    const Token started = token();
    layOutOwnPlay(n);
    if (!still(started))   // the flight handles events: back at the hall, the hand is gone
        return;
    // n counts the cards found in the hand, which can be fewer than the report names.
    ShownPlay.setCount(0, static_cast<int16_t>(n));
    table_->RemovePlayedCards(own, taken, HandCentreX);
    if (!table_->HandInValueOrder())
        table_->SortHandByGroups(own, own.CardCount, table_->UcDiZhuVisible());
}

// Chooses by type: 1 and 2 get a short effect, 3 to 8 a spoken announcement, 9 and 10 an animation
// with sound, and others nothing. With the voice off even the animation is left out. The waits for
// 9 and 10 handle events, so makePlay tests its token and MyTurn again afterwards.
void Flow::ownPlaySound(int type, int n)
{
    if (!sound_->VoiceOn())
        return;
    if (type == 1 || type == 2) {
        SoundPath = effectsFile(QStringLiteral("sys070.wav"));
        sound_->PlayVoice(SoundPath, 3);
        return;
    }
    if (type >= 3 && type <= 8) {
        if (sound_->EffectsOn()) {
            SoundPath = cardSoundFile(sound::CombinationAnnouncement(type, n));
            sound_->PlayVoice(SoundPath, 3);
        }
        return;
    }
    if (type != 9 && type != 10)
        return;
    const bool bomb = type == 9;
    const auto& form = shell_.form();
    const double sx = form.ScaleX, sy = form.ScaleY;
    const Token started = token();
    BombSoundPath = cardSoundFile(bomb ? QStringLiteral("zhadan.wav") : QStringLiteral("huojian.wav"));
    const QString line = SeatVoiceLine(0, true);
    if (sound_->EffectsOn() && !line.isEmpty())
        playMain(line);
    // At scale 1 type 9 stands at 260, 80 and type 10 at 420, 90, both 225 square. When sx is
    // below 1, type 9 takes a fixed left edge of 130 instead of a scaled one.
    const Rect r{bomb ? (sx >= 1 ? 260 * sx : 130) : 420 * sx, (bomb ? 80 : 90) * sy, 225 * sx, 225 * sy};
    table_->LoadBombPlayer(bomb ? BombAnimationGif : RocketAnimationGif, r, 1);
    platform::WaitMilliseconds(host_.clock(), bomb ? 70 : 80);
    if (!still(started))   // events ran: back at the hall, the sequence stops
        return;
    table_->ShowBombPlayer();
    table_->ActionButtonsToFront();
    if (!bomb) {
        platform::WaitMilliseconds(host_.clock(), 70);
        if (!still(started))   // the same
            return;
    }
    sound_->PlayVoice(BombSoundPath, 3);
    ownHandAndPlatesToFront();
}

void Flow::ownHandAndPlatesToFront()
{
    // The animation covered the hand: it and the plates come back on top.
    for (int i = 0; i < Seats[0].CardCount && i < 20; ++i) {
        // A slot whose picture number is outside 0 to 19 has no card to raise and is passed over.
        const int m = Seats[0].Slot[static_cast<size_t>(i)].Image;
        if (m >= 0 && m < 20)
            table_->CardToFront(0, m);
    }
    table_->BringPlatesToFront();
}

// Clears the turn from the screen and lowers the raised cards in any case, but queues the pass
// only while MyTurn is set.
void Flow::PassTurn()
{
    shell::Shell& sh = shell_;
    sh.TurnCountdownOn() = false;
    table_->HideTurnClock();
    CanPlay = 0;
    for (int i = 0; i < 3; ++i)
        table_->HideActionButton(i, false);
    table_->LowerAllRaised(Seats[0]);
    if (MyTurn)
        queuePass();
    HideNotice();
}

void Flow::queueMove(const MovePlan& plan)
{
    protocol::Move m;
    m.Seat = Seats[0].SeatBit;
    m.Pass = false;
    m.Type = plan.type;
    m.Ids.assign(plan.ids.begin(), plan.ids.begin() + plan.count);
    // Packs four entries into one value with the first lowest: 1, 2, 3, 4 gives 0x04030201. The
    // casts to uint32_t come before the shifts, so a top entry of 0x80 or more does not overflow a
    // signed int.
    for (int x = 0; x < plan.wild; ++x) {
        const auto& e = plan.wildEntries[static_cast<size_t>(x)];
        m.Wild.push_back(static_cast<int32_t>(static_cast<uint32_t>(e[0]) | (static_cast<uint32_t>(e[1]) << 8)
                                              | (static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[3]) << 24)));
    }
    sendMove(m);
}

void Flow::queuePass()
{
    protocol::Move m;
    m.Seat = Seats[0].SeatBit;
    m.Pass = true;
    sendMove(m);
}

// Moves and passes both leave through here, so one spectator test covers them; queueReady sends
// its frame without that test.
void Flow::sendMove(const protocol::Move& m)
{
    // A spectator's move would go out as the watched player's.
    if (shell_.SpectatorMode)
        return;
    protocol::Frame f = protocol::EncodeMove(m);
    shell_.SendCommand(f);
}

void Flow::queueReady()
{
    protocol::Frame f = protocol::EncodeSeatReady({Seats[0].SeatBit});
    shell_.SendCommand(f);
}

// TableReset lets the reset run once: a further call does nothing until the flag is 0 again, as
// ReturnToHallFromReady sets it.
void Flow::PrepareNextHand()
{
    if (TableReset != 0)
        return;
    ResetTable();
    ResetPlayersForStart();
    TableReset = -1;
}

// Leaves the table for the hall: the timer and the exit box go first, then session, players and
// table are reset, and the hall window returns last. TableReset goes back to 0, so PrepareNextHand
// will work again.
void Flow::ReturnToHallFromReady()
{
    shell::Shell& sh = shell_;
    sh.form().setMinimized(true);
    sh.TimerBong.setEnabled(false);
    if (sh.form().dialogs.otherExitShown())
        sh.form().UnloadOtherExit();
    TableReset = 0;
    sh.ResetSession();
    ResetPlayers();
    ResetTable();
    sh.RestoreHallWindow();
}

// ---- the notice ----

IllegalPlayNotice& Flow::notice()
{
    // Built on first use from the main form's place and size at that moment, then kept.
    // NoticeShown and HideNotice look at notice_ directly, so asking about the notice or hiding it
    // does not create one.
    if (!notice_) {
        const auto& f = shell_.form();
        notice_ = std::make_unique<IllegalPlayNotice>(f.Left, f.Top, f.Width, f.Height);
    }
    return *notice_;
}

void Flow::ShowNotice()
{
    notice().show();
}

bool Flow::NoticeShown() const
{
    return notice_ && notice_->visible();
}

void Flow::HideNotice()
{
    if (notice_)
        notice_->hide();
}

} // namespace flow
