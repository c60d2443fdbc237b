#include "shell/Shell.h"

#include "app/Client.h"

namespace shell {

Shell::Shell(app::Client& client)
    : Winsock1(client.clock()), TimerBong(client.clock()), TimerKeepAlive(client.clock()),
      TimerReconnect(client.clock()), TimerCount(client.clock()), client_(client)
{
    TimerBong.setInterval(50);
    TimerKeepAlive.setInterval(5000);
    TimerReconnect.setInterval(1);
    TimerCount.setInterval(3000);
    TimerBong.TimerEvent = [this] { client_.entry([this] { TimerBong_Timer(); }); };
    TimerKeepAlive.TimerEvent = [this] { client_.entry([this] { TimerKeepAlive_Timer(); }); };
    TimerReconnect.TimerEvent = [this] { client_.entry([this] { TimerReconnect_Timer(); }); };
    TimerCount.TimerEvent = [this] { client_.entry([this] { TimerCount_Timer(); }); };
    Winsock1.DataArrival = [this](long) { client_.entry([this] { Winsock1_DataArrival(); }); };
    Winsock1.CloseEvent = [this] { client_.entry([this] { Winsock1_Close(); }); };
}

Shell::~Shell()
{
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
    Winsock1.Close();
}

} // namespace shell
