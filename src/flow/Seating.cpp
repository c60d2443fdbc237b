// Player records (20) and ready reports (23): who sits where.
#include "flow/Flow.h"

#include "app/Client.h"
#include "flow/PlayerRecord.h"
#include "flow/SettlementSheet.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "table/Table.h"

namespace flow {

void Flow::OnPlayerInfo(const PlayerInfoIn& in)
{
    const int16_t count = in.twoSeats ? 2 : 3;
    const uint8_t ownBit = Seats[0].SeatBit != 0 ? Seats[0].SeatBit : static_cast<uint8_t>(in.seatByte & 0x0F);
    // The own bit and the described player's bit must both sit at this table.
    if (!ValidSeatBit(ownBit, count) || !ValidSeatBit(in.seatBit, count)) {
        drop("player record with a seat bit outside the table");
        return;
    }
    PlayerCount = count;
    LeaveAfterGame = 0;
    Seats[0].SeatBit = ownBit;
    const int s = RelativeSeat(in.seatBit);
    table::Table& tbl = client_.table();
    if (s == 0)
        tbl.ToolbarLatched[2] = 0;
    for (int k = 0; k < 3; ++k)
        if (seatTakenBy(k, in.accountId))
            return;   // already seated

    ++PlayersPresent;
    if (PlayersPresent == PlayerCount) {
        client_.mainForm().setMinimized(false);
        client_.shell().MinimizeHallWindow();
        client_.mainForm().view.form.SetFocus();
    }
    SeatRecord& seat = Seats[static_cast<size_t>(s)];
    seat.AccountId = in.accountId;
    if (s != 0)
        seat.SeatBit = in.seatBit;
    PlayerInfoRecord& p = PlayerInfo[static_cast<size_t>(s)];
    decodePlayerInfo(p, s, in);

    const int level = ReadySignLevel(p.Coins);
    table_->SetReadySignPicture(s, ReadySignGif(level));
    if (in.ready)
        showReadySign(s);
    if (ReadySignShown[1] && ReadySignShown[2])
        clearTableForNextHand();

    const int portrait = PortraitGif(PortraitIndex(p.PortraitCode, level));
    table_->SetPortrait(s, portrait);
    CashCaption[static_cast<size_t>(s)] = DecimalText(p.Coins) + QStringLiteral("金币");
    NameCaption[static_cast<size_t>(s)] = QStringLiteral("[") + p.Tag + QStringLiteral("] ") + p.Nickname;
    table_->SetSeatLabels(s, NameCaption[static_cast<size_t>(s)], CashCaption[static_cast<size_t>(s)], p.LevelTitle);
    boards_->SetSeatIdentity(s, p.Nickname, portrait);

    if (PlayersPresent == PlayerCount && TableReset == 0) {
        clearTableForNextHand();
        client_.mainForm().Sysmsg[0].clear();
        client_.mainForm().Sysmsg[0].append(QStringLiteral("游戏将在15秒内开始"));
    }
    if (in.seatByte <= 16) {
        WealthMultiplier = in.wealth;
        if (WealthMultiplier != 0) {
            table_->SetRoomRuleLabelsVisible(true);
            SeatWealthMult[static_cast<size_t>(s)] = WealthMultiplier;
            ShowWealthLabel(TableWealthMultiplier(SeatWealthMult));
        } else {
            table_->HideWealthLabel();
        }
    }
}

void Flow::decodePlayerInfo(PlayerInfoRecord& p, int seat, const PlayerInfoIn& in)
{
    p.AccountId = in.accountId;
    p.Nickname = in.nickname;
    p.PortraitCode = in.portraitCode.isEmpty() ? QStringLiteral("m1") : in.portraitCode;
    p.Sex = in.sex;
    p.Location = in.location;
    p.PlayerScore = in.points;
    p.Credit = in.credit;
    p.Coins = in.coins;
    p.Unshown = in.unshown;
    p.LevelTitle = in.levelTitle;
    p.Logins = in.logins;
    p.Drops = in.drops;
    p.Wins = in.wins;
    p.Losses = in.losses;
    p.Tag = in.tag;
    p.VoiceCode = in.voiceText;
    ChooseVoiceSet(PlayerInfo, seat, VoiceSetUsed, [this](int n) { return draw(n); });
    p.Value226 = in.value226;
    p.VoiceCode = VoiceCodeFromDialect(in.dialect, in.voiceText);
}

void Flow::clearTableForNextHand()
{
    ResetTable();
    ResetPlayers();
    TableReset = -1;
}

void Flow::OnPlayerReady(const PlayerReadyIn& in)
{
    if (in.ready)
        for (int k = 0; k < 3; ++k)
            if (seatTakenBy(k, in.accountId))
                showReadySign(k);
    if (ReadySignShown[1] && ReadySignShown[2])
        clearTableForNextHand();
}

bool Flow::seatTakenBy(int seat, const QString& id) const
{
    return !NameCaption[static_cast<size_t>(seat)].isEmpty() && Seats[static_cast<size_t>(seat)].AccountId == id;
}

void Flow::showReadySign(int seat)
{
    ReadySignShown[static_cast<size_t>(seat)] = true;
    table_->ShowReadySign(seat);
}

void Flow::hideReadySign(int seat)
{
    ReadySignShown[static_cast<size_t>(seat)] = false;
    table_->HideReadySign(seat);
}

void Flow::ShowWealthLabel(int64_t value)
{
    const auto& form = client_.mainForm();
    const WealthLabelPlace place = PlaceWealthLabel(value, form.ScaleX, form.ScaleY);
    WealthCaption = DecimalText(value);
    table_->ShowWealthLabel(WealthCaption, place.fontSize, place.left, place.top);
}

} // namespace flow
