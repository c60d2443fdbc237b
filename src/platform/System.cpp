#include "System.h"

#include "Units.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace platform {

System::System(QStringList arguments) : args_(std::move(arguments)) {}

QSize System::screenPixels() const
{
    if (screenOverride_)
        return *screenOverride_;
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->size();
    return QSize(1024, 768);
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
