#include "app/Client.h"
#include "platform/Clock.h"
#include "platform/SoundDeviceQt.h"
#include "shell/Shell.h"
#include "sound/Sound.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    platform::RealClock clock;

    // The launch line is the program's arguments joined as the hall wrote them.
    QStringList args = qapp.arguments();
    args.removeFirst();
    const QString line = args.join(' ');

    QLockFile lock(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                       .filePath("tableclient.lock"));
    app::ClientOptions opt;
    if (QScreen* screen = qapp.primaryScreen()) {
        opt.screenWidthPx = screen->size().width();
        opt.screenHeightPx = screen->size().height();
    }
    // The platform's web site is a setting.
    if (const QByteArray site = qgetenv("TC_PLATFORM_WEBSITE"); !site.isEmpty())
        opt.platformWebSite = QString::fromUtf8(site);
    opt.anotherInstanceRunning = [&lock] { return !lock.tryLock(0); };
    opt.messageBox = [](const QString& text, const QString& title) {
        QMessageBox::warning(nullptr, title, text);
    };
    int exitCode = 0;
    opt.onEnd = [&exitCode](const std::string&) {
        exitCode = 0;
        QCoreApplication::exit(exitCode);
    };
    app::Client client(clock, opt);
    client.sound().MakeDevice = [] { return std::make_unique<platform::QtSoundDevice>(); };
    if (!client.shell().FormLoad(line.toStdString()))
        return exitCode;
    return qapp.exec();
}
