#pragma once
// Real mouse events on real widgets: clicks and double clicks on list rows.

#include "platform/ListBox.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

namespace chattest {

inline void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, {});
    QApplication::sendEvent(w, &e);
}

inline void click(QWidget* w, QPoint at)
{
    mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

inline void doubleClick(QWidget* w, QPoint at)
{
    click(w, at);
    mouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

inline QListWidget* viewOf(platform::ListBox& list)
{
    return static_cast<QListWidget*>(list.widget());
}

// The centre of a row, or a point below the last row for row -1.
inline QPoint rowPoint(platform::ListBox& list, int row)
{
    QListWidget* v = viewOf(list);
    if (row < 0) {
        const QRect last = v->visualItemRect(v->item(v->count() - 1));
        return QPoint(last.center().x(), last.bottom() + 20);
    }
    return v->visualItemRect(v->item(row)).center();
}

inline void clickRow(platform::ListBox& list, int row)
{
    click(viewOf(list)->viewport(), rowPoint(list, row));
}

inline void doubleClickRow(platform::ListBox& list, int row)
{
    doubleClick(viewOf(list)->viewport(), rowPoint(list, row));
}

} // namespace chattest
