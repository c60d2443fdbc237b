// Player records (20) and ready reports (23): who sits where.
#include "flow/Flow.h"

#include "flow/PlayerRecord.h"
#include "flow/SettlementSheet.h"
#include "platform/core/Gbk.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "table/Table.h"

#include <QDebug>

namespace flow {

namespace {
// Account ids and codes are read as Latin-1; names, places, titles and tags are GBK and go through
// the other helper.
QString Latin(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
QString Gbk(const std::string& s) { return platform::FromGbk(s.data(), s.size()); }
} // namespace

// Seats one player from a record. The own seat bit comes first because relative seats are measured
// from it; then the record is decoded, and the pictures, captions and label are drawn from the
// decoded values.
void Flow::OnPlayerInfo(const protocol::PlayerRecord& in)
{
    PlayerCount = in.TwoSeats ? 2 : 3;
    LeaveAfterGame = 0;
    if (seatingAfterEnd_) {
        // Seated at the next table: the ended one's dialog would take the
        // player out of this one.
        seatingAfterEnd_ = false;
        shell_.form().UnloadOtherExit();
    }
    const QString accountId = Latin(in.AccountId);
    // Taken from the first record only; later records do not move the own seat.
    if (Seats[0].SeatBit == 0)
        Seats[0].SeatBit = in.receiverSeatBit();
    const uint8_t seatBit = in.seatBit();
    const int s = RelativeSeat(seatBit);
    if (s < 0) {
        drop(protocol::CmdPlayerInfo, "the described player's seat bit names no seat from the own one");
        return;
    }
    table::Table& tbl = tbl_;
    if (s == 0)
        tbl.LatchReady(false);
    // A repeated record for a seated account stops here, before the count goes up, so
    // PlayersPresent counts each player once.
    for (int k = 0; k < 3; ++k)
        if (seatTakenBy(k, accountId))
            return;   // already seated

    ++PlayersPresent;
    if (PlayersPresent == PlayerCount) {
        shell_.form().setMinimized(false);
        shell_.MinimizeHallWindow();
        shell_.form().view.form.SetFocus();
    }
    SeatRecord& seat = Seats[static_cast<size_t>(s)];
    seat.AccountId = accountId;
    // The own bit was settled above and is the reference for the other seats, so it is not
    // overwritten.
    if (s != 0)
        seat.SeatBit = seatBit;
    PlayerInfoRecord& p = PlayerInfo[static_cast<size_t>(s)];
    // Must precede the lines below, which read coins, portrait code, tag and level title from p.
    decodePlayerInfo(p, s, in);

    const int level = ReadySignLevel(p.Coins);
    table_->SetReadySignPicture(s, ReadySignGif(level));
    if (in.Ready)
        showReadySign(s);
    if (ReadySignShown[1] && ReadySignShown[2])
        clearTableForNextHand();

    // A code without a number falls back on the level: "w" at level 1 gives index 11, picture 251.
    const int portrait = PortraitGif(PortraitIndex(p.PortraitCode, level));
    table_->SetPortrait(s, portrait);
    CashCaption[static_cast<size_t>(s)] = SeatCoinsCaption(p.Coins);
    NameCaption[static_cast<size_t>(s)] = SeatNameCaption(p.Tag, p.Nickname);
    table_->SetSeatLabels(s, NameCaption[static_cast<size_t>(s)], CashCaption[static_cast<size_t>(s)], p.LevelTitle);
    boards_->SetSeatIdentity(s, p.Nickname, portrait);
    showHistoryOf(s, accountId);

    // clearTableForNextHand sets TableReset to -1, so if the ready signs already cleared the table
    // above, neither the second clearing nor the message happens.
    if (PlayersPresent == PlayerCount && TableReset == 0) {
        clearTableForNextHand();
        shell_.Sysmsg[0].clear();
        shell_.Sysmsg[0].append(QStringLiteral("游戏将在15秒内开始"));
    }
    if (in.wealthCounts() && in.Wealth < 0) {
        // The multiplier is a signed 32-bit number; the rest of the record stands.
        drop(protocol::CmdPlayerInfo, "wealth value past 2^31; the wealth multiplier is left as it was");
    } else if (in.wealthCounts()) {
        WealthMultiplier = in.Wealth;
        if (WealthMultiplier != 0) {
            table_->SetRoomRuleLabelsVisible(true);
            // WealthMultiplier holds the latest record's value, while the label shows the smallest
            // positive one of the seats: a 50 joining a 20 still shows 20.
            SeatWealthMult[static_cast<size_t>(s)] = WealthMultiplier;
            ShowWealthLabel(TableWealthMultiplier(SeatWealthMult));
        } else {
            table_->HideWealthLabel();
        }
    }
}

void Flow::decodePlayerInfo(PlayerInfoRecord& p, int seat, const protocol::PlayerRecord& in)
{
    p.AccountId = Latin(in.AccountId);
    p.Nickname = Gbk(in.Nickname);
    // An empty code becomes "m1", which gives portrait 0 and not the level's fallback.
    p.PortraitCode = in.PortraitCode.empty() ? QStringLiteral("m1") : Latin(in.PortraitCode);
    p.Sex = in.Sex;
    p.Location = Gbk(in.Location);
    p.PlayerScore = static_cast<double>(in.Score);
    p.Credit = static_cast<double>(in.Credit);
    p.Coins = static_cast<double>(in.Coins);
    p.Unshown = {static_cast<double>(in.Value104), static_cast<double>(in.Value128),
                 static_cast<double>(in.Value136), static_cast<double>(in.Value144)};
    p.LevelTitle = Gbk(in.LevelTitle);
    // A counter past 2^31 cannot be held; it counts as none and the record stands.
    auto counter = [](int32_t v) {
        if (v < 0)
            qWarning("game flow: command 20: a counter past 2^31 is shown as 0");
        return v < 0 ? 0 : v;
    };
    p.Logins = counter(in.Logins);
    p.Drops = counter(in.Drops);
    p.Wins = counter(in.Wins);
    p.Losses = counter(in.Losses);
    p.Tag = Gbk(in.Tag);
    // Takes the whole array, since the choice depends on how many of the records have no set yet.
    // p has to be the entry at index seat, because the chosen set is written there.
    ChooseVoiceSet(PlayerInfo, seat, VoiceSetUsed, [this](int n) { return draw(n); });
    p.Value226 = static_cast<double>(in.Value226);
    p.VoiceCode = VoiceCodeFromDialect(in.DialectCode, Latin(in.VoiceCodeText));
}

void Flow::clearTableForNextHand()
{
    ResetTable();
    ResetPlayers();
    // Marks the table as cleared; vacateSeat and endTableSession put it back to 0.
    TableReset = -1;
}

void Flow::OnPlayerReady(const protocol::PlayerReady& in)
{
    const QString accountId = Latin(in.AccountId);
    // A report of not being ready takes no sign away; the check below still runs on the signs
    // already shown.
    if (in.Ready)
        for (int k = 0; k < 3; ++k)
            if (seatTakenBy(k, accountId))
                showReadySign(k);
    if (ReadySignShown[1] && ReadySignShown[2])
        clearTableForNextHand();
}

// The caption test keeps an empty id from matching a free seat, whose account id is empty too.
bool Flow::seatTakenBy(int seat, const QString& id) const
{
    return !NameCaption[static_cast<size_t>(seat)].isEmpty() && Seats[static_cast<size_t>(seat)].AccountId == id;
}

// The flag is the flow's own copy of what the table shows, and the next hand's clearing is decided
// from it. Change signs through this method and hideReadySign only, or the two drift apart.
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

// Takes the value to show as an argument and leaves WealthMultiplier alone, so callers can pass
// the table's minimum.
void Flow::ShowWealthLabel(int64_t value)
{
    const auto& form = shell_.form();
    const WealthLabelPlace place = PlaceWealthLabel(value, form.ScaleX, form.ScaleY);
    WealthCaption = DecimalText(value);
    table_->ShowWealthLabel(WealthCaption, place.fontSize, place.left, place.top);
}

} // namespace flow
