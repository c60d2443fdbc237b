// The table client: started by the hall with its launch line. The exit
// status tells the hall how the table ended (see shell::EndCode and the
// docs/running.md).
#include "app/Client.h"
#include "platform/EventGuard.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"
#include "platform/sound/SoundDevicePulse.h"
#include "platform/desktop/DesktopScale.h"
#include "platform/desktop/QtPlatform.h"
#include "platform/core/StartupTrace.h"
#include "platform/System.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "table/Layout.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    platform::TraceMark("main");
    const int startupFailed = static_cast<int>(shell::EndCode::StartupFailed);
    platform::QtPlatformForQt display("tableclient", startupFailed);
    if (!display.missing().empty()) {
        std::fprintf(stderr, "tableclient: %s\n", display.missing().c_str());
        return startupFailed;
    }
    // The screen the start-up measures is the one after this factor.
    platform::DesktopScaleForQt scale(table::SmallTableWidthPx, table::SmallTableHeightPx);
    const std::vector<std::string> arguments(argv, argv + argc);
    std::optional<QApplication> qapp(std::in_place, argc, argv);
    // Of a list of platforms Qt took X: the program starts again on X, fitted.
    if (scale.tookXFromList(QGuiApplication::platformName().toStdString())) {
        qapp.reset();
        display.restoreEnvironment();   // what Qt said of the list, said
        scale.restartOnX(arguments);
        qapp.emplace(argc, argv);
    }
    scale.restoreEnvironment();
    display.restoreEnvironment();
    platform::TraceMark("application");
    // What Qt made of it: the measured screen, its pixel factor, the text's dpi.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QString mark = QStringLiteral("screen %1x%2 at %3, text %4 dpi, on %5")
                                 .arg(s->size().width())
                                 .arg(s->size().height())
                                 .arg(s->devicePixelRatio())
                                 .arg(s->logicalDotsPerInch())
                                 .arg(QGuiApplication::platformName());
        platform::TraceMark(mark.toUtf8().constData());
    }
    platform::RealClock clock;

    QStringList args = qapp->arguments();
    args.removeFirst();
    const platform::System system(args);

    // One running copy per user.
    platform::SingleInstance instance(QStringLiteral("tableclient"));
    app::ClientOptions opt;
    const QRect screen = system.screenRect();
    opt.screenLeftPx = screen.left();
    opt.screenTopPx = screen.top();
    opt.screenWidthPx = screen.width();
    opt.screenHeightPx = screen.height();
    // The platform's web site is a setting.
    if (const QByteArray site = qgetenv("TC_PLATFORM_WEBSITE"); !site.isEmpty())
        opt.platformWebSite = QString::fromUtf8(site);
    opt.anotherInstanceRunning = [&instance] { return instance.alreadyRunning(); };
    platform::QtMessageBoxes boxes(clock);
    opt.messageBoxes = &boxes;
    int exitCode = 0;
    opt.onEnd = [&exitCode](shell::EndCode code, const std::string&) {
        exitCode = static_cast<int>(code);
        QCoreApplication::exit(exitCode);
    };
    // A handler that failed half-way (already logged) ends the program as a
    // failure rather than aborting it.
    platform::SetEventFailureHook([](const char*, const std::string&) {
        QCoreApplication::exit(static_cast<int>(shell::EndCode::Failure));
    });
    app::Client client(clock, opt);
    platform::TraceMark("client built");
    client.sound().MakeDevice = [] { return std::make_unique<platform::PulseSoundDevice>(); };
    if (!client.shell().FormLoad(system.CommandLine().toStdString()))
        return exitCode;
    platform::TraceMark("start-up done");
    client.mainForm().view.form.KeepOnScreens();
    return QApplication::exec();
}
