#include "flow/Flow.h"

#include "app/Client.h"
#include "shell/Shell.h"

#include <exception>

namespace flow {

void Flow::DispatchServerCommand(const shell::Frame& f)
{
    shell::Shell& sh = client_.shell();
    try {
        const uint8_t code = f.command();
        if (code != shell::CmdReconnectResult) {
            sh.SessionBytes[0] = f[260];
            sh.SessionBytes[1] = f[261];
        }
        ++dispatched[code];
        switch (code) {
        case shell::CmdDeal: CmdDeal(f); break;
        case shell::CmdPlayReport: CmdPlayReport(f); break;
        case shell::CmdSettlement: CmdSettlement(f); break;
        case shell::CmdSeatState: CmdSeatState(f); break;
        case shell::CmdLogin: LoginAnswer(f); break;
        case shell::CmdChat: ReceiveChatMessage(f); break;
        case shell::CmdPlayerInfo: CmdPlayerInfo(f); break;
        case shell::CmdPlayerLeft: CmdPlayerLeft(f); break;
        case shell::CmdServerNotice: CmdServerNotice(f); break;
        case shell::CmdPlayerReady: CmdPlayerReady(f); break;
        case shell::CmdReconnectResult: ReconnectAnswer(f); break;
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
