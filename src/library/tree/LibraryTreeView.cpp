/*
 * Shows the tree's entries as rows of varying height and finds out which part of a row the pointer
 * means. Pointer queries go through `hitAt()`, which uses the same `LibraryTreeRow::layout()` as
 * painting; controls, tips, menus and double clicks are decided from its answer. Apart from that,
 * a model reset, changed rows, a scroll or a resize leads to one queued report of the ids in view.
 */
#include "library/tree/LibraryTreeView.h"

#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>

#include <cmath>

LibraryTreeModel::LibraryTreeModel(QObject* parent) : LibraryListModel(parent)
{
}

QVariant LibraryTreeModel::data(const QModelIndex& index, int role) const
{
    const LibraryTreeEntry* e = entry(index);
    if (!e)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return e->row.title;
    // The model knows only the body's tip; `tipAt()` tells the parts of a row apart.
    case Qt::ToolTipRole:
    case Qt::StatusTipRole:
        return e->statusTip;
    case idRole:
        return e->id;
    default:
        return {};
    }
}

QStringList LibraryTreeModel::mimeTypes() const
{
    // What the drags offer is decided per row, when a drag begins.
    return {};
}

QMimeData* LibraryTreeModel::dragData(const LibraryTreeEntry& entry) const
{
    return m_makeDragData ? m_makeDragData(entry.id) : nullptr;
}

// The base class is constructed first and receives the new model, so `model()` can be cast back to
// its concrete type here.
LibraryTreeView::LibraryTreeView(Handlers handlers, QWidget* parent)
    : LibraryListView(new LibraryTreeModel, parent), m_handlers(std::move(handlers)),
      m_model(static_cast<LibraryTreeModel*>(model()))
{
    // Row heights depend on depth, subtitle and thumbnail, so the list must ask for each size.
    setUniformItemSizes(false);
    // The list puts its spacing around every item: 1 on each side leaves 2 between neighbours. The
    // margin below is therefore 8 - 1 = 7, which with the first row's own 1 makes the full padding
    // of 8.
    setSpacing(rowSpacing / 2);
    setViewportMargins(0, columnPadding - rowSpacing / 2, 0, columnPadding - rowSpacing / 2);
    viewport()->setAutoFillBackground(true);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (const LibraryTreeEntry* e = m_model->entry(index); e && m_handlers.click)
            m_handlers.click(e->id);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const LibraryTreeEntry* e = m_model->entry(index); e && m_handlers.doubleClick)
            m_handlers.doubleClick(e->id);
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { scheduleRowsInView(); });
    // Rows whose looks changed may have changed height.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        scheduleDelayedItemsLayout();
        viewport()->update();
        scheduleRowsInView();
    });
}

void LibraryTreeView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    scheduleRowsInView();
}

void LibraryTreeView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    scheduleRowsInView();
}

// The flag merges requests: several scroll steps before the event loop runs again give one report.
// Without a handler nothing is queued, which is why `tellRowsInView()` calls it unchecked.
void LibraryTreeView::scheduleRowsInView()
{
    if (!m_handlers.rowsInView || m_rowsInViewPending)
        return;
    m_rowsInViewPending = true;
    QMetaObject::invokeMethod(this, &LibraryTreeView::tellRowsInView, Qt::QueuedConnection);
}

void LibraryTreeView::tellRowsInView()
{
    // Cleared before the early return, or a report dropped while hidden would block all later
    // ones. It also lets a change made by the handler queue a new report.
    m_rowsInViewPending = false;
    if (!isVisible())
        return;
    std::vector<QString> ids;
    const QRect area = viewport()->rect();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QRect item = visualRect(m_model->index(row));
        // Rows partly in view count as well.
        if (item.isValid() && item.intersects(area))
            ids.push_back(m_model->entries()[size_t(row)].id);
    }
    m_handlers.rowsInView(ids);
}

LibraryTreeView::~LibraryTreeView() = default;

