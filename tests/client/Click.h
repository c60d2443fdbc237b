#pragma once
// A mouse click on a widget as the user makes it: press, then release.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport {

inline void Click(QWidget* w, Qt::MouseButton b = Qt::LeftButton, QPointF at = {3, 3})
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), b, b, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

} // namespace testsupport
