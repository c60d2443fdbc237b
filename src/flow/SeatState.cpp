// Seat states (16), departures between hands (21), the closing notice (22)
// and the end of a table.
#include "flow/Flow.h"

#include "flow/PlayerRecord.h"
#include "platform/Waits.h"
#include "platform/core/Gbk.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "table/Table.h"

#include <QTime>

namespace flow {

// The parts are not padded: five minutes and three seconds past nine reads "9:5:3".
QString Flow::clockText() const
{
    const QTime t = QTime::fromMSecsSinceStartOfDay(static_cast<int>(host_.clock().timeOfDayMs()));
    return QString::number(t.hour()) + QLatin1Char(':') + QString::number(t.minute()) + QLatin1Char(':')
        + QString::number(t.second());
}

// Leaves AccountId, Tag, VoiceSet and VoiceCode of the record as they were; decodePlayerInfo
// writes them anew when the next player is seated.
void Flow::clearRecord(PlayerInfoRecord& p)
{
    p.Nickname.clear();
    p.PortraitCode.clear();
    p.Location.clear();
    p.LevelTitle.clear();
    p.Sex = 0;
    p.PlayerScore = p.Credit = p.Coins = 0;
    p.Unshown.fill(0);
    p.Logins = p.Drops = p.Wins = p.Losses = 0;
}

// Frees one seat on the table and in the state. The count drops by one on each call, so call it
// once per departed player, and copy the nickname first, since the record is emptied here. An
// empty line leaves the system message alone.
void Flow::vacateSeat(int s, const QString& line)
{
    // Zero lets OnPlayerInfo clear the table and announce the start again once the seats are full.
    TableReset = 0;
    --PlayersPresent;
    hideReadySign(s);
    table_->ClearPortrait(s);
    table_->ClearSeatLabels(s);
    // seatTakenBy goes by this caption: an empty one marks the seat as free.
    NameCaption[static_cast<size_t>(s)].clear();
    CashCaption[static_cast<size_t>(s)].clear();
    if (!line.isEmpty()) {
        shell_.Sysmsg[0].clear();
        shell_.Sysmsg[0].append(line);
    }
    Seats[static_cast<size_t>(s)].AccountId.clear();
    clearRecord(PlayerInfo[static_cast<size_t>(s)]);
}

// A null text shows the last one stored again. endTableSession relies on this to repeat the reason
// its caller gave.
void Flow::showDepartureDialog(const QString* text)
{
    if (text)
        DepartureText = *text;
    shell_.form().ShowOtherExit(DepartureText);
}

void Flow::spectatorEnds()
{
    host_.MsgBox(QStringLiteral("有用户退出，旁观结束！"));
    host_.End(shell::EndCode::Normal, "watched table lost a player");
}

void Flow::OnSeatWealthUpdate(const protocol::SeatWealthUpdate& in)
{
    // An update cannot switch the multiplier on: while it is 0 the label is only hidden, and
    // OnPlayerInfo has to set a value first.
    if (WealthMultiplier == 0) {
        table_->HideWealthLabel();
        return;
    }
    if (in.Wealth < 0) {
        drop(protocol::CmdSeatState, "wealth multiplier past 2^31");
        return;
    }
    WealthMultiplier = in.Wealth;
    ShowWealthLabel(WealthMultiplier);
}

void Flow::OnSeatLeftInPlay(const protocol::SeatLeftInPlay& in)
{
    shell::Shell& sh = shell_;
    if (in.Seat >= 15)
        return;   // such a seat byte makes the frame one to ignore
    const int s = RelativeSeat(in.Seat);
    if (s < 0) {
        drop(protocol::CmdSeatState, "the departed seat byte names no seat from the own one");
        return;
    }
    sh.RestartCountdownOn() = false;
    GameInProgress = 0;
    if (s == 0) {
        sh.closeLink(shell::LinkBytes::Dropped);
        shell_.form().Form_Unload();
        host_.End(shell::EndCode::Normal, "own seat reported gone");
    }
    // Copied now because vacateSeat empties the record, and the dialog below still needs the name.
    const QString n = PlayerInfo[static_cast<size_t>(s)].Nickname;
    vacateSeat(s, n + QStringLiteral("退出了游戏！ ") + clockText());
    boards_->ShowHero();
    if (!tableMinimized()) {
        const QString text = QStringLiteral("玩家") + n + QStringLiteral("退出了游戏！游戏结束！");
        showDepartureDialog(&text);
        platform::SleepSeconds(host_.clock(), 2);
    }
    endTableSession();
    if (sh.SpectatorMode)
        spectatorEnds();
}

// The own seat is not vacated here, unlike a neighbour's; its link is closed later, by
// endTableSession. The other two seats are vacated and the link dropped at once.
void Flow::OnSeatOutOfCoins(const protocol::SeatOutOfCoins& in)
{
    shell::Shell& sh = shell_;
    const int s = RelativeSeat(in.Seat);
    if (s < 0) {
        drop(protocol::CmdSeatState, "the seat byte short of coins names no seat from the own one");
        return;
    }
    const QString n = PlayerInfo[static_cast<size_t>(s)].Nickname;
    const QString line = QStringLiteral("玩家") + n + QStringLiteral("金币不够，退出游戏！");
    shell_.Sysmsg[0].clear();
    shell_.Sysmsg[0].append(line);
    sh.RestartCountdownOn() = false;
    GameInProgress = 0;
    QString text;
    if (s == 0) {
        boards_->ShowScore();
        // The own seat's bit in SeatSet chooses the advice: set, change rooms or top up; clear,
        // claim the allowance or top up.
        text = (in.SeatSet & Seats[0].SeatBit) ? QStringLiteral("您的金币不够，请更换房间或充值后继续游戏！")
                                                : QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！");
        // Stored at once, so that the dialog endTableSession opens has this text even when a
        // minimized table skips the one below.
        DepartureText = text;
    } else {
        // The empty line keeps the system message written above, which a text here would replace.
        vacateSeat(s, QString());
        sh.closeLink(shell::LinkBytes::Dropped);
        boards_->ShowScore();
        text = line + QStringLiteral("游戏结束！");
    }
    if (!tableMinimized()) {
        showDepartureDialog(&text);
        platform::SleepSeconds(host_.clock(), 2);
    }
    endTableSession();
    if (sh.SpectatorMode)
        spectatorEnds();
}

// A departure that leaves the table standing: the seat is freed for another player and
// endTableSession is not called. Only a spectator's session ends with it.
void Flow::OnPlayerLeft(const protocol::PlayerLeft& in)
{
    shell::Shell& sh = shell_;
    const QString id = QString::fromLatin1(in.AccountId.data(), static_cast<qsizetype>(in.AccountId.size()));
    if (!id.isEmpty() && id == Seats[0].AccountId)
        host_.End(shell::EndCode::Normal, "own account reported gone");
    sh.RestartCountdownOn() = false;
    for (int s = 1; s <= 2; ++s) {
        // A free seat has an empty account id, so an empty id in the report would match it and
        // lower the player count wrongly.
        if (id.isEmpty() || id != Seats[static_cast<size_t>(s)].AccountId)
            continue;
        PlayerInfoRecord& p = PlayerInfo[static_cast<size_t>(s)];
        // Gives the set back for ChooseVoiceSet to hand out: set "2" clears flag 1.
        const int set = VoiceSetNumber(p.VoiceSet);
        if (set > 0)
            VoiceSetUsed[static_cast<size_t>(set - 1)] = 0;
        const QString n = p.Nickname;
        vacateSeat(s, n + QStringLiteral("退出了游戏 ") + clockText());
        if (WealthMultiplier != 0) {
            // Zero takes the seat out of the minimum: with 30, 10 and 20 at the table, the
            // departure of the 10 moves the label to 20.
            SeatWealthMult[static_cast<size_t>(s)] = 0;
            ShowWealthLabel(TableWealthMultiplier(SeatWealthMult));
        } else {
            table_->HideWealthLabel();
        }
    }
    if (sh.SpectatorMode)
        spectatorEnds();
}

void Flow::OnServerNotice(const protocol::ServerNotice& in)
{
    // Asked once, so the board and the dialog follow the same answer even if the window changes
    // during the wait.
    const bool shown = !tableMinimized();
    if (shown) {
        boards_->ShowHero();
        platform::SleepSeconds(host_.clock(), 2);
    }
    const QString text = platform::FromGbk(in.Text.data(), in.Text.size());
    if (shown)
        showDepartureDialog(&text);
    endTableSession();
}

void Flow::endTurn()
{
    // With the hand or the table the turn is over: a countdown left running
    // would move for the ended hand, and a click on buttons left on view
    // would play one of its cards.
    shell_.TurnCountdownOn() = false;
    // Back to a full turn, so the next countdown does not start from what this one had left.
    CountdownSeconds = TurnSeconds;
    MyTurn = 0;
    CanPlay = 0;
    CountdownIsOwnTurn = 0;
    if (ChooserVisible()) {
        CloseChooser();
        shell_.form().view.form.setEnabled(true);
    }
    for (int i = 0; i < 3; ++i)
        table_->HideActionButton(i, false);
    table_->HideTurnClock();
}

// Shuts the table down in a fixed order: first the turn and the timers, so that none of them acts
// during the two-second wait, then the seats and the link, and last the buffers and counters. The
// callers set the departure text beforehand. The own record stays; only seats 1 and 2 are emptied.
void Flow::endTableSession()
{
    shell::Shell& sh = shell_;
    endTurn();
    sh.RestartCountdownOn() = false;
    sh.LinkWatchOn() = false;
    sh.LinkTicks() = 0;
    GameInProgress = 0;
    TableReset = 0;
    sh.TimerBong.setEnabled(false);
    LeaveAfterGame = -1;
    tbl_.LatchReady(false);
    for (int s = 1; s <= 2; ++s) {
        hideReadySign(s);
        table_->ClearPortrait(s);
        shell_.Sysmsg[0].clear();
        Seats[static_cast<size_t>(s)].AccountId.clear();
        clearRecord(PlayerInfo[static_cast<size_t>(s)]);
    }
    sh.closeLink(shell::LinkBytes::Dropped);
    platform::SleepSeconds(host_.clock(), 2);
    RoundsPlayed = 0;
    // Emptied after the link is closed and the wait is over, so that leftover bytes of this table
    // are not read as the next one's.
    sh.RecvRing.clear();
    sh.SendRing.clear();
    // Set outright, because the loop above clears the seats without vacateSeat and its count.
    PlayersPresent = 0;
    // Whatever waits inside an event loop for this table stops there.
    ++session_;
    ++hand_;
    tableEnded_ = true;
    showDepartureDialog(nullptr);
}

} // namespace flow
