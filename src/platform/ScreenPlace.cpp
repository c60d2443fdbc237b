/*
 * Moves a window back into view when the monitors change. KeepOnScreens ties the screen signals to
 * a deferred placeOnScreens, which gathers the screen rectangles, asks PlaceOnScreens for a corner
 * and, only if that differs from the present one, moves the form and raises Moved. The choice
 * itself depends on nothing but the rectangles passed in.
 */
#include "ScreenPlace.h"

#include "Form.h"
#include "FormWidget.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace platform {

QPoint PlaceOnScreens(const QRect& window, const QList<QRect>& screens, const QRect& primary)
{
    const QRect here(window.topLeft(), window.size());
    for (const QRect& s : screens)
        if (s.contains(here))
            return window.topLeft();
    if (screens.isEmpty())
        return window.topLeft();
    // With one 1920x1080 screen at (0,0), a 1000x700 window at (1500,100) would reach x 2500, so
    // it goes to (0,0).
    const QRect there(primary.topLeft(), window.size());
    if (primary.contains(there))
        return primary.topLeft();
    for (const QRect& s : screens)
        if (s.contains(QRect(s.topLeft(), window.size())))
            return s.topLeft();
    // Too big for every screen: the corner stays the same on later calls, so Moved is not raised
    // again.
    return primary.topLeft();
}

void Form::KeepOnScreens()
{
    if (keepsOnScreens_)
        return;
    keepsOnScreens_ = true;
    // Looked at once the screens have settled: a removed screen may still
    // be listed while its signal runs.
    auto look = [this] { QTimer::singleShot(0, window_, [this] { placeOnScreens(); }); };
    // window_ is the context object, so the connection ends with the window.
    auto watch = [this, look](QScreen* s) { QObject::connect(s, &QScreen::geometryChanged, window_, look); };
    for (QScreen* s : QGuiApplication::screens())
        watch(s);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, window_, [watch, look](QScreen* s) {
        watch(s);
        look();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, window_, look);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, window_, look);
}

void Form::placeOnScreens()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens << s->geometry();
    const QRect now = pixelRect();
    const QPoint to = PlaceOnScreens(now, screens, primary->geometry());
    if (to == now.topLeft())
        return;
    setPositionFromPixels(to);
    applyGeometry();
    if (Moved) {
        auto h = Moved;
        RunEvent(eventGate(), "Form.Moved", h);
    }
}

} // namespace platform
