#pragma once
// The table's shared game state: seats, player records, the trick tables,
// the play to beat, and the flags and counters of the hand (16-bit, -1 true).

#include "rules/RuleTables.h"

#include "table/SeatCards.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace flow {

using HandSlot = table::HandSlot;

// The anchors and hand slots are the table's part of the record.
struct SeatRecord : table::SeatCards {
    QString AccountId;
    double RoundScore = 0;
    uint8_t SeatBit = 0;
};

struct PlayerInfoRecord {
    QString Nickname, PortraitCode, Location, LevelTitle;
    int16_t Sex = 0;
    double PlayerScore = 0, Credit = 0, Coins = 0;
    std::array<double, 4> Unshown{};   // the record's unused numbers
    int32_t Logins = 0, Drops = 0, Wins = 0, Losses = 0;
    QString AccountId, Tag, VoiceCode, VoiceSet;
    double Value226 = 0;
};

// A card picture of the own played row: its code and its cardImage0 index.
using PlayedImage = table::HandSlot;

// Per seat, the picture indices of a played row (positions 0..19) and how
// many are in use (position 20). Only indices 0..19 are ever used.
struct TrickTable {
    std::array<std::array<int16_t, 21>, 3> cell{};
    int16_t& at(int seat, int pos) { return cell.at(static_cast<size_t>(seat)).at(static_cast<size_t>(pos)); }
    int16_t count(int seat) const { return cell.at(static_cast<size_t>(seat))[20]; }
    void setCount(int seat, int16_t n) { cell.at(static_cast<size_t>(seat))[20] = n; }
    // The count clamped to the positions that exist.
    int usable(int seat) const
    {
        const int n = count(seat);
        return n < 0 ? 0 : (n > 20 ? 20 : n);
    }
    void clear() { cell = {}; }
};

// The score board's six lists (0..2 upper, 4..6 lower); index 3 is unused.
struct ScoreSheet {
    std::array<QStringList, 7> State{};
    static constexpr std::array<int, 6> Lists = {0, 1, 2, 4, 5, 6};
};

struct GameState {
    std::array<SeatRecord, 3> Seats{};
    std::array<PlayerInfoRecord, 3> PlayerInfo{};
    std::array<int16_t, 3> VoiceSetUsed{};
    // The running total of the player each history column shows.
    std::array<double, 3> SessionTotals{};
    std::array<int32_t, 4> SeatWealthMult{};
    int32_t WealthMultiplier = 0;
    std::array<double, 3> RoundCoinDelta{};

    // Trick tables and the play to beat. The previous trick on view, the
    // hint cycle, the sort order and the raised count are the table's.
    TrickTable ShownPlay, PrevPlay;
    rules::PlayToBeat Beat;
    rules::Readings Comb;
    std::array<int16_t, 2> PlayedCount{};
    std::array<int16_t, 20> RaisedFlags{};
    std::array<PlayedImage, 20> PlayedCardImages{};

    int16_t GameInProgress = 0;
    int16_t MyTurn = 0;
    int16_t CanPlay = 0;
    int16_t CountdownIsOwnTurn = 0;
    int16_t TableReset = 0;
    int16_t LeaveAfterGame = 0;
    int16_t AutoPlayMode = 0;
    int16_t BossKeyActive = 0;
    int16_t BossRestorePending = 0;
    int16_t TurnSeconds = 1;
    int16_t CountdownSeconds = 0;
    int16_t ConsecutiveTimeouts = 0;
    int16_t TimeoutsBeforeAutoPlay = 0;
    int16_t NotYetReady = -1;
    int16_t HandStartPending = -1;
    int16_t PlayViaRightClick = 0;
    int32_t RoundsPlayed = 0;
    // Hands settled since the session began, over every table of it: each
    // hand's record and history line has its own number.
    int32_t SessionHands = 0;
    int16_t PlayersPresent = 0;
    int16_t PlayerCount = 0;   // 0 until the first player record
    int16_t LastBubbleSeat = 0;
    int16_t BubbleIndex = 0;
    int16_t HandCentreX = 0;
    QString BonusTaskCaption;
    QString SoundPath, BombSoundPath;
    int64_t RoomMultiplier = 0;
    int16_t PigeonTaskMult = 0;
    int16_t TaxPercent = 0;
    ScoreSheet Sheet;
    // What the seat panels show, as the flow set it: a seat is taken while
    // its name shows; the ready signs; the card-count warning lights.
    std::array<QString, 3> NameCaption{};
    std::array<QString, 3> CashCaption{};
    std::array<bool, 3> ReadySignShown{};
    std::array<bool, 2> WarningLit{};
    QString WealthCaption = QStringLiteral("10");
    QString AdUrl;
};

} // namespace flow
