#pragma once
// Game flow: the dispatcher of the server's commands, the login and
// reconnect answers, and the resets of the seat records.

#include "flow/GameState.h"
#include "shell/Frame.h"

namespace app { class Client; }

namespace flow {

class Flow : public GameState {
public:
    explicit Flow(app::Client& client) : client_(client) {}

    // One received frame, by its command code. A run-time failure inside
    // restores the hall window and ends the program.
    void DispatchServerCommand(const shell::Frame& frame);

    void ResetPlayersForStart();
    void ResetPlayers();

    // Steps of the tick's slots 6 and 7; their countdowns come with the
    // game flow's own issue.
    void TurnCountdownStep() {}
    void ReadyCountdownStep() {}

    // Answers to the login (18) and the reconnect (29).
    void LoginAnswer(const shell::Frame& f);
    void ReconnectAnswer(const shell::Frame& f);

    // Handlers of the game commands; empty until the game flow lands.
    void CmdDeal(const shell::Frame&) {}
    void CmdPlayReport(const shell::Frame&) {}
    void CmdSettlement(const shell::Frame&) {}
    void CmdSeatState(const shell::Frame&) {}
    void CmdPlayerInfo(const shell::Frame&) {}
    void CmdPlayerLeft(const shell::Frame&) {}
    void CmdServerNotice(const shell::Frame&) {}
    void CmdPlayerReady(const shell::Frame&) {}
    void ReceiveChatMessage(const shell::Frame&) {}

    // Counts of dispatched frames by command, for the tests of the road.
    std::array<int, 256> dispatched{};

private:
    app::Client& client_;
};

} // namespace flow
