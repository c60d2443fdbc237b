#pragma once
// What the table presentation asks of the other subsystems. The table does
// not include them: the client wires each member to its owner. A member
// left empty does nothing (a query answers false or zero).

#include "protocol/Frame.h"
#include "rules/RuleTables.h"

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>

namespace table {

// The pop-up windows that the table hides.
enum class Popup { huifu, Talk, FrmDialect, VosSet, frmTiShi, ChuPai, Score, Hero, Information, frmExit, frmOtherExit };

struct TableLinks {
    // Runs an event handler from the event loop (the client's guard that
    // stops a handler where the program ended). Empty: runs it directly.
    std::function<void(const std::function<void()>&)> Entry;

    // Game state of the flow.
    std::function<bool()> LoggedIn;
    std::function<uint8_t()> OwnSeatBit;
    std::function<bool()> CanPlay;
    std::function<bool()> MyTurn;
    std::function<bool()> GameInProgress;
    std::function<int()> PlayerCount;
    // The play to beat (type 0 when the own seat leads).
    std::function<rules::PlayToBeat()> PlayToBeat;
    std::function<int32_t()> WealthMultiplier;
    std::function<void()> ClearSeatWealth;            // SeatWealthMult(0..3) = 0
    std::function<void()> ClearConsecutiveTimeouts;   // ConsecutiveTimeouts = 0
    std::function<void()> ClearAutoPlayMode;          // AutoPlayMode = 0
    // The flow's per-hand state of a table reset: HandStartPending -1,
    // OpeningLead 0, AutoPlayMode 0, LastBubbleSeat 0, BubbleIndex 0.
    std::function<void()> ResetHandState;
    std::function<void()> ClearCanPlay;               // CanPlay = 0
    // The own move of the flow.
    std::function<void()> PlaySelectedCards;
    // The tick's turn countdown off (TurnCountdownOn = False).
    std::function<void()> StopTurnCountdown;
    // Queues a frame in the send ring (the shell's SendCommand).
    std::function<void(protocol::Frame&)> SendCommand;

    // Sound and settings.
    std::function<bool()> EffectsOn;
    std::function<QString()> EffectsDir;             // ends with a separator
    std::function<void(const QString& path, int16_t loop)> PlayMainSound;
    std::function<void(int16_t level)> SetMainVolume;
    // The chooser's per-table state: DialectChanged 0, DialectTipIndex -1.
    std::function<void()> ResetDialectState;
    // DialectIniPath emptied at start-up (the login step sets it again).
    std::function<void()> ResetDialectPath;

    // Windows of the shell, the chat and the settings.
    std::function<void(Popup)> HideWindow;
    std::function<bool(Popup)> WindowVisible;
    std::function<void()> MinimizeMainForm;
    std::function<void()> RestoreHallWindow;
    std::function<void()> MinimizeHallWindow;
    // A window's size in twips, and showing it at a place (in twips),
    // topmost when asked, in front.
    std::function<QSizeF(Popup)> WindowSize;
    std::function<void(Popup, double left, double top, bool topmost)> ShowWindowAt;
    // The exit dialog shown centred with its background, or hidden.
    std::function<void()> ToggleExitDialog;
    // The rules page in the system's browser.
    std::function<void()> OpenRulesPage;

    // The chat line of the send button.
    std::function<QString()> ChatTargetPrefix;
    std::function<void()> ClearChatTargetPrefix;
    std::function<uint8_t()> ChatTargetSeat;
    std::function<QString()> OwnNickname;
    std::function<void(const QString&)> SetChatOutText;   // packed by SendCommand

    // The Ready button and the boss key.
    std::function<void()> ClearNotYetReady;
    std::function<bool()> NotYetReady;
    std::function<int16_t()> RoundsPlayed;
    std::function<void()> StopRestartCountdown;   // RestartCountdownOn = False
    std::function<bool()> TableReset;
    std::function<void(bool)> SetTableReset;
    std::function<void()> ResetPlayersForStart;
    std::function<bool()> LeaveAfterGame;
    // Back to the hall from the Ready click: the table minimised, the tick
    // stopped, the departure dialog closed, TableReset 0, ResetSession and
    // ResetPlayers. The table resets itself and restores the hall after it.
    std::function<void()> ReturnToHallFromReady;
    // BossKeyActive, BossRestorePending and AutoPlayMode -1, TurnSeconds 1.
    std::function<void()> PressBossKey;
};

} // namespace table
