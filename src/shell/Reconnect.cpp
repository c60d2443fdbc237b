// The silent reconnect after a link lost during a hand: a hidden window's
// two timers, an attempt every 3 seconds, at most 21.
#include "shell/Shell.h"

#include "protocol/LoginFrame.h"
#include "shell/MainForm.h"

#include <algorithm>

namespace shell {

using namespace protocol;

void Shell::frmReconnect_Load()
{
    frmReconnectLoaded = true;
    ReconnectAttempts = 0;
    ReconnectCountdown = 0;
    lbTime = QString::fromUtf8("0 秒后自动重连");
    TimerReconnect.setInterval(1);
    TimerReconnect.setEnabled(true);
    TimerCount.setEnabled(false);
}

void Shell::frmReconnect_Unload()
{
    frmReconnectLoaded = false;
    TimerReconnect.setEnabled(false);
    TimerCount.setEnabled(false);
}

void Shell::TimerReconnect_Timer()
{
    --ReconnectCountdown;
    lbTime = QString::number(ReconnectCountdown) + QString::fromUtf8(" 秒后自动重连");
    if (ReconnectCountdown >= 1)
        return;
    TimerReconnect.setEnabled(false);
    ReconnectCountdown = 0;
    lbTime = QString::fromUtf8("0 秒后自动重连");
    TimerCount.setInterval(3000);
    TimerCount.setEnabled(true);
}

void Shell::TimerCount_Timer()
{
    // Through a proxy the socket is connected before the handshake is
    // over: only a link that carries game frames ends the attempts.
    const bool connected = Winsock1.State() == platform::Socket::StateConnected;
    if (connected && GameDataMode == DataMode::GameFrames) {
        frmReconnect_Unload();
        return;
    }
    if (ReconnectAttempts < ReconnectAttemptLimit) {
        // Every tick counts, so the driver gives up on time against a host
        // that never answers. A direct attempt starts afresh; so does a
        // proxy handshake that has stalled (a proxy may sit on a CONNECT
        // while its own connect runs) or has run past the connect wait's
        // limit. A handshake still answering, or a wait for the proxy's
        // connection, which has its own limit, stands for the new attempt:
        // a distant proxy may take more than an interval for each reply.
        ++ReconnectAttempts;
        if (proxyWaiting_ || proxyAnswering())
            return;
        proxyGivenUp();
        qCDebug(lcLink, "reconnect attempt %d", int(ReconnectAttempts));
        const int64_t began = host_.clock().nowMs();
        StartReconnect(LoginPacket);
        // Through a proxy the attempt waits here for its connection: the
        // ticks that fell due meanwhile count as well.
        const int64_t missed = (host_.clock().nowMs() - began) / std::max(1, TimerCount.Interval());
        ReconnectAttempts = static_cast<int16_t>(
            std::min<int64_t>(ReconnectAttemptLimit, ReconnectAttempts + missed));
        return;
    }
    if (!form().minimized())
        form().ShowOtherExit(QString::fromUtf8("重连失败，请检查您的网络！"));
    RestoreHallWindow();
    host_.End(shell::EndCode::LinkLost, "reconnect failed 21 times");
}

void Shell::StartReconnect(Frame& packet)
{
    Sysmsg[1].clear();
    Sysmsg[0].show(QString::fromUtf8("正在重新连接服务器..."));
    MakeReconnect(packet, SessionBytes[0], SessionBytes[1]);
    closeLink(LinkBytes::KeptForTheHand);   // while the mode still tells what the old link carried
    GameDataMode = DataMode::GameFrames;
    RecvRing.dropPartialFrame();
    if (launch.ProxyType == 0) {
        Winsock1.Connect();
        start(2);
    } else if (launch.ProxyType == 5) {
        ConnectPending() = false;
        ConnectProxy();
    }
}

} // namespace shell
