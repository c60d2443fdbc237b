#include "flow/Flow.h"

#include "app/Client.h"
#include "shell/Shell.h"

#include <exception>

namespace flow {

void Flow::DispatchServerCommand(const protocol::Frame& f)
{
    shell::Shell& sh = client_.shell();
    try {
        const uint8_t code = f.command();
        if (code != protocol::CmdReconnectResult) {
            sh.SessionBytes[0] = f[260];
            sh.SessionBytes[1] = f[261];
        }
        ++dispatched[code];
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
    } catch (const app::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        // The catch-all: restore the hall and end.
        sh.RestoreHallWindow();
        client_.End(std::string("failure in dispatch: ") + e.what());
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
    client_.shell().RecvRing.clear();
    client_.shell().SendRing.clear();
}

} // namespace flow
