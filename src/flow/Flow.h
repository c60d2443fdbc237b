#pragma once
// Game flow: the dispatcher of the server's commands, the login and
// reconnect answers, and the resets of the seat records.

#include "flow/GameState.h"
#include "protocol/Frame.h"
#include "shell/Host.h"

namespace shell { class Shell; }
namespace sound { class Sound; }
namespace table { class Table; }

namespace flow {

class Flow : public GameState {
public:
    Flow(shell::Host& host, shell::Shell& shell, table::Table& table, sound::Sound& sound);

    // One received frame, by its command code. A run-time failure inside
    // restores the hall window and ends the program.
    void DispatchServerCommand(const protocol::Frame& frame);

    void ResetPlayersForStart();
    void ResetPlayers();

    // The game state's own part of the start-up and of the resets.
    void startupStateCleared();
    void startupCounters();
    void startupOwnAccount(const QString& accountId) { Seats[0].AccountId = accountId; }
    void startupCaptionsFromHall() { TurnSeconds = 15; }
    void startupNoSeat() { Seats[0].SeatBit = 0; }
    void onSessionEnding();
    void onSessionCleared();
    void onTableRestored();
    void onLeaveAfterGame() { LeaveAfterGame = -1; }

    // Steps of the tick's slots 6 and 7.
    void TurnCountdownStep() {}
    void ReadyCountdownStep() {}

    // Answers to the login (18) and the reconnect (29).
    void LoginAnswer(const protocol::Frame& f);
    void ReconnectAnswer(const protocol::Frame& f);

    // Handlers of the game commands (not built yet).
    void CmdDeal(const protocol::Frame&) {}
    void CmdPlayReport(const protocol::Frame&) {}
    void CmdSettlement(const protocol::Frame&) {}
    void CmdSeatState(const protocol::Frame&) {}
    void CmdPlayerInfo(const protocol::Frame&) {}
    void CmdPlayerLeft(const protocol::Frame&) {}
    void CmdServerNotice(const protocol::Frame&) {}
    void CmdPlayerReady(const protocol::Frame&) {}
    void ReceiveChatMessage(const protocol::Frame&) {}

private:
    shell::Host& host_;
    shell::Shell& shell_;
    table::Table& table_;
    sound::Sound& sound_;
};

} // namespace flow
