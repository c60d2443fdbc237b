// Leaving the table: the leave frame, the session reset and the two exit
// dialogs' buttons.
#include "shell/Shell.h"

#include "platform/Waits.h"
#include "shell/MainForm.h"

namespace shell {

using namespace protocol;

void Shell::SendLeaveTable()
{
    const Frame f = MakeFrame(CmdSeatState, peers_.ownSeatBit(), 0);
    allOff();
    LinkTicks() = 0;
    TimerBong.setEnabled(false);
    TimerKeepAlive.setEnabled(false);
    Winsock1.SendData(std::span<const uint8_t>(f.bytes.data(), f.bytes.size()));
    platform::WaitSeconds(host_.clock(), ReconnectAccepted ? 0.8f : 0.4f);
}

void Shell::ResetSession()
{
    MainForm& f = form();
    session_.bump();
    // The hand stops first: nothing may move for the player from here on.
    peers_.sessionEnding();
    allOff();
    LinkTicks() = 0;
    TimerBong.setEnabled(false);
    TimerKeepAlive.setEnabled(false);
    Sysmsg[0].clear();
    Sysmsg[1].clear();
    // A player who has left is not reconnected, and no stale move is queued.
    frmReconnect_Unload();
    closeLink(LinkBytes::Dropped);
    LoginInProgress = 0;
    // Events run inside this wait; the serial moved above, so a login or
    // proxy wait that resumes here sees that its session is gone.
    host_.clock().waitUntil([this] { return Winsock1.State() != platform::Socket::StateConnected; }, 1000);
    peers_.sessionCleared();
    RecvRing.clear();
    SendRing.clear();
    f.UnloadOtherExit();
    f.UnloadExit();
    f.setMinimized(true);
}

void Shell::resets()
{
    ResetSession();
    peers_.playersAndTableReset();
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
        host_.End(shell::EndCode::HallGone, "hall window gone at leave");
    form().setMinimized(true);
    RestoreHallWindow();
    form().UnloadExit();
}

void Shell::frmExit_Cancel()
{
    form().UnloadExit();
}

void Shell::frmOtherExit_OK()
{
    resets();
    form().UnloadOtherExit();
    if (!FindHall())
        host_.End(shell::EndCode::HallGone, "hall window gone at departure");
    form().setMinimized(true);
    RestoreHallWindow();
}

void Shell::frmOtherExit_Cancel()
{
    peers_.leaveAfterGame();
    form().UnloadOtherExit();
}

} // namespace shell
