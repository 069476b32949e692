/*
 * Turns a left press on a draggable row into a drag: press notes the row, move runs the drag once
 * the pointer has gone far enough, and release reports whether one took place.
 */
#include "library/list/RowDragStart.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

void RowDragStart::press(const QMouseEvent& event)
{
    m_dragged = false;
    m_pressed = QPersistentModelIndex();
    if (event.button() != Qt::LeftButton)
        return;
    const QModelIndex index = m_view.indexAt(event.position().toPoint());
    if (index.isValid() && (index.flags() & Qt::ItemIsDragEnabled)) {
        m_pressed = index;
        m_pressPoint = event.position().toPoint();
    }
}

bool RowDragStart::move(const QMouseEvent& event)
{
    if (!m_pressed.isValid() || !(event.buttons() & Qt::LeftButton)
        || (event.position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return false;
    const QModelIndex index = m_pressed;
    // Cleared first, so one press tries a drag at most once, even when the row has no data to
    // carry.
    m_pressed = QPersistentModelIndex();
    QAbstractItemModel* model = m_view.model();
    QMimeData* data = model->mimeData({index});
    if (!data)
        return false;
    auto* drag = new QDrag(&m_view);
    drag->setMimeData(data);
    // A row scrolled partly out is grabbed only where visible: with its top at -12, a press at y 8
    // gives hot spot 8, not 20.
    const QRect row = m_view.visualRect(index) & m_view.viewport()->rect();
    if (!row.isEmpty()) {
        drag->setPixmap(m_view.viewport()->grab(row));
        drag->setHotSpot(m_pressPoint - row.topLeft());
    }
    m_dragged = true;
    // Runs until the drop or the cancel; the view may have changed meanwhile.
    drag->exec(model->supportedDragActions(), Qt::CopyAction);
    return true;
}

bool RowDragStart::release()
{
    m_pressed = QPersistentModelIndex();
    return std::exchange(m_dragged, false);
}
