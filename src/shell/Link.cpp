// Frames in and out: SendCommand, the socket's events and the 50 ms tick.
#include "shell/Shell.h"

#include "app/Client.h"
#include "flow/Flow.h"
#include "platform/core/Gbk.h"
#include "shell/MainForm.h"
#include "sound/Sound.h"
#include "table/Table.h"

#include <exception>

namespace shell {

using namespace protocol;

bool Shell::SendCommand(Frame& f)
{
    sound::Sound& snd = client_.sound();
    if (f.command() == CmdChat) {
        if (ChatOutText.isEmpty() && snd.DialectChanged == 0)
            return false;
        const QByteArray text = platform::ToGbk(ChatOutText.left(100));
        const int n = text.size() > 200 ? 200 : text.size();
        for (int i = 0; i < n; ++i)
            f[FramePayloadAt + i] = static_cast<uint8_t>(text[i]);
        if (snd.DialectChanged == 0)
            for (int i = FramePayloadAt + n; i < FrameSize; ++i)
                f[i] = 0;
        ChatOutText.clear();
    }
    if (snd.DialectChanged == -1)
        snd.DialectChanged = 0;
    f[FrameSessionAt] = SessionBytes[0];
    f[FrameSessionAt + 1] = SessionBytes[1];
    if (!SendRing.queueFrame(f))
        return false;   // 127 frames wait: the new one is refused, none is lost
    start(0);
    return true;
}

void Shell::Winsock1_DataArrival()
{
    const QByteArray data = Winsock1.GetData();
    if (data.isEmpty())
        return;
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    if (GameDataMode == 0) {
        HandleProxyReply(p, static_cast<size_t>(data.size()));
        return;
    }
    for (int i = 0; i < data.size(); ++i) {
        if (!RecvRing.pushByte(p[i])) {
            RestoreHallWindow();
            client_.End("receive ring overflow");
        }
    }
    start(1);
}

void Shell::Winsock1_Close()
{
    Winsock1.Close();
}

void Shell::TimerBong_Timer()
{
    if (inTick_)
        return;
    inTick_ = true;
    TimerBong.setEnabled(false);
    flow::Flow& fl = client_.flow();
    try {
        runTick([this](int slot) { return (slot != 6 && slot != 7) || LoggedIn == -1; },
                [this, &fl](int slot) {
                    try {
                        switch (slot) {
                        case 0: SendStep(); break;
                        case 1: ReceiveStep(); break;
                        case 2: LoginStep(); break;
                        case 3: ChatBlinkStep(); break;
                        case 5: LinkWatchStep(); break;
                        case 6: fl.TurnCountdownStep(); break;
                        case 7: fl.ReadyCountdownStep(); break;
                        case 9: BubbleExpiryStep(); break;
                        default: break;
                        }
                    } catch (const app::ProgramEnded&) {
                        throw;
                    } catch (const std::exception&) {
                        // A failing step outside the dispatcher is skipped;
                        // the tick goes on.
                    }
                });
    } catch (...) {
        inTick_ = false;
        throw;
    }
    if (!client_.ended())   // an end inside a wait of this tick stops it for good
        TimerBong.setEnabled(true);
    inTick_ = false;
}

void Shell::SendStep()
{
    if (!SendRing.hasFrame()) {
        SendPending() = false;
        return;
    }
    if (Winsock1.State() != platform::Socket::StateConnected)
        return;
    const Frame f = SendRing.takeFrame();
    Winsock1.SendData(std::span<const uint8_t>(f.bytes.data(), f.bytes.size()));
}

void Shell::ReceiveStep()
{
    flow::Flow& fl = client_.flow();
    if (fl.GameInProgress) {
        if (++IdlePasses >= IdlePassLimit) {
            ReturnToHall();
            IdlePasses = 0;
        }
    }
    if (RecvRing.hasFrame()) {
        RecvFrame = RecvRing.takeFrame();
        fl.DispatchServerCommand(RecvFrame);
        if (fl.GameInProgress)
            IdlePasses = 0;
    }
    RecvTicks() = RecvRing.hasFrame() ? 1 : 0;
}

bool Shell::waitConnected()
{
    auto settled = [this] {
        const int s = Winsock1.State();
        return client_.ended() || s == platform::Socket::StateConnected || s == platform::Socket::StateClosed
            || s == platform::Socket::StateError || s == platform::Socket::StateClosing;
    };
    client_.clock().waitUntil(settled, ConnectWaitLimitMs);
    return Winsock1.State() == platform::Socket::StateConnected;
}

void Shell::LoginStep()
{
    PostToHall(HallMsgConnect);
    const uint32_t serial = sessionSerial_;
    loginWaiting_ = true;
    const bool connected = waitConnected();
    loginWaiting_ = false;
    if (serial != sessionSerial_ || client_.ended())
        return;   // the hall reset or restarted the connection meanwhile
    if (!connected) {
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
    Winsock1.SendData(std::span<const uint8_t>(LoginPacket.bytes.data(), LoginPacket.bytes.size()));
    start(5);
    ConnectPending() = false;
    ConnectTicks() = 0;
}

void Shell::WriteDialectCodeNow()
{
    const uint32_t code = client_.sound().GetDialectCode();
    LoginPacket.setBe32(8, code);
}

void Shell::LinkWatchStep()
{
    if (Winsock1.State() == platform::Socket::StateConnected)
        return;
    if (!FindHall())
        client_.End("hall window gone at link loss");
    flow::Flow& fl = client_.flow();
    if (fl.GameInProgress == 0) {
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

void Shell::BubbleExpiryStep()
{
    const int16_t seat = client_.flow().LastBubbleSeat;
    if (seat == 1 || seat == 2)
        client_.table().HideBubble(seat);
    client_.table().HideWords();
}

void Shell::ReturnToHall()
{
    if (!FindHall())
        client_.End("hall window gone at return");
    client_.mainForm().setMinimized(true);
    RestoreHallWindow();
    resets();
}

void Shell::TimerKeepAlive_Timer()
{
    Frame f = MakeFrame(CmdKeepAlive, client_.flow().Seats[0].SeatBit);
    SendCommand(f);
}

} // namespace shell
