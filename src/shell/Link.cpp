// Frames in and out: SendCommand, the socket's events and the 50 ms tick.
#include "shell/Shell.h"

#include "platform/core/Gbk.h"
#include "platform/core/StartupTrace.h"
#include "shell/MainForm.h"

#include <QtGlobal>

#include <algorithm>
#include <exception>

// Only warnings by default; QT_LOGGING_RULES="tc.link.debug=true" shows the rest.
Q_LOGGING_CATEGORY(lcLink, "tc.link", QtWarningMsg)

namespace shell {

using namespace protocol;

bool Shell::SendCommand(Frame& f)
{
    if (f.command() == CmdChat && !peers_.packChatFrame(f, DialectChanged))
        return false;
    if (DialectChanged == -1)
        DialectChanged = 0;
    f[FrameSessionAt] = SessionBytes[0];
    f[FrameSessionAt + 1] = SessionBytes[1];
    if (!SendRing.queueFrame(f))
        return false;   // 127 frames wait: the new one is refused, none is lost
    start(0);
    return true;
}

void Shell::Winsock1_DataArrival()
{
    if (GameDataMode == DataMode::ProxyReplies) {
        const QByteArray data = Winsock1.GetData();
        if (!data.isEmpty())
            HandleProxyReply(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
        return;
    }
    fillRecvRing();
}

void Shell::fillRecvRing()
{
    // Only what the ring can hold is read; the rest waits in the socket
    // (TCP holds it), or, from a closed link, in the ring's held-back bytes,
    // until the receive step has made room.
    bool filled = RecvRing.takeInHeldBack();
    const uint32_t room = RecvRing.room();
    if (room > 0 && RecvRing.heldBack() == 0 && Winsock1.BytesReceived() > 0) {
        const QByteArray data = Winsock1.GetData(room);
        for (char c : data)
            RecvRing.pushByte(static_cast<uint8_t>(c));
        filled = filled || !data.isEmpty();
    }
    if (filled)
        start(1);
}

void Shell::closeLink(LinkBytes bytes)
{
    // What the server sent before a lost link went belongs to the hand: it
    // is kept, and taken in as the ring makes room. A proxy's replies never
    // are game bytes.
    if (bytes == LinkBytes::KeptForTheHand && GameDataMode == DataMode::GameFrames && Winsock1.BytesReceived() > 0) {
        const QByteArray rest = Winsock1.GetData();
        RecvRing.holdBack(reinterpret_cast<const uint8_t*>(rest.constData()), static_cast<size_t>(rest.size()));
    }
    if (Winsock1.State() != platform::Socket::StateClosed)
        qCDebug(lcLink, "link closed in state %d, %s", Winsock1.State(),
                bytes == LinkBytes::KeptForTheHand ? "its bytes kept" : "its bytes dropped");
    Winsock1.Close();
    loginLeft_ = false;
    if (bytes == LinkBytes::KeptForTheHand && RecvRing.heldBack() > 0)
        fillRecvRing();
}

void Shell::Winsock1_Close()
{
    closeLink(LinkBytes::KeptForTheHand);
}

void Shell::registerStep(int slot, const char* name, std::function<void()> step)
{
    if (slot < 0 || slot >= static_cast<int>(steps_.size()))
        return;
    steps_[static_cast<size_t>(slot)] = {name, std::move(step)};
}

void Shell::TimerBong_Timer()
{
    if (inTick_)
        return;
    inTick_ = true;
    try {
        countLateness();
        TimerBong.setEnabled(false);
        if (!host_.ended())
            dispatchStallFramesBeforeACountdown();
        if (!host_.ended()) {
            runTick([this](int slot) { return slotMayRun(slot); },
                    [this](int slot) {
                        const Step& step = steps_[static_cast<size_t>(slot)];
                        if (!step.run)
                            return;
                        try {
                            step.run();
                        } catch (const ProgramEnded&) {
                            throw;
                        } catch (const std::exception& e) {
                            // One failing step must not stop the tick; it is logged.
                            qCWarning(lcLink, "tick slot %d (%s) failed: %s", slot, step.name, e.what());
                        }
                    });
        }
    } catch (...) {
        inTick_ = false;
        throw;
    }
    if (!host_.ended())   // an end inside a wait of this tick stops it for good
        TimerBong.setEnabled(true);
    inTick_ = false;
}

void Shell::countLateness()
{
    // The tick's timer restarts when a tick ends, so on a busy machine every
    // tick comes late and twenty of them take well over a second: a turn
    // would outlast the server's limit for it. The time a tick came late
    // counts for the two countdowns, whatever took it (load, the process
    // stopped, the machine paused); only the program's own holds (a box, a
    // blocking pause, the wait on the hall) stand still.
    const int64_t late = std::max<int64_t>(0, TimerBong.lateMs());
    // What the server sent while the tick stood still comes before the
    // time it owes the countdowns: a report that ended the turn meanwhile
    // must be read before the lost time makes the turn's own move due. A
    // tick late by less than a tick is the event loop's jitter, no stall.
    if (late >= TickMs) {
        Winsock1.TakeInArrived();
        if (host_.ended())
            return;   // the link's bytes ended the program
        stallFrames_ = RecvRing.framesWaiting();
    }
    stallFrames_ = std::min(stallFrames_, RecvRing.framesWaiting());
    countLostTime(late, [this](int slot) { return slotMayRun(slot); }, stallFrames_ == 0);
}

void Shell::dispatchStallFramesBeforeACountdown()
{
    // A countdown that steps in this tick acts on what the server sent
    // during the stall, not before it: the receive step, which a late
    // take-in puts off by a tick, runs first for those frames.
    auto due = [this](int slot) {
        const size_t s = static_cast<size_t>(slot);
        return TimedFlag[s] && slotMayRun(slot) && TimedTicks[s] + 1 >= Threshold[s];
    };
    while (stallFrames_ > 0 && RecvRing.hasFrame() && (due(6) || due(7))) {
        ReceiveStep();
        if (host_.ended())
            return;
    }
}

void Shell::SendStep()
{
    if (!SendRing.hasFrame()) {
        SendPending() = false;
        return;
    }
    // Queued frames wait for a link that carries game frames and has said
    // who it is: a frame before the login or reconnect frame is one the
    // server drops, and one inside a proxy handshake breaks it.
    if (Winsock1.State() != platform::Socket::StateConnected || GameDataMode != DataMode::GameFrames || !loginLeft_)
        return;
    const Frame f = SendRing.takeFrame();
    Winsock1.SendData(std::span<const uint8_t>(f.bytes.data(), f.bytes.size()));
}

void Shell::ReceiveStep()
{
    if (peers_.gameInProgress()) {
        if (++IdlePasses >= IdlePassLimit) {
            ReturnToHall();
            IdlePasses = 0;
        }
    }
    if (RecvRing.hasFrame()) {
        RecvFrame = RecvRing.takeFrame();
        if (stallFrames_ > 0)
            --stallFrames_;
        peers_.DispatchServerCommand(RecvFrame);
        if (peers_.gameInProgress())
            IdlePasses = 0;
        if (!host_.ended())
            fillRecvRing();
    }
    RecvTicks() = RecvRing.hasFrame() ? 1 : 0;
}

bool Shell::waitConnected()
{
    auto settled = [this] {
        const int s = Winsock1.State();
        return host_.ended() || s == platform::Socket::StateConnected || s == platform::Socket::StateClosed
            || s == platform::Socket::StateError || s == platform::Socket::StateClosing;
    };
    host_.clock().waitUntil(settled, ConnectWaitLimitMs);
    return Winsock1.State() == platform::Socket::StateConnected;
}

void Shell::LoginStep()
{
    PostToHall(HallMsgConnect);
    const platform::GenerationToken session = session_.token();
    loginWaiting_ = true;
    const bool connected = waitConnected();
    loginWaiting_ = false;
    if (!session.stillCurrent() || host_.ended())
        return;   // the hall reset or restarted the connection meanwhile
    if (!connected) {
        // An attempt the reconnect driver started during the wait is still on
        // its way: the next login step waits for it.
        if (frmReconnectLoaded && Winsock1.State() == platform::Socket::StateConnecting)
            return;
        ConnectPending() = false;
        ConnectTicks() = 0;
        if (frmReconnectLoaded)
            return;   // the reconnect driver's next attempt tries again
        ReturnToHall();
        return;
    }
    LoginInProgress = -1;
    PostToHall(HallMsgSession);
    WriteDialectCodeNow();
    loginLeft_ = Winsock1.SendData(std::span<const uint8_t>(LoginPacket.bytes.data(), LoginPacket.bytes.size()));
    platform::TraceMark("login sent");
    start(5);
    ConnectPending() = false;
    ConnectTicks() = 0;
}

void Shell::WriteDialectCodeNow()
{
    const uint32_t code = peers_.dialectCode();
    LoginPacket.setBe32(8, code);
}

void Shell::LinkWatchStep()
{
    if (Winsock1.State() == platform::Socket::StateConnected)
        return;
    if (!FindHall())
        host_.End(shell::EndCode::HallGone, "hall window gone at link loss");
    if (!peers_.gameInProgress()) {
        ReturnToHall();
        return;
    }
    if (LoggedIn) {
        LoggedIn = 0;
        LinkWatchOn() = false;
        LinkTicks() = 0;
        frmReconnect_Load();
    }
}

void Shell::ReturnToHall()
{
    if (!FindHall())
        host_.End(shell::EndCode::HallGone, "hall window gone at return");
    form().setMinimized(true);
    RestoreHallWindow();
    resets();
}

void Shell::storeSessionBytes(const Frame& f)
{
    SessionBytes[0] = f.session(0);
    SessionBytes[1] = f.session(1);
}

void Shell::onLoginAnswered()
{
    TimerKeepAlive.setEnabled(true);
    LoginInProgress = 0;
}

void Shell::onLoginAccepted()
{
    LoggedIn = -1;
}

void Shell::onReconnectGranted()
{
    LoggedIn = -1;
    ReconnectAccepted = -1;
}

void Shell::TimerKeepAlive_Timer()
{
    Frame f = MakeFrame(CmdKeepAlive, peers_.ownSeatBit());
    SendCommand(f);
}

} // namespace shell
