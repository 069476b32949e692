#pragma once

// The menu that a right-click on a library list opens: the request is sent
// to the view's viewport as the window system sends it, and the menu the
// view shows for it is returned (closed and deleted by the caller's
// `close()`); none when it shows none.

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>

namespace librarytest {

inline QMenu* menuRequestedAt(QAbstractItemView& view, const QPoint& point)
{
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(view.viewport(), &request);
    for (QMenu* menu : view.findChildren<QMenu*>()) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

} // namespace librarytest
