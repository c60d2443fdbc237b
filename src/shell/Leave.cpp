// Leaving the table: the leave frame, the session reset and the two exit
// dialogs' buttons.
#include "shell/Shell.h"

#include "app/Client.h"
#include "flow/Flow.h"
#include "platform/Waits.h"
#include "shell/MainForm.h"
#include "table/Table.h"

namespace shell {

using namespace protocol;

void Shell::SendLeaveTable()
{
    const Frame f = MakeFrame(CmdSeatState, client_.flow().Seats[0].SeatBit, 0);
    allOff();
    LinkTicks() = 0;
    TimerBong.setEnabled(false);
    TimerKeepAlive.setEnabled(false);
    Winsock1.SendData(std::span<const uint8_t>(f.bytes.data(), f.bytes.size()));
    platform::WaitSeconds(client_.clock(), ReconnectAccepted ? 0.8f : 0.4f);
}

void Shell::ResetSession()
{
    flow::Flow& fl = client_.flow();
    MainForm& form = client_.mainForm();
    ++sessionSerial_;
    fl.OnSessionReset();
    fl.GameInProgress = 0;
    client_.table().ToolbarLatched[2] = -1;
    allOff();
    LinkTicks() = 0;
    TimerBong.setEnabled(false);
    TimerKeepAlive.setEnabled(false);
    form.Sysmsg[0].clear();
    form.Sysmsg[1].clear();
    // A player who has left is not reconnected, and no stale move is queued.
    frmReconnect_Unload();
    fl.MyTurn = 0;
    fl.CanPlay = 0;
    Winsock1.Close();
    LoginInProgress = 0;
    fl.AutoPlayMode = 0;
    fl.ConsecutiveTimeouts = 0;
    client_.clock().waitUntil([this] { return Winsock1.State() != platform::Socket::StateConnected; }, 1000);
    for (size_t i = 0; i < 3; ++i) {
        fl.Seats[i].AccountId.clear();
        fl.Seats[i].SeatBit = 0;
        auto& p = fl.PlayerInfo[i];
        p.Nickname.clear();
        p.PortraitCode.clear();
        p.Location.clear();
        p.LevelTitle.clear();
        p.Sex = 0;
        p.PlayerScore = p.Credit = p.Coins = 0;
        p.Unshown.fill(0);
        p.Logins = p.Drops = p.Wins = p.Losses = 0;
        fl.SessionTotals[i] = 0;
    }
    fl.VoiceSetUsed.fill(0);
    RecvRing.clear();
    SendRing.clear();
    fl.PlayersPresent = 0;
    fl.NotYetReady = -1;
    form.UnloadOtherExit();
    form.UnloadExit();
    fl.RoundsPlayed = 0;
    form.setMinimized(true);
    fl.SeatWealthMult.fill(0);
}

void Shell::resets()
{
    client_.flow().TableReset = 0;
    ResetSession();
    client_.flow().ResetPlayers();
    client_.table().ResetTable();
}

void Shell::frmExit_OK()
{
    if (Winsock1.State() == platform::Socket::StateConnected) {
        LinkWatchOn() = false;
        LinkTicks() = 0;
        SendLeaveTable();
    }
    resets();
    if (!FindHall())
        client_.End("hall window gone at leave");
    client_.mainForm().setMinimized(true);
    RestoreHallWindow();
    client_.mainForm().UnloadExit();
}

void Shell::frmExit_Cancel()
{
    client_.mainForm().UnloadExit();
}

void Shell::frmOtherExit_OK()
{
    resets();
    client_.mainForm().UnloadOtherExit();
    if (!FindHall())
        client_.End("hall window gone at departure");
    client_.mainForm().setMinimized(true);
    RestoreHallWindow();
}

void Shell::frmOtherExit_Cancel()
{
    client_.flow().LeaveAfterGame = -1;
    client_.mainForm().UnloadOtherExit();
}

} // namespace shell
