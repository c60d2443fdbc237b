/*
 * Answers questions about the window system and the screen, asking Qt afresh on each call. Two
 * values come before Qt's answer: a process-wide flag that a minimise was ignored, and an
 * overridden screen size. The twip sizes derive from screenRect, so an override reaches them too.
 */
#include "System.h"

#include "Units.h"
#include "desktop/QtPlatform.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QScreen>

namespace platform {

namespace {
bool minimiseIgnored = false;
}

void NoteMinimiseIgnored()
{
    minimiseIgnored = true;
}

bool WindowSystemMinimises()
{
    if (minimiseIgnored)
        return false;
    const QString name = QGuiApplication::platformName();
    if (name == QLatin1String("xcb")) {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 && XWindowManagerMinimises(x11->connection());
    }
    // Any other platform, such as Windows or macOS, is taken to minimise.
    return !name.startsWith(QLatin1String("wayland"));
}

System::System(QStringList arguments) : args_(std::move(arguments)) {}

QSize System::screenPixels() const
{
    return screenRect().size();
}

QRect System::screenRect() const
{
    // An override sits at the origin; with neither override nor primary screen, 1024 x 768 stands
    // in, which is 15360 x 11520 twips.
    if (screenOverride_)
        return QRect(QPoint(0, 0), *screenOverride_);
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry();
    return QRect(0, 0, 1024, 768);
}

double System::ScreenWidth() const
{
    return screenPixels().width() * TwipsPerPixel;
}

double System::ScreenHeight() const
{
    return screenPixels().height() * TwipsPerPixel;
}

QString System::CommandLine() const
{
    return args_.join(QLatin1Char(' ')).trimmed();
}

QPoint System::CursorPos() const
{
    return QCursor::pos();
}

} // namespace platform
