// The turn countdown with its automatic move, and the restart countdown
// with its automatic ready: one step a second from the tick.
#include "flow/Flow.h"

#include "flow/Windows.h"
#include "protocol/HandFrames.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "table/Table.h"

namespace flow {

// Takes a step every 20 ticks. Zero is displayed for a full step before the time-out acts: from 3
// the clock shows 2, 1, 0 and the fourth step makes the move.
void Flow::TurnCountdownStep()
{
    shell::Shell& sh = shell_;
    if (sh.LoggedIn != -1 || !sh.TurnCountdownOn() || sh.TurnTicks() < 20)
        return;
    sh.TurnTicks() = 0;
    if (CountdownSeconds > 0) {
        --CountdownSeconds;
        // Tested after the decrement, so the step from 6 to 5 is the first red one.
        const bool red = CountdownSeconds <= 5;
        if (red && sound_->VoiceOn())
            playMain(musicFile());
        table_->SetCountdown(CountdownSeconds, red);
        return;
    }

    shell::MainForm& form = shell_.form();
    // An open chooser has disabled the main form; without this the table would stay locked after
    // the automatic move.
    if (!form.view.form.Enabled())
        form.view.form.setEnabled(true);
    if (ChooserVisible())
        CloseChooser();
    if (sh.Winsock1.State() != platform::Socket::StateConnected)
        return;   // the time-out comes again a second later
    MyTurn = 0;
    HideNotice();
    for (int i = 0; i < 3; ++i)
        table_->HideActionButton(i, false);

    // A spectator's client never moves.
    if (CountdownIsOwnTurn && !sh.SpectatorMode) {
        if (!AutoPlayMode) {
            ++ConsecutiveTimeouts;
            // A limit of 0 turns this off. With a limit of 2, the second time-out in a row presses
            // the boss key; time-outs during automatic play are not counted.
            if (TimeoutsBeforeAutoPlay > 0 && ConsecutiveTimeouts >= TimeoutsBeforeAutoPlay)
                table_->PressBossKey();
        }
        SeatRecord& own = Seats[0];
        // With a play on the table to beat, the time-out passes; otherwise it leads the single
        // card in the last slot.
        if (Beat.LastPlayType != 0) {
            table_->LowerAllRaised(own);
            queuePass();
        } else if (own.CardCount > 0 && own.CardCount <= 20) {
            const int j = own.CardCount - 1;
            const HandSlot slot = own.Slot[static_cast<size_t>(j)];
            protocol::Frame f = protocol::EncodeMove(
                protocol::MakeAutomaticLead(own.SeatBit, static_cast<int32_t>(slot.Card)));
            // The pictures of the seat's previous play are hidden first, while ShownPlay still
            // lists them.
            for (int k = 0; k < ShownPlay.usable(0); ++k) {
                const int m = ShownPlay.at(0, k);
                if (m >= 0 && m < 20)
                    table_->SetCardVisible(0, m, false);
            }
            const double sx = form.ScaleX, sy = form.ScaleY;
            const int m = slot.Image;
            if (m >= 0 && m < 20) {
                table_->SizeCard(0, m, 90 * sx, 120 * sy);
                // 45 is half the card width of 90, which centres the single card on the anchor.
                table_->MoveCard(0, m, own.PlayAnchorX - 45 * sx, own.PlayAnchorY);
                table_->ShowCardFace(0, m, FaceIndex(slot.Card));
                table_->CardToFront(0, m);
            }
            ShownPlay.at(0, 0) = static_cast<int16_t>(m);
            ShownPlay.setCount(0, 1);
            // The led card was in the last slot, so lowering the count removes it and no other
            // slot has to move.
            --own.CardCount;
            shiftLeadButtons(-1);
            sh.SendCommand(f);
        }
        // A lead with an empty hand has nothing to play: the clock just stops.
    }
    table_->HideTurnClock();
    // Reloads the seconds for the next turn, also when the expired clock belonged to another seat.
    CountdownSeconds = TurnSeconds;
    sh.TurnCountdownOn() = false;
}

void Flow::onBossKey()
{
    BossKeyActive = -1;
    // The running countdown keeps its seconds; the short turn applies once CountdownSeconds is
    // reloaded from TurnSeconds.
    TurnSeconds = 1;
    BossRestorePending = -1;
    AutoPlayMode = -1;
}

// Works at the same pace as the turn countdown and shares CountdownSeconds with it.
void Flow::ReadyCountdownStep()
{
    shell::Shell& sh = shell_;
    if (sh.LoggedIn != -1 || !sh.RestartCountdownOn() || sh.RestartTicks() < 20)
        return;
    sh.RestartTicks() = 0;
    if (CountdownSeconds > 0) {
        --CountdownSeconds;
        table_->SetCountdown(CountdownSeconds, CountdownSeconds <= 5);
        return;
    }
    table_->HideTurnClock();
    // Only a table that has not been reset yet is prepared for the next hand here; the ready
    // message is queued in both cases.
    if (TableReset == 0) {
        table_->ShowContinuePicture();
        tbl_.LatchReady(true);
        PrepareNextHand();
    }
    queueReady();
    // Switching the countdown off keeps the next step from queuing ready again.
    sh.RestartCountdownOn() = false;
}

} // namespace flow
