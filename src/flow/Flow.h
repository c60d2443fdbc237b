#pragma once
// Game flow: the dispatcher of the server's commands, the login and
// reconnect answers, and the resets of the seat records.

#include "flow/GameState.h"
#include "protocol/Frame.h"

namespace app { class Client; }

namespace flow {

class Flow : public GameState {
public:
    explicit Flow(app::Client& client) : client_(client) {}

    // One received frame, by its command code. A run-time failure inside
    // restores the hall window and ends the program.
    void DispatchServerCommand(const protocol::Frame& frame);

    void ResetPlayersForStart();
    void ResetPlayers();

    // Steps of the tick's slots 6 and 7; their countdowns come with the
    // game flow's own issue.
    void TurnCountdownStep() {}
    void ReadyCountdownStep() {}

    // Answers to the login (18) and the reconnect (29).
    void LoginAnswer(const protocol::Frame& f);
    void ReconnectAnswer(const protocol::Frame& f);

    // Handlers of the game commands; empty until the game flow lands.
    void CmdDeal(const protocol::Frame&) {}
    void CmdPlayReport(const protocol::Frame&) {}
    void CmdSettlement(const protocol::Frame&) {}
    void CmdSeatState(const protocol::Frame&) {}
    void CmdPlayerInfo(const protocol::Frame&) {}
    void CmdPlayerLeft(const protocol::Frame&) {}
    void CmdServerNotice(const protocol::Frame&) {}
    void CmdPlayerReady(const protocol::Frame&) {}
    void ReceiveChatMessage(const protocol::Frame&) {}

    // Counts of dispatched frames by command, for the tests of the road.
    std::array<int, 256> dispatched{};

private:
    app::Client& client_;
};

} // namespace flow
