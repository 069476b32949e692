#pragma once

// Starts a drag from the row under a press, for the library's lists, which
// keep no selection: the item view's own drag start carries only selected
// rows, so it never starts one there. A left press on a row whose flags
// allow dragging arms it; a move of the platform's start distance with the
// button held drags that row, carrying what the model gives for it and
// showing the row as drawn under the pointer. The release that follows a
// drag is no click.

#include <QPersistentModelIndex>
#include <QPoint>

class QAbstractItemView;
class QMouseEvent;

class RowDragStart {
public:
    explicit RowDragStart(QAbstractItemView& view) : m_view(view) {}

    // A press the view takes as a press on a row (not on a control of it).
    void press(const QMouseEvent& event);
    // Every move; true when it ran a drag, which the view then leaves alone.
    bool move(const QMouseEvent& event);
    // Every release; true when it ends a press that became a drag, which
    // the view then takes as no click.
    bool release();

private:
    QAbstractItemView& m_view;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPoint;
    bool m_dragged = false;
};
