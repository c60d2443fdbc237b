#pragma once
// The client shell and server link: start-up, the connection with its rings
// and the 50 ms tick, SOCKS5, the hall link, reconnect and leaving.

#include "platform/Clock.h"
#include "platform/Socket.h"
#include "platform/WindowMessages.h"
#include "protocol/CommandLine.h"
#include "protocol/Frame.h"
#include "protocol/Rings.h"
#include "protocol/Socks5.h"
#include "protocol/TimedSlots.h"

#include <QString>

#include <cstdint>

namespace app { class Client; }

namespace shell {

// The hall's window messages.
enum : uint32_t {
    HallMsgConnect = 22,
    HallMsgSession = 771,
    HallMsgLeave = 1024,
    HallMsgInHand = 1125,
    HallMsgLoggingIn = 1126,
    HallMsgHandDealt = 1127,
};

// Longest wait for a TCP connection (direct login or proxy) before the
// attempt counts as a lost link.
constexpr int ConnectWaitLimitMs = 15000;
constexpr int IdlePassLimit = 5000;
constexpr int ReconnectAttemptLimit = 21;

class Shell : public protocol::TimedSlots {
public:
    explicit Shell(app::Client& client);
    ~Shell();

    // ---- start-up ----
    // MainForm.Form.Load: false when the start-up ended the program.
    bool FormLoad(const std::string& commandLine);

    protocol::LaunchSettings launch;
    QString HallWindowTitle;
    int16_t SpectatorMode = 0;

    // ---- connection ----
    platform::Socket Winsock1;
    platform::Timer TimerBong;
    platform::Timer TimerKeepAlive;
    protocol::Frame LoginPacket;
    uint8_t SessionBytes[2] = {0, 0};
    protocol::FrameRing RecvRing, SendRing;
    protocol::Frame RecvFrame;
    int16_t GameDataMode = -1;
    int32_t IdlePasses = 0;
    int16_t LoggedIn = 0;
    int16_t LoginInProgress = 0;
    int16_t ReconnectAccepted = 0;
    protocol::Socks5Handshake proxy;

    // Chat state that SendCommand packs (the chat issue owns the rest).
    QString ChatOutText;
    int16_t ChatAllowed = -1;
    int16_t TalkBlinkCount = 0;
    void ChatBlinkStep() {}

    // Queues a frame in the send ring; false when 127 frames already wait.
    bool SendCommand(protocol::Frame& frame);
    void Winsock1_DataArrival();
    void Winsock1_Close();

    // ---- tick ----
    void TimerBong_Timer();
    void TimerKeepAlive_Timer();
    void SendStep();
    void ReceiveStep();
    void LoginStep();
    void LinkWatchStep();
    void BubbleExpiryStep();
    void ReturnToHall();   // the tick's order: hall looked up first

    // ---- hall link ----
    void RestoreHallWindow();
    void MinimizeHallWindow();
    void PostToHall(uint32_t msg);
    platform::WindowHandle FindHall() const;
    // The hall's messages; false for a message that is not the hall's.
    bool MainWindowProc(uint32_t msg);
    void ConnectAgain();   // 22

    // ---- SOCKS5 ----
    void ConnectProxy();
    void HandleProxyReply(const uint8_t* data, size_t n);

    // ---- reconnect (frmReconnect) ----
    bool frmReconnectLoaded = false;
    int16_t ReconnectAttempts = 0;
    int16_t ReconnectCountdown = 0;
    QString lbTime;
    platform::Timer TimerReconnect;
    platform::Timer TimerCount;
    void frmReconnect_Load();
    void frmReconnect_Unload();
    void TimerReconnect_Timer();
    void TimerCount_Timer();
    void StartReconnect(protocol::Frame& packet);

    // ---- leaving ----
    void SendLeaveTable();
    void ResetSession();
    void frmExit_OK();
    void frmExit_Cancel();
    void frmOtherExit_OK();
    void frmOtherExit_Cancel();

    // Everything off for the end of the program.
    void stopEverything();

    // Waits in progress (no second reconnect attempt starts meanwhile).
    bool loginWaiting() const { return loginWaiting_; }
    bool proxyWaiting() const { return proxyWaiting_; }

private:
    bool startupSteps(const std::string& commandLine);
    void connectDirect();
    // Waits for the socket to connect; false on error, close or time limit.
    bool waitConnected();
    void proxyFailed(const std::string& message);
    // The resets of every way back to the hall.
    void resets();
    void WriteDialectCodeNow();

    app::Client& client_;
    bool inTick_ = false;
    bool loginWaiting_ = false;
    bool proxyWaiting_ = false;
    uint32_t sessionSerial_ = 0;   // moves at every reset and new connection
};

} // namespace shell
