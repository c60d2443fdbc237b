// Play reports (6): the end of a trick, a pass, and the turn handed on.
#include "flow/Flow.h"

#include "flow/PictureIds.h"
#include "platform/Clock.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"

namespace flow {

void Flow::OnPlayReport(const protocol::PlayReport& in)
{
    const int s = RelativeSeat(in.Seat);
    const int n = static_cast<int>(in.Cards.size());
    if (s < 0) {
        drop(protocol::CmdPlayReport, "the seat byte names no seat from the own one");
        return;
    }
    // With the own turn still open no own move preceded the report: the
    // server moved for the seat (its own time for the turn ran out first).
    const bool serverMoved = s == 0 && MyTurn == -1 && CanPlay == -1;
    // Another seat's play, or the server's for the own seat, must fit the
    // hand the seat holds: its cards have pictures for the dealt slots only.
    if (n > 0 && (s != 0 || serverMoved)) {
        const SeatRecord& seat = Seats[static_cast<size_t>(s)];
        if (n > seat.CardCount || (s != 0 && PlayedCount[static_cast<size_t>(s - 1)] + n > 16)) {
            drop(protocol::CmdPlayReport, "the play names more cards than the seat holds");
            return;
        }
    }
    if (serverMoved) {
        // The turn is over on the screen too, as at an own move, and
        // nothing stays raised for a play that is no longer the player's.
        if (Beat.LastPlayType == 0)
            shiftLeadButtons(-1);
        endTurn();
        table_->LowerAllRaised(Seats[0]);
        table_->SetSelectedCount(0);
        HideNotice();
    }
    const Token started = token();
    if (in.NewTrick)
        hidePlayedCardsOfAllSeats();
    if (n > 0) {
        if (serverMoved)
            showServersPlayForOwnSeat(in);
        else
            showOtherPlay(s, in);
        if (!still(started))   // its animations handle events: a way back to the hall ends the report here
            return;
    } else {
        showPass(s);
    }

    if (in.NextSeat == Seats[0].SeatBit) {
        startOwnTurn(in.NewTrick);
        return;
    }
    CountdownIsOwnTurn = 0;
    // Any other byte: its low four bits; a seat that is neither opponent
    // leaves the clock where it stands.
    const int next = RelativeSeat(in.NextSeat);
    if (next == 1 || next == 2)
        placeClock(next);
    startCountdown();
}

void Flow::hidePlayedCardsOfAllSeats()
{
    for (int s = 0; s < 3; ++s) {
        for (int j = 0; j < ShownPlay.usable(s); ++j) {
            const int m = ShownPlay.at(s, j);
            if (m >= 0 && m < 20)
                table_->SetCardVisible(s, m, false);
        }
        for (int j = 0; j < PrevPlay.usable(s); ++j) {
            const int m = PrevPlay.at(s, j);
            if (m >= 0 && m < 20)
                table_->SetCardVisible(s, m, false);
        }
    }
}

void Flow::moveShownToPrevious(int seat, bool hidePrev, bool hideShown, bool clearShown)
{
    if (hidePrev)
        for (int j = 0; j < PrevPlay.usable(seat); ++j) {
            const int m = PrevPlay.at(seat, j);
            if (m >= 0 && m < 20)
                table_->SetCardVisible(seat, m, false);
        }
    PrevPlay.setCount(seat, ShownPlay.count(seat));
    for (int j = 0; j < ShownPlay.usable(seat); ++j) {
        const int m = ShownPlay.at(seat, j);
        if (m < 0 || m >= 20)
            continue;
        if (hideShown)
            table_->SetCardVisible(seat, m, false);
        PrevPlay.at(seat, j) = static_cast<int16_t>(m);
    }
    if (clearShown)
        ShownPlay.setCount(seat, 0);
}

void Flow::showPass(int s)
{
    shell::Shell& sh = shell_;
    if (HandStartPending) {
        // The hand's opening report only names the first seat to move.
        HandStartPending = 0;
    } else if (s == 1 || s == 2) {
        BubbleIndex = static_cast<int16_t>(PassBubbleEntry(s, sound_->BlueTable()));
        table_->ShowBubble(s, BubbleGif(BubbleIndex));
        if (sound_->EffectsOn())
            playMain(effectsFile(QStringLiteral("sys080.wav")));
    }
    sh.start(9);   // the bubble goes 2 seconds later
    if (LastBubbleSeat > 0 && LastBubbleSeat != s)
        table_->HideBubble(LastBubbleSeat);
    LastBubbleSeat = static_cast<int16_t>(s);
    moveShownToPrevious(s, true, true, true);
}

void Flow::startOwnTurn(bool newTrick)
{
    table_->SetSelectedCount(1);
    moveShownToPrevious(0, true, true, false);
    const Token started = token();
    host_.clock().pumpOnce(host_.clock().nowMs());
    if (!still(started))   // clicks and hall messages ran: a way back to the hall opens no turn
        return;
    if (newTrick)
        Beat.LastPlayType = 0;
    table_->ShowActionButton(0);
    table_->ShowActionButton(1);
    if (Beat.LastPlayType == 0) {
        shiftLeadButtons(1);
    } else {
        table_->ShowActionButton(2);
    }
    table_->StartTurnHints();
    placeClock(0);
    CountdownIsOwnTurn = -1;
    startCountdown();
    CanPlay = -1;
    MyTurn = -1;
}

void Flow::shiftLeadButtons(int direction)
{
    // At an own lead the play and hint buttons stand centred, without the pass.
    const double w = direction * table_->ActionButtonWidth(2);
    table_->ShiftActionButton(0, 0.5 * w);
    table_->ShiftActionButton(1, 0.8 * w);
}

void Flow::placeClock(int seat)
{
    const auto& form = shell_.form();
    const double sx = form.ScaleX, sy = form.ScaleY;
    double left = 800 * sx, top = 550 * sy;
    if (seat == 1) {
        left = 5 * sx;
        top = 200 * sy;
    } else if (seat == 2) {
        left = 925 * sx;
        top = 200 * sy;
    }
    const bool small = sx < 1;
    table_->PlaceTurnClock(left, top, left + (small ? 33 : 26) * sx, top + (small ? 31 : 26) * sy);
}

void Flow::startCountdown()
{
    CountdownSeconds = TurnSeconds;
    table_->ShowCountdown(CountdownSeconds, false);
    shell_.start(6);
}

} // namespace flow