QRectF LibraryTreeView::paintedRect(const QModelIndex& index) const
{
    const QRect item = visualRect(index);
    if (item.isEmpty())
        return {};
    return QRectF(columnPadding, item.top(), std::max(0, viewport()->width() - 2 * columnPadding), item.height());
}

void LibraryTreeView::paintRow(QPainter& painter, const QRect& item, const QModelIndex& index) const
{
    if (const LibraryTreeEntry* e = m_model->entry(index))
        e->row.paint(painter, QRectF(item).adjusted(columnPadding, 0, -columnPadding, 0));
}

QSize LibraryTreeView::rowSize(const QModelIndex& index) const
{
    const LibraryTreeEntry* e = m_model->entry(index);
    // Leaves room for the list's spacing of 1 on each side of the item.
    const int width = std::max(0, viewport()->width() - rowSpacing);
    // Rounded up so that a fractional height, say 30.4, gets 31 pixels and the row is not cut.
    return QSize(width, e ? int(std::ceil(e->row.height())) : 0);
}

QRectF LibraryTreeView::rowRect(const QString& id) const
{
    const int row = m_model->rowOf(id);
    return row < 0 ? QRectF() : paintedRect(m_model->index(row));
}

// `point` is in viewport coordinates and is moved into the row's own before the test. An item hit
// in the padding beside the painted row gives an entry with `Part::none`. The entry belongs to the
// model, so use the result before anything can change the rows.
LibraryTreeView::Hit LibraryTreeView::hitAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    const LibraryTreeEntry* e = m_model->entry(index);
    if (!e)
        return {};
    const QRectF rect = paintedRect(index);
    const LibraryTreeRow::Geometry geometry = e->row.layout(rect.width());
    return {e, e->row.partAt(geometry, QPointF(point) - rect.topLeft())};
}

// A control whose callback is empty is still returned as a control, which differs from `nullopt`,
// the answer for the body and the padding.
std::optional<LibraryListView::Control> LibraryTreeView::controlAt(const QPointF& point) const
{
    // The chevron and the "+" are controls of their own: their clicks are
    // not clicks on the row.
    const Hit hit = hitAt(point.toPoint());
    if (!hit.entry)
        return std::nullopt;
    if (hit.part == LibraryTreeRow::Part::chevron)
        return Control{hit.entry->row.onToggle};
    if (hit.part == LibraryTreeRow::Part::accessory)
        return Control{hit.entry->row.accessory ? hit.entry->row.accessory->action : std::function<void()>()};
    return std::nullopt;
}

void LibraryTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(event->position().toPoint());
    if (hit.entry && hit.part != LibraryTreeRow::Part::body) {
        // A quick second click on a control is one more click on it.
        mousePressEvent(event);
        return;
    }
    // The view's own signal, for the row under the pointer: the first
    // click may have rebuilt the rows, which loses the press the base
    // class would match the second against.
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a hit on a row's body comes this far with an entry; empty space goes on to the base
    // class.
    if (hit.entry && index.isValid()) {
        event->accept();
        Q_EMIT doubleClicked(index);
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

// The handler fills the menu first, and one left without actions is deleted here. The result
// belongs to `parent`, or to the caller when that is null.
QMenu* LibraryTreeView::makeContextMenu(const QString& id, QWidget* parent)
{
    if (!m_handlers.contextMenu)
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("libraryTreeMenu"));
    m_handlers.contextMenu(id, *menu);
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

QMenu* LibraryTreeView::menuAt(const QPoint& point)
{
    const Hit hit = hitAt(point);
    // Any part of the row, its controls included, gives the same menu.
    return hit.entry ? makeContextMenu(hit.entry->id, this) : nullptr;
}

QString LibraryTreeView::tipAt(const QPoint& point) const
{
    const Hit hit = hitAt(point);
    if (!hit.entry)
        return {};
    // For `Part::none` the row's own tip is empty, so the padding shows none.
    return hit.part == LibraryTreeRow::Part::body ? hit.entry->statusTip : hit.entry->row.statusTip(hit.part);
}
