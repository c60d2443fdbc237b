// The hall link: finding, restoring and minimising the hall window, posting
// it messages, and answering its messages.
#include "shell/Shell.h"

#include "shell/MainForm.h"

namespace shell {

using namespace protocol;

// Searches by title on each call and keeps no handle, so a hall closed in between is noticed. An
// empty title counts as no hall.
platform::WindowHandle Shell::FindHall() const
{
    if (HallWindowTitle.isEmpty())
        return {};
    return host_.messages().FindWindow(HallWindowTitle);
}

void Shell::RestoreHallWindow()
{
    const auto h = FindHall();
    // End throws, so ShowWindow is reached only with a window found.
    if (!h)
        host_.End(shell::EndCode::HallGone, ("hall window gone at restore: " + HallWindowTitle).toStdString());
    host_.messages().ShowWindow(h, platform::SW_RESTORE);
}

void Shell::MinimizeHallWindow()
{
    const auto h = FindHall();
    if (!h)
        host_.End(shell::EndCode::HallGone, "hall window gone at minimise");
    host_.messages().ShowWindow(h, platform::SW_MINIMIZE);
}

void Shell::PostToHall(uint32_t msg)
{
    if (const auto h = FindHall())
        host_.messages().PostMessage(h, msg);
}

bool Shell::MainWindowProc(uint32_t msg)
{
    // The watch goes off before the leave frame is sent, since LinkWatchStep takes a closed link
    // for a lost one. The session is reset even without a link.
    auto leave = [this] {
        if (Winsock1.State() == platform::Socket::StateConnected) {
            LinkWatchOn() = false;
            LinkTicks() = 0;
            SendLeaveTable();
        }
        ResetSession();
    };
    switch (msg) {
    case HallMsgInHand: {
        const auto h = FindHall();
        if (!h)
            return true;
        host_.messages().PostMessage(h, peers_.gameInProgress() ? HallMsgInHand : HallMsgLeave);
        return true;
    }
    case HallMsgSession: {
        const auto h = FindHall();
        if (!h)
            return true;   // ignored while the hall cannot be found
        // A login under way is answered first, then a hand; only a table with neither is left, and
        // the hall is told once the leave's waits are over.
        if (LoginInProgress)
            host_.messages().PostMessage(h, HallMsgLoggingIn);
        else if (peers_.gameInProgress())
            host_.messages().PostMessage(h, HallMsgInHand);
        else {
            leave();
            host_.messages().PostMessage(h, HallMsgLeave);
        }
        return true;
    }
    // Unlike HallMsgSession, this leaves even during a login or a hand, and whether or not the
    // hall is found.
    case HallMsgLeave:
        leave();
        PostToHall(HallMsgLeave);
        return true;
    case HallMsgConnect:
        ConnectAgain();
        return true;
    default:
        return false;
    }
}

void Shell::ConnectAgain()
{
    // Makes the token LoginStep holds stale, so a step still waiting for the old connection gives
    // up when it resumes.
    session_.bump();
    // A new connection: the old one's turn ends and nothing it sent or
    // queued crosses over, before any wait below lets the tick run.
    peers_.connectingAgain();
    closeLink(LinkBytes::Dropped);
    clearRings();
    GameDataMode = DataMode::GameFrames;
    if (launch.ProxyType == 0) {
        Winsock1.RemoteHost = QString::fromStdString(launch.ServerHost);
        Winsock1.RemotePort = static_cast<uint16_t>(launch.ServerPort);
        Winsock1.Connect();
        LoginPacket[FrameCommandAt] = CmdLogin;
        // Leaving the table stops this timer, so it must run again for the tick to reach the step
        // started next.
        TimerBong.setEnabled(true);
        start(2);
    } else if (launch.ProxyType == 5) {
        LoginPacket[FrameCommandAt] = CmdLogin;
        ConnectPending() = false;
        ConnectProxy();
    }
}

} // namespace shell
