#include "flow/Flow.h"

#include "shell/Shell.h"

#include <exception>

namespace flow {

Flow::Flow(shell::Host& host, shell::Shell& shell, table::Table& table, sound::Sound& sound)
    : host_(host), shell_(shell), table_(table), sound_(sound)
{
    shell_.registerStep(6, "turn countdown", [this] { TurnCountdownStep(); });
    shell_.registerStep(7, "ready countdown", [this] { ReadyCountdownStep(); });
}

void Flow::DispatchServerCommand(const protocol::Frame& f)
{
    try {
        const uint8_t code = f.command();
        if (code != protocol::CmdReconnectResult)
            shell_.storeSessionBytes(f);
        switch (code) {
        case protocol::CmdDeal: CmdDeal(f); break;
        case protocol::CmdPlayReport: CmdPlayReport(f); break;
        case protocol::CmdSettlement: CmdSettlement(f); break;
        case protocol::CmdSeatState: CmdSeatState(f); break;
        case protocol::CmdLogin: LoginAnswer(f); break;
        case protocol::CmdChat: ReceiveChatMessage(f); break;
        case protocol::CmdPlayerInfo: CmdPlayerInfo(f); break;
        case protocol::CmdPlayerLeft: CmdPlayerLeft(f); break;
        case protocol::CmdServerNotice: CmdServerNotice(f); break;
        case protocol::CmdPlayerReady: CmdPlayerReady(f); break;
        case protocol::CmdReconnectResult: ReconnectAnswer(f); break;
        default: break;
        }
    } catch (const shell::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        // The catch-all: restore the hall and end.
        shell_.RestoreHallWindow();
        host_.End(shell::EndCode::Failure, std::string("failure in dispatch: ") + e.what());
    }
}

void Flow::ResetPlayers()
{
    for (int s = 0; s < 3; ++s) {
        Seats[static_cast<size_t>(s)].RoundScore = 0;
        for (auto& slot : Seats[static_cast<size_t>(s)].Slot)
            slot.Image = -1;
        Seats[static_cast<size_t>(s)].CardCount = 0;
        RoundCoinDelta[static_cast<size_t>(s)] = 0;
    }
    InfoPacketCount = 0;
    AutoPlaySubstituteCard = -1;
    WinnerSeat = -1;
    GameInProgress = 0;
}

void Flow::ResetPlayersForStart()
{
    ResetPlayers();
    shell_.clearRings();
}

void Flow::startupStateCleared()
{
    BossKeyActive = 0;
    TurnSeconds = 1;
    BossRestorePending = 0;
    NotYetReady = -1;
    MyTurn = 0;
    AutoPlayMode = 0;
}

void Flow::startupCounters()
{
    TableReset = 0;
    PlayersPresent = 0;
    RoundsPlayed = 0;
}

void Flow::onSessionEnding()
{
    GameInProgress = 0;
    MyTurn = 0;
    CanPlay = 0;
    AutoPlayMode = 0;
    ConsecutiveTimeouts = 0;
}

void Flow::onSessionCleared()
{
    for (size_t i = 0; i < 3; ++i) {
        Seats[i].AccountId.clear();
        Seats[i].SeatBit = 0;
        // The whole record, so that no field of it outlives the session.
        PlayerInfo[i] = PlayerInfoRecord{};
        SessionTotals[i] = 0;
    }
    VoiceSetUsed.fill(0);
    PlayersPresent = 0;
    NotYetReady = -1;
    RoundsPlayed = 0;
    SeatWealthMult.fill(0);
}

void Flow::onTableRestored()
{
    if (BossRestorePending) {
        BossKeyActive = 0;
        TurnSeconds = 15;
        BossRestorePending = 0;
        AutoPlayMode = 0;
    }
    ConsecutiveTimeouts = 0;
}

} // namespace flow
