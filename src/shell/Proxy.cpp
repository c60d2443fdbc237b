// The SOCKS5 path: connecting to the proxy and running the handshake from
// the bytes that arrive.
#include "shell/Shell.h"

#include "platform/core/Gbk.h"
#include "shell/MainForm.h"

namespace shell {

using namespace protocol;

void Shell::ConnectProxy()
{
    GameDataMode = DataMode::ProxyReplies;
    loginLeft_ = false;
    Winsock1.RemoteHost = QString::fromStdString(launch.ProxyHost);
    Winsock1.RemotePort = static_cast<uint16_t>(launch.ProxyPort);
    Winsock1.Connect();
    proxyBeganAt_ = host_.clock().nowMs();
    const platform::GenerationToken session = session_.token();
    proxyWaiting_ = true;
    const bool connected = waitConnected();
    proxyWaiting_ = false;
    if (!session.stillCurrent() || host_.ended())
        return;
    if (!connected) {
        closeLink(LinkBytes::Dropped);
        if (frmReconnectLoaded)
            return;   // the silent reconnect's next attempt tries again
        host_.MsgBox(QString::fromUtf8(ProxyGreetingFailed));
        ReturnToHall();   // a lost link
        return;
    }
    LoginInProgress = -1;
    ProxyTarget target;
    target.user = platform::ToGbk(QString::fromStdString(launch.ProxyUser)).toStdString();
    target.password = platform::ToGbk(QString::fromStdString(launch.ProxyPassword)).toStdString();
    target.host = launch.ServerHost;
    target.port = launch.ServerPort;
    proxy.setTarget(target);
    proxy.ProxyStep = 0;
    proxy.ResetProxyBuffer();
    const Bytes greeting = proxy.start();
    Winsock1.SendData(std::span<const uint8_t>(greeting.data(), greeting.size()));
    proxyAskedAt_ = host_.clock().nowMs();
    start(5);
}

bool Shell::proxyAnswering() const
{
    if (GameDataMode != DataMode::ProxyReplies || Winsock1.State() != platform::Socket::StateConnected)
        return false;
    const int64_t now = host_.clock().nowMs();
    return now - proxyAskedAt_ < ProxyReplyWaitMs && now - proxyBeganAt_ < ConnectWaitLimitMs;
}

void Shell::HandleProxyReply(const uint8_t* data, size_t n)
{
    ProxyOutcome o = proxy.HandleProxyReply(data, n);
    switch (o.kind) {
    case ProxyOutcome::Nothing:
        return;
    case ProxyOutcome::Overflow:
        RestoreHallWindow();
        host_.End(shell::EndCode::LinkLost, "proxy ring overflow");
    case ProxyOutcome::Send:
        Winsock1.SendData(std::span<const uint8_t>(o.bytes.data(), o.bytes.size()));
        proxyAskedAt_ = host_.clock().nowMs();
        return;
    case ProxyOutcome::Failed:
        // The silent reconnect shows nothing (a box would also hold its
        // clock); its next attempt tries again.
        qCDebug(lcLink, "proxy handshake failed: %s", o.message.c_str());
        if (!frmReconnectLoaded) {
            const platform::GenerationToken session = session_.token();
            host_.MsgBox(QString::fromStdString(o.message));
            // The box waits for the player: a connect the hall asked for
            // meanwhile has a link of its own, which is not this one to close.
            if (!session.stillCurrent() || host_.ended())
                return;
        }
        closeLink(LinkBytes::Dropped);
        return;
    case ProxyOutcome::Connected: {
        GameDataMode = DataMode::GameFrames;
        PostToHall(HallMsgSession);
        auto& line = Sysmsg[0];
        line.clear();
        line.append(QString::fromUtf8("连接代理服务器成功！"));
        loginLeft_ = Winsock1.SendData(std::span<const uint8_t>(LoginPacket.bytes.data(), LoginPacket.bytes.size()));
        TimerBong.setEnabled(true);
        // Game bytes that came with the reply belong to the receive ring.
        for (uint8_t b : o.leftover)
            if (!RecvRing.pushByte(b)) {
                RestoreHallWindow();
                host_.End(shell::EndCode::LinkLost, "receive ring overflow");
            }
        if (!o.leftover.empty())
            start(1);
        return;
    }
    }
}

} // namespace shell
