#pragma once
// What the table presentation asks of the other subsystems. The table does
// not include them: the client wires each member to its owner. A member
// left empty does nothing (a query answers false or zero).

#include "protocol/Frame.h"
#include "rules/RuleTables.h"

#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace table {

// A query of the links: false when left empty.
inline bool Ask(const std::function<bool()>& f) { return f && f(); }

// Trick tables: per seat the image indices of a row, the count at 20.
using TrickRow = std::array<int16_t, 21>;
using TrickTable = std::array<TrickRow, 3>;

// What each seat shows of the current trick and showed of the one before.
struct TrickRows {
    TrickTable ShownPlay{}, PrevPlay{};
};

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
    std::function<TrickRows()> Tricks;
    std::function<void()> ClearSeatWealth;            // SeatWealthMult(0..3) = 0
    std::function<void()> ClearConsecutiveTimeouts;   // an own card or button action
    std::function<void()> ClearAutoPlayMode;          // a move the player made
    // The own move of the flow; true when a right click made it.
    std::function<void(bool viaRightClick)> PlaySelectedCards;
    // The flow's pass: the countdown stopped, the move given up, the frame queued.
    std::function<void()> PassTurn;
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

    // The send button: chat sends the chat box's line.
    std::function<void()> SendChatLine;

    // The Ready button and the boss key.
    std::function<void()> ClearNotYetReady;
    std::function<bool()> NotYetReady;
    std::function<int16_t()> RoundsPlayed;
    std::function<void()> StopRestartCountdown;   // RestartCountdownOn = False
    // The flow clears the table for the next hand unless it did since the
    // last settlement.
    std::function<void()> PrepareNextHand;
    std::function<bool()> LeaveAfterGame;
    // Back to the hall from the Ready click: the table minimised, the tick
    // stopped, the departure dialog closed, the session and the table reset,
    // the hall restored.
    std::function<void()> ReturnToHallFromReady;
    // The flow's state of the boss key: automatic play, one-second turns.
    std::function<void()> PressBossKey;
};

} // namespace table
