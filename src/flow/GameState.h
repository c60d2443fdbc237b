#pragma once
// The table's shared game state: seats, player records as far as the link
// needs them, and the flags and counters of the hand (16-bit, -1 true).

#include "table/SeatCards.h"

#include <QString>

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
    std::array<double, 4> Unshown{};
    int32_t Logins = 0, Drops = 0, Wins = 0, Losses = 0;
    QString AccountId, Tag, VoiceCode, VoiceSet;
};

struct GameState {
    std::array<SeatRecord, 3> Seats{};
    std::array<PlayerInfoRecord, 3> PlayerInfo{};
    std::array<int16_t, 3> VoiceSetUsed{};
    std::array<double, 3> SessionTotals{};
    std::array<int32_t, 4> SeatWealthMult{};
    std::array<double, 3> RoundCoinDelta{};

    int16_t GameInProgress = 0;
    int16_t MyTurn = 0;
    int16_t CanPlay = 0;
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
    int16_t RoundsPlayed = 0;
    int16_t PlayersPresent = 0;
    int16_t PlayerCount = 3;
    int16_t LastBubbleSeat = 0;
    int32_t InfoPacketCount = 0;
    int32_t AutoPlaySubstituteCard = -1;
    int16_t WinnerSeat = -1;
    QString AdUrl;
};

} // namespace flow
