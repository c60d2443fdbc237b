// The SOCKS5 path: connecting to the proxy and running the handshake from
// the bytes that arrive.
#include "shell/Shell.h"

#include "platform/core/Gbk.h"
#include "shell/MainForm.h"

#include <algorithm>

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
        if (failureBox(session, QString::fromUtf8(ProxyGreetingFailed)))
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

bool Shell::failureBox(const platform::GenerationToken& session, const QString& text)
{
    host_.MsgBox(text);
    // The box waits for the player: what the hall asked for meanwhile (a
    // new connection with a link of its own) is not this failure's to undo.
    return session.stillCurrent() && !host_.ended();
}

bool Shell::proxyHandshaking() const
{
    return GameDataMode == DataMode::ProxyReplies && Winsock1.State() == platform::Socket::StateConnected;
}

int Shell::proxyPatienceMs() const
{
    // A proxy is given a few times its slowest reply so far, and more after
    // each handshake given up as stalled: one that answers slowly but
    // surely gets through, one that sits on a request still gives way.
    const int64_t learnt = std::max<int64_t>(proxyWidenedMs_, 2 * proxySlowestReplyMs_);
    return static_cast<int>(std::min<int64_t>(ConnectWaitLimitMs, learnt));
}

bool Shell::proxyAnswering() const
{
    if (!proxyHandshaking())
        return false;
    const int64_t now = host_.clock().nowMs();
    return now - proxyAskedAt_ < proxyPatienceMs() && now - proxyBeganAt_ < ConnectWaitLimitMs;
}

void Shell::proxyGivenUp()
{
    if (proxyHandshaking())
        proxyWidenedMs_ = std::min(ConnectWaitLimitMs, 2 * proxyPatienceMs());
}

void Shell::proxyAnswered()
{
    proxySlowestReplyMs_ = std::max(proxySlowestReplyMs_, host_.clock().nowMs() - proxyAskedAt_);
    proxyAskedAt_ = host_.clock().nowMs();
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
        proxyAnswered();
        Winsock1.SendData(std::span<const uint8_t>(o.bytes.data(), o.bytes.size()));
        return;
    case ProxyOutcome::Failed:
        // The silent reconnect shows nothing (a box would also hold its
        // clock); its next attempt tries again.
        qCDebug(lcLink, "proxy handshake failed: %s", o.message.c_str());
        if (!frmReconnectLoaded && !failureBox(session_.token(), QString::fromStdString(o.message)))
            return;
        closeLink(LinkBytes::Dropped);
        return;
    case ProxyOutcome::Connected: {
        proxyAnswered();
        proxyWidenedMs_ = ProxyReplyWaitMs;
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
