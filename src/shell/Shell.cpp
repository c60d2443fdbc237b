/*
 * Wires the client shell together and takes it down again. The constructor registers the timed
 * steps, sends timer and socket events through host_.entry, and builds the form last, when what it
 * is handed is ready. stopEverything, given to the host as a stopper, halts the timers and slots
 * before it closes the link.
 */
#include "shell/Shell.h"

#include "shell/MainForm.h"

namespace shell {

Shell::Shell(Host& host, ShellPeers& peers)
    : Winsock1(host.clock()), TimerBong(host.clock()), TimerKeepAlive(host.clock()),
      TimerReconnect(host.clock()), TimerCount(host.clock()), host_(host), peers_(peers)
{
    registerStep(0, "send", [this] { SendStep(); });
    registerStep(1, "receive", [this] { ReceiveStep(); });
    registerStep(2, "login", [this] { LoginStep(); });
    registerStep(5, "link watch", [this] { LinkWatchStep(); });
    host_.addStopper([this] { stopEverything(); });
    TimerBong.setInterval(50);
    TimerKeepAlive.setInterval(5000);
    TimerReconnect.setInterval(1);
    TimerCount.setInterval(3000);
    TimerBong.TimerEvent = [this] { host_.entry([this] { TimerBong_Timer(); }); };
    TimerKeepAlive.TimerEvent = [this] { host_.entry([this] { TimerKeepAlive_Timer(); }); };
    TimerReconnect.TimerEvent = [this] { host_.entry([this] { TimerReconnect_Timer(); }); };
    TimerCount.TimerEvent = [this] { host_.entry([this] { TimerCount_Timer(); }); };
    // The socket gives up a connection that does not come, as the wait for it does.
    Winsock1.setConnectTimeLimitMs(ConnectWaitLimitMs);
    Winsock1.DataArrival = [this](long) { host_.entry([this] { Winsock1_DataArrival(); }); };
    Winsock1.CloseEvent = [this] { host_.entry([this] { Winsock1_Close(); }); };
    form_ = std::make_unique<MainForm>(host_, *this, peers_);
}

Shell::~Shell()
{
    // The form's hall link goes first, then the socket and timers.
    form_.reset();
    // Both handlers capture this, and Winsock1 is declared before the rings, so it is destroyed
    // after them: an event raised that late would reach dead members.
    Winsock1.DataArrival = nullptr;
    Winsock1.CloseEvent = nullptr;
}

void Shell::stopEverything()
{
    TimerBong.setEnabled(false);
    TimerKeepAlive.setEnabled(false);
    TimerReconnect.setEnabled(false);
    TimerCount.setEnabled(false);
    allOff();
    // Nothing will read the link again, so its unread bytes are not kept for the ring.
    closeLink(LinkBytes::Dropped);
}

} // namespace shell
