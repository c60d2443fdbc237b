// MainForm.Form.Load: the whole start-up, step by step, under one catch-all.
#include "shell/Shell.h"

#include "platform/core/StartupTrace.h"
#include "protocol/LoginFrame.h"
#include "shell/MainForm.h"

#include <stdexcept>

namespace shell {

using namespace protocol;

namespace {

struct StartupFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* const NotFromHall = "本游戏需从游戏大厅中启动！";

// A line whose server (or, for SOCKS5, proxy) port is 0 or missing names
// nothing any connection could reach: the hall never writes one.
bool NamesNoReachablePort(const LaunchSettings& s)
{
    return s.ServerPort <= 0 || (s.ProxyType == 5 && s.ProxyPort <= 0);
}

} // namespace

bool Shell::FormLoad(const std::string& commandLine)
{
    try {
        try {
            return startupSteps(commandLine);
        } catch (const ProgramEnded&) {
            throw;
        } catch (const std::exception& e) {
            // The hall gets the screen back when it can be found; either way
            // the program ends as a failed start-up.
            if (FindHall())
                RestoreHallWindow();
            host_.End(shell::EndCode::StartupFailed, std::string("start-up failed: ") + e.what());
        }
    } catch (const ProgramEnded&) {
        return false;
    }
}

bool Shell::startupSteps(const std::string& commandLine)
{
    MainForm& form = this->form();
    const HostOptions& opt = host_.options();

    // Single instance.
    if (opt.anotherInstanceRunning && opt.anotherInstanceRunning()) {
        host_.MsgBox(QString::fromUtf8("Torvane已经运行！"), QString::fromUtf8("警告"));
        host_.End(shell::EndCode::StartupFailed, "another instance runs");
    }
    form.view.ChromeNormal = -1;
    // Geometry, each dimension by itself, in whole pixels: a screen
    // larger than the table gets the framed size, else the screen's own.
    // The window lies at the screen's top-left corner, which on a desktop
    // of several monitors need not be the desktop's.
    const double screenH = opt.screenHeightPx * 15.0, screenW = opt.screenWidthPx * 15.0;
    auto fit = [&form](double screen, double origin, long tablePx, double framed, double border, double inset,
                       double& size, double& pos, double& picSize, double& picPos) {
        pos = origin;
        if (static_cast<long>(std::llround(screen)) / 15 > tablePx) {
            size = framed;
            form.DrawWindowFrame();
            picSize = size - border;
            picPos = inset;
        } else {
            size = screen;
            picSize = size;
            picPos = 0;
        }
    };
    fit(screenH, opt.screenTopPx * 15.0, 768, 11940, 420, 300, form.Height, form.Top, form.Pic1.Height, form.Pic1.Top);
    fit(screenW, opt.screenLeftPx * 15.0, 1024, 15600, 240, 120, form.Width, form.Left, form.Pic1.Width,
        form.Pic1.Left);
    // Scale.
    if (screenH / 15.0 >= 768 && screenW / 15.0 >= 1024) {
        form.ScaleX = form.ScaleY = 1.0f;
    } else {
        form.ScaleY = 600.0f / 768.0f;
        form.ScaleX = 800.0f / 1024.0f;
        form.Pic1SmallBackground = true;
        form.SysmsgFontSize = 8;
    }
    // State cleared.
    peers_.startupStateCleared();
    allOff();
    LinkTicks() = 0;
    LoginInProgress = 0;
    peers_.startupSound();
    // Further state, pictures and the first layout pass.
    IdlePasses = 0;
    peers_.startupPictures();
    // The command line.
    const CommandLineResult cl = ParseCommandLine(commandLine);
    if (cl.status == CommandLineResult::Empty) {
        host_.MsgBox(QString::fromUtf8(NotFromHall), QString::fromUtf8("警告"));
        host_.End(shell::EndCode::StartupFailed, "empty command line");
    }
    launch = cl.settings;
    // The hall is known from here on, also for a failure's restore.
    HallWindowTitle = launch.CaptionsFromHall ? QString::fromStdString(launch.HallWindowTitle)
                                              : QString::fromUtf8("Quillon山庄");
    if (cl.status == CommandLineResult::Failure)
        throw StartupFailure(cl.error);
    // Only the empty line has a box; this one fails like any other fault.
    if (NamesNoReachablePort(launch))
        throw StartupFailure("launch line names no port to connect to");
    SpectatorMode = launch.SpectatorMode ? -1 : 0;
    if (launch.LocationGiven) {
        if (form.ScaleX < 1)
            form.LocationFontSize = 10;
        const QString loc = QString::fromStdString(launch.LocationText);
        if (loc.size() > 10)
            form.LocationFontSize -= 2;
        form.LocationCaption = loc;
    }
    form.applyDesign();
    peers_.startupDesign();
    // Status.
    Sysmsg[1].show(QString::fromUtf8("正在连接服务器..."));
    TimerBong.setEnabled(false);
    GameDataMode = DataMode::GameFrames;
    // The login frame.
    std::string why;
    auto packet = BuildLoginPacket(launch.AccountId, launch.LoginKey, &why);
    if (!packet)
        throw StartupFailure(why);
    LoginPacket = *packet;
    launch.LoginKey.clear();
    // Connect.
    if (launch.ProxyType == 0) {
        Winsock1.RemoteHost = QString::fromStdString(launch.ServerHost);
        Winsock1.RemotePort = static_cast<uint16_t>(launch.ServerPort);
        Winsock1.Connect();
        platform::TraceMark("connecting");
        TimerBong.setEnabled(true);
        start(2);
    } else if (launch.ProxyType == 5) {
        ConnectPending() = false;
        ConnectProxy();
    }
    // Shown, minimised.
    form.Show();
    // Captions.
    if (launch.CaptionsFromHall) {
        form.setCaption(QString::fromStdString(launch.TableWindowTitle));
        peers_.startupCaptionsFromHall();
    }
    // The second layout pass; no seat yet.
    peers_.startupCardArea();
    ReconnectAccepted = 0;
    // Answer the hall from now on, and hand it the screen.
    form.InstallWindowProc();
    RestoreHallWindow();
    return true;
}

} // namespace shell
