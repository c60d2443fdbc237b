// The settlement (9): the other hands revealed, the sheet, the own result,
// the restart countdown and the hand record.
#include "flow/Flow.h"

#include "flow/PictureIds.h"
#include "flow/PlayerRecord.h"
#include "flow/RoundRecords.h"
#include "flow/SettlementSheet.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/SoundNames.h"
#include "table/Table.h"

#include <limits>

namespace flow {

// Works in three stages: check every seat the frame names, write the sheet and book each row, then
// set up the wait for the next hand. The checks come first so that a refused frame leaves sheet,
// coins and totals as they were.
void Flow::OnSettlement(const protocol::Settlement& in)
{
    shell::Shell& sh = shell_;
    // Every seat the frame names must map to a seat of this table.
    const int rows = std::min<int>(static_cast<int>(in.Rows.size()), PlayerCount);
    std::array<int, 3> rowSeat{};
    for (int i = 0; i < rows; ++i) {
        rowSeat[static_cast<size_t>(i)] = RelativeSeat(in.Rows[static_cast<size_t>(i)].Seat);
        if (rowSeat[static_cast<size_t>(i)] < 0) {
            drop(protocol::CmdSettlement, "a row's seat byte names no seat from the own one");
            return;
        }
    }
    const int seatA = RelativeSeat(in.RevealSeatA);
    // With fewer than three players the second revealed seat is set to 0, which passes the check
    // below and is not revealed.
    const int seatB = PlayerCount == 3 ? RelativeSeat(in.RevealSeatB) : 0;
    if (seatA < 0 || seatB < 0) {
        drop(protocol::CmdSettlement, "a revealed seat byte names no seat from the own one");
        return;
    }

    // The last card's report may have handed the turn to the own seat.
    endTurn();
    sh.TurnTicks() = 0;
    // The lines below are appended, so without this the last hand's sheet would stay on top of the
    // new one.
    for (auto& list : Sheet.State)
        list.clear();
    TaxPercent = in.TaxPercent;

    table_->HideSettlementCovers();
    // Seat 0 is the own hand and must not reach revealSeat, which looks up PlayedCount at seat -
    // 1.
    if (seatA != 0)
        revealSeat(seatA, in.RevealA);
    if (PlayerCount == 3 && seatB != 0)
        revealSeat(seatB, in.RevealB);
    RoomMultiplier = in.RoomMultiplier;

    // Lines 1 to 10 of the upper lists.
    auto upper = [this](int seat) -> QStringList& { return Sheet.State[static_cast<size_t>(seat)]; };
    // CashCaption still shows the cash from before this hand here; it is rewritten further down,
    // after the rows are booked. Each pass adds one line per seat, blank ones too, which keeps the
    // columns level.
    for (int s = 0; s < PlayerCount; ++s)
        upper(s) << QStringLiteral("   初始：") + CashCaption[static_cast<size_t>(s)];
    for (int s = 0; s < PlayerCount; ++s)
        upper(s) << QString();
    for (int s = 0; s < PlayerCount; ++s)
        upper(s) << QStringLiteral("房间番数：") + DecimalText(static_cast<int64_t>(RoomMultiplier)) + QStringLiteral("金币");
    for (int s = 0; s < PlayerCount; ++s)
        upper(s) << QString();
    for (int s = 0; s < PlayerCount; ++s)
        upper(s) << CardsLeftLine(Seats[static_cast<size_t>(s)].CardCount);
    for (int s = 0; s < PlayerCount; ++s)
        upper(s) << QStringLiteral(" ");
    PigeonTaskMult = in.PigeonTaskMult;
    // At 0 the line is left out for all seats alike, so the lines after it move up together.
    if (PigeonTaskMult != 0)
        for (int s = 0; s < PlayerCount; ++s)
            upper(s) << QStringLiteral("飞鸽任务：×") + QString::number(PigeonTaskMult);
    // Rows come in the frame's order, so rowSeat picks the column. A row without the sweep still
    // adds a blank line.
    for (int i = 0; i < rows; ++i)
        upper(rowSeat[static_cast<size_t>(i)]) << (in.Rows[static_cast<size_t>(i)].SmallSweep ? QStringLiteral("小关： ×30")
                                                                                              : QStringLiteral(" "));
    for (int i = 0; i < rows; ++i)
        upper(rowSeat[static_cast<size_t>(i)]) << (in.Rows[static_cast<size_t>(i)].GrandSweep ? QStringLiteral("大通关： ×48")
                                                                                              : QStringLiteral(" "));
    for (int s = 0; s < PlayerCount; ++s)
        upper(s) << QString();

    // Both arrays are indexed by row, not by seat. One flag signs both values: score 120 and
    // change 114 with Positive unset become -120 and -114.
    std::array<int64_t, 3> score{}, change{};
    for (int i = 0; i < rows; ++i) {
        const protocol::SettlementRow& row = in.Rows[static_cast<size_t>(i)];
        score[static_cast<size_t>(i)] = SignedMagnitude(row.Score, row.Positive);
        change[static_cast<size_t>(i)] = SignedMagnitude(row.CoinChange, row.Positive);
        Seats[static_cast<size_t>(rowSeat[static_cast<size_t>(i)])].RoundScore = static_cast<double>(score[static_cast<size_t>(i)]);
    }
    const QString unit = RoomUnit(in.CoinRoom);
    HistoryHand played;
    for (int i = 0; i < rows; ++i) {
        const protocol::SettlementRow& row = in.Rows[static_cast<size_t>(i)];
        const int r = rowSeat[static_cast<size_t>(i)];
        const auto delta = static_cast<double>(change[static_cast<size_t>(i)]);
        RoundCoinDelta[static_cast<size_t>(r)] = delta;
        if (r == 0)
            showOwnResult(row.Positive);
        PlayerInfoRecord& p = PlayerInfo[static_cast<size_t>(r)];
        // The coins stop at 0 but the change is kept whole elsewhere: 50 coins and a delta of -80
        // leave 0 coins, while RoundCoinDelta and the session total take the full -80.
        p.Coins = CoinsAfter(p.Coins, delta);
        // A score of 0 counts as neither win nor loss, and both counters stop at the 32-bit
        // maximum instead of overflowing.
        if (score[static_cast<size_t>(i)] > 0 && p.Wins < std::numeric_limits<int32_t>::max())
            ++p.Wins;
        if (score[static_cast<size_t>(i)] < 0 && p.Losses < std::numeric_limits<int32_t>::max())
            ++p.Losses;
        p.PlayerScore = PointsAfter(p.PlayerScore, delta);

        SheetRowInput sheetIn;
        sheetIn.coinRoom = in.CoinRoom;
        sheetIn.score = score[static_cast<size_t>(i)];
        sheetIn.coinChange = change[static_cast<size_t>(i)];
        sheetIn.wealthMultiplier = WealthMultiplier;
        sheetIn.wealthCaption = WealthCaption;
        sheetIn.capAllowed = in.CapAllowed;
        sheetIn.taxPercent = in.TaxPercent;
        const SheetRowLines lines = RowLines(sheetIn);
        upper(r) << lines.upper;
        // The lower lists sit four places after the upper ones: seat 2 writes list 6.
        Sheet.State[static_cast<size_t>(r + 4)] << lines.lower;
        const QString& account = Seats[static_cast<size_t>(r)].AccountId;
        // Must run before this hand's grade is added and before the hand joins history_. A column
        // that changes its player is refilled with the earlier hands, then AddHeroGrade adds this
        // one; in another order it would appear twice.
        showHistoryOf(r, account);
        boards_->AddHeroGrade(r, lines.grade);
        played.settled[static_cast<size_t>(r)] = true;
        played.account[static_cast<size_t>(r)] = account;
        played.grade[static_cast<size_t>(r)] = lines.grade;
        // Totals are kept by account, so they follow a player to another seat; a new account
        // starts at 0.
        double& total = playerTotals_[account];
        total += delta;
        SessionTotals[static_cast<size_t>(r)] = total;
        boards_->SetHeroTotal(r, DecimalText(total));
        // A level outside 1 to 40 leaves the label as it was.
        if (row.Level >= 1 && row.Level <= 40)
            table_->SetLevelLabel(r, LevelCaption(row.Level));
    }
    history_.push_back(played);
    ++RoundsPlayed;
    ++SessionHands;
    boards_->AddHeroNum(PadLeft(QString::number(SessionHands), 9));
    for (int s = 0; s < PlayerCount; ++s) {
        // Done for seats without a row as well. This text becomes the opening cash line of the
        // next settlement.
        CashCaption[static_cast<size_t>(s)] = DecimalText(PlayerInfo[static_cast<size_t>(s)].Coins) + unit;
        table_->SetCashLabel(s, CashCaption[static_cast<size_t>(s)]);
    }
    pushSheet();
    if (!tableMinimized())
        boards_->ShowScore();

    shell_.Sysmsg[0].clear();
    shell_.Sysmsg[0].append(QStringLiteral("请点击【继续】按钮继续游戏！"));
    tbl_.LatchReady(false);
    GameInProgress = 0;
    TableReset = 0;
    shell_.Sysmsg[1].clear();
    shell_.Sysmsg[1].append(QStringLiteral("游戏将在15秒内开始"));
    if (!sh.SpectatorMode) {
        sh.start(7);
        // The count starts at 15, or at 1 while BossRestorePending is set; a spectator gets no
        // countdown.
        CountdownSeconds = BossRestorePending ? 1 : 15;
        table_->ShowCountdown(CountdownSeconds, false);
    }
    // SessionHands was raised above, so the record is filed under the same number the board was
    // given.
    SaveRoundRecord(RoundRecordFile(host_.programFolder()), SessionHands, Sheet);
}

// The seat's remaining cards face up, from the slot after its last play:
// as many codes of its block as the seat holds, never past slot 16.
void Flow::revealSeat(int seat, const std::vector<int32_t>& cards)
{
    SeatRecord& rec = Seats[static_cast<size_t>(seat)];
    // PlayedCount has no entry for the own seat, hence the shift by one.
    const int played = PlayedCount[static_cast<size_t>(seat - 1)];
    // The smallest of three limits wins: 5 cards held after 13 played gives 3, and fewer if the
    // frame brought fewer codes. A negative played count is turned away before any slot is
    // written.
    int count = std::min<int>(rec.CardCount, 16 - played);
    count = std::min<int>(count, static_cast<int>(cards.size()));
    if (count <= 0 || played < 0)
        return;
    for (int k = 0; k < count; ++k)
        rec.Slot[static_cast<size_t>(played + k)].Card = static_cast<uint32_t>(cards[static_cast<size_t>(k)]);
    table_->SortAndShowCards(rec, seat, count, true, played);
}

void Flow::showOwnResult(bool won)
{
    const auto& form = shell_.form();
    const double sx = form.ScaleX, sy = form.ScaleY;
    const Rect tou = table_->PortraitRect(0);
    // The picture starts at the portrait's right edge and reaches 50 scaled units below its top:
    // at scale 1 with the portrait's top at 400, it spans 225 to 450.
    const Rect r{tou.Left + tou.Width, tou.Top - 225 * sy + 50 * sy, 225 * sx, 225 * sy};
    const bool male = PlayerInfo[0].Sex != 0;
    // ResultVoice takes the opposite of the flag ResultGif takes. SoundPath is set even when
    // effects are off.
    SoundPath = cardSoundFile(sound::ResultVoice(won, !male, 1 + draw(2)));
    if (sound_->EffectsOn())
        sound_->PlayVoice(SoundPath, 0);
    table_->LoadBombPlayer(ResultGif(won, male), r, 0);
    table_->ShowBombPlayer();
}

// The column shows the player's results in the hands he played, at any
// seat, and blank rows for the others; his total below it.
void Flow::showHistoryOf(int seat, const QString& account)
{
    const auto column = static_cast<size_t>(seat);
    // The column already belongs to this player, so its rows stand and the caller just adds to
    // them.
    if (historyColumn_[column] == account)
        return;
    historyColumn_[column] = account;
    if (history_.empty())
        return;   // nothing on the board yet
    QStringList lines;
    for (const HistoryHand& hand : history_) {
        QString line;
        // Each hand yields one row even when the player was not in it, which keeps row n the same
        // hand in all three columns.
        for (size_t c = 0; c < 3; ++c)
            if (hand.settled[c] && hand.account[c] == account)
                line = hand.grade[c];
        lines << line;
    }
    boards_->SetHeroGrades(seat, lines);
    const auto total = playerTotals_.find(account);
    // An account without a total counts as 0 but shows an empty text.
    SessionTotals[column] = total != playerTotals_.end() ? total->second : 0;
    boards_->SetHeroTotal(seat, total != playerTotals_.end() ? DecimalText(total->second) : QString());
}

void Flow::pushSheet()
{
    for (int list : ScoreSheet::Lists)
        boards_->SetScoreList(list, Sheet.State[static_cast<size_t>(list)]);
}

void Flow::LoadRoundRecord(int32_t n)
{
    // The namespace is needed: inside the class the plain name would find this member instead of
    // the free function. The loaded record replaces the sheet held in memory.
    flow::LoadRoundRecord(RoundRecordFile(host_.programFolder()), n, Sheet);
    pushSheet();
}

} // namespace flow
