#pragma once
// The client shell and server link: start-up, the connection with its rings
// and the 50 ms tick, SOCKS5, the hall link, reconnect and leaving.

#include "platform/Clock.h"
#include "platform/Generation.h"
#include "platform/Socket.h"
#include "platform/WindowMessages.h"
#include "protocol/CommandLine.h"
#include "shell/Host.h"
#include "shell/Peers.h"
#include "shell/Ticker.h"
#include "protocol/Frame.h"
#include "protocol/Rings.h"
#include "protocol/Socks5.h"
#include "protocol/TimedSlots.h"

#include <QLoggingCategory>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcLink)

namespace shell {

class MainForm;

// What the bytes on the link are: the game's frames, or while a SOCKS5
// handshake runs, the proxy's replies.
enum class DataMode : int16_t {
    GameFrames = -1,
    ProxyReplies = 0,
};

// What a closed link's unread bytes become.
enum class LinkBytes {
    KeptForTheHand,   // the hand goes on: they reach the ring as it makes room
    Dropped,          // the session or the connection ends with the link
};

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
// A proxy that leaves a handshake request unanswered this long has stalled,
// unless it has shown itself slower than that (see Shell::proxyPatienceMs).
// The reconnect driver looks at its 3 s ticks only: a reply still awaited
// after most of an interval would otherwise be waited for into the next one.
constexpr int ProxyReplyWaitMs = 2500;

class Shell : public protocol::TimedSlots {
public:
    Shell(Host& host, ShellPeers& peers);
    ~Shell();

    Host& host() { return host_; }
    MainForm& form() { return *form_; }
    const MainForm& form() const { return *form_; }

    // The two ticker lines: the shell owns their text, the table shows it.
    Ticker Sysmsg;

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
    DataMode GameDataMode = DataMode::GameFrames;
    int32_t IdlePasses = 0;
    int16_t LoggedIn = 0;
    int16_t LoginInProgress = 0;
    int16_t ReconnectAccepted = 0;
    protocol::Socks5Handshake proxy;

    // A dialect notice is queued: the chat frame goes out as it was built.
    int16_t DialectChanged = 0;

    // A timed slot's step, registered by the subsystem that owns it. A step
    // that throws is logged with its slot and the tick goes on.
    void registerStep(int slot, const char* name, std::function<void()> step);

    // Named operations on the connection state for the login and
    // reconnect answers and the dispatcher.
    void storeSessionBytes(const protocol::Frame& f);
    void onLoginAnswered();   // any answer: keep-alive on, no login in progress
    void onLoginAccepted();
    void onReconnectGranted();
    void clearRings()
    {
        RecvRing.clear();
        SendRing.clear();
    }

    // Stamps the session bytes and queues a frame in the send ring; false
    // when 127 frames already wait.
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

    // Every close of the link: the game bytes it still holds are kept for
    // the ring or dropped with it.
    void closeLink(LinkBytes bytes);

    // Waits in progress (no second reconnect attempt starts meanwhile).
    bool loginWaiting() const { return loginWaiting_; }
    bool proxyWaiting() const { return proxyWaiting_; }

private:
    bool startupSteps(const std::string& commandLine);
    void connectDirect();
    void fillRecvRing();
    // Waits for the socket to connect; false on error, close or time limit.
    bool waitConnected();
    void proxyFailed(const std::string& message);
    // The resets of every way back to the hall.
    void resets();
    void WriteDialectCodeNow();

    struct Step {
        const char* name = "";
        std::function<void()> run;
    };
    std::array<Step, 10> steps_{};
    Host& host_;
    ShellPeers& peers_;
    std::unique_ptr<MainForm> form_;
    bool inTick_ = false;
    void countLateness();
    void dispatchStallFramesBeforeACountdown();
    // Frames that came while a late tick stood still and are not dispatched
    // yet: the countdowns' lost time waits for them.
    int stallFrames_ = 0;
    // The countdowns (slots 6 and 7) run only while logged in.
    bool slotMayRun(int slot) const { return (slot != 6 && slot != 7) || LoggedIn == -1; }
    // The login or reconnect frame has left on the link that is open: the
    // send ring's frames may follow it.
    bool loginLeft_ = false;
    bool loginWaiting_ = false;
    bool proxyWaiting_ = false;
    // The running proxy attempt: when its connect began and when its last
    // request went; a handshake whose proxy still answers is let run.
    int64_t proxyBeganAt_ = 0;
    int64_t proxyAskedAt_ = 0;
    // What the proxy has shown of itself: its slowest reply, and the wait
    // widened after each handshake given up as stalled.
    int64_t proxySlowestReplyMs_ = 0;
    int proxyWidenedMs_ = ProxyReplyWaitMs;
    bool proxyHandshaking() const;
    int proxyPatienceMs() const;
    bool proxyAnswering() const;
    void proxyAnswered();   // a reply to the last request came
    void proxyGivenUp();    // the reconnect starts afresh over a running handshake
    // A failure's box; false when the session it came in is gone meanwhile
    // or the program ended, and nothing more of the failure may run.
    bool failureBox(const platform::GenerationToken& session, const QString& text);
    platform::Generation session_;   // bumped at every reset and new connection
};

} // namespace shell
