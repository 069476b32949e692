#include "library/tree/LibraryTreeView.h"

#include "ui/controls/RegionStatusTip.h"
#include "ui/theme/Theme.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

LibraryTreeModel::LibraryTreeModel(QObject* parent) : QAbstractListModel(parent)
{
}

void LibraryTreeModel::setEntries(std::vector<LibraryTreeEntry> entries)
{
    // The same rows with new looks change in place, so that a click that
    // changes a row's look keeps the press a double click completes.
    const bool sameRows =
        entries.size() == m_entries.size()
        && std::equal(entries.begin(), entries.end(), m_entries.begin(),
                      [](const LibraryTreeEntry& a, const LibraryTreeEntry& b) { return a.id == b.id; });
    if (sameRows && !entries.empty()) {
        m_entries = std::move(entries);
        Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1));
        return;
    }
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

const LibraryTreeEntry* LibraryTreeModel::entry(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.row() >= int(m_entries.size()))
        return nullptr;
    return &m_entries[size_t(index.row())];
}

int LibraryTreeModel::rowOf(const QString& id) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id)
            return int(i);
    }
    return -1;
}

int LibraryTreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant LibraryTreeModel::data(const QModelIndex& index, int role) const
{
    const LibraryTreeEntry* e = entry(index);
    if (!e)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return e->row.title;
    case Qt::ToolTipRole:
    case Qt::StatusTipRole:
        return e->statusTip;
    case idRole:
        return e->id;
    default:
        return {};
    }
}

Qt::ItemFlags LibraryTreeModel::flags(const QModelIndex& index) const
{
    const LibraryTreeEntry* e = entry(index);
    if (!e)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (e->isDraggable)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList LibraryTreeModel::mimeTypes() const
{
    // What the drags offer is decided per row, when a drag begins.
    return {};
}

QMimeData* LibraryTreeModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || !m_makeDragData)
        return nullptr;
    const LibraryTreeEntry* e = entry(indexes.front());
    if (!e || !e->isDraggable)
        return nullptr;
    return m_makeDragData(e->id);
}

class LibraryTreeView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(LibraryTreeView& view) : QStyledItemDelegate(&view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (const LibraryTreeEntry* e = m_view.m_model->entry(index))
            e->row.paint(*painter, QRectF(option.rect).adjusted(columnPadding, 0, -columnPadding, 0));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const LibraryTreeEntry* e = m_view.m_model->entry(index);
        const int width = std::max(0, m_view.viewport()->width() - rowSpacing);
        return QSize(width, e ? int(std::ceil(e->row.height())) : 0);
    }

private:
    LibraryTreeView& m_view;
};

LibraryTreeView::LibraryTreeView(Handlers handlers, QWidget* parent)
    : QListView(parent), m_handlers(std::move(handlers)), m_model(new LibraryTreeModel(this)),
      m_tip(std::make_unique<RegionStatusTip>(viewport()))
{
    setModel(m_model);
    setItemDelegate(new Delegate(*this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setSpacing(rowSpacing / 2);
    setViewportMargins(0, columnPadding - rowSpacing / 2, 0, columnPadding - rowSpacing / 2);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QMTheme::Palette::panelBackground());
    setPalette(colours);
    viewport()->setAutoFillBackground(true);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (const LibraryTreeEntry* e = m_model->entry(index); e && m_handlers.click)
            m_handlers.click(e->id);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const LibraryTreeEntry* e = m_model->entry(index); e && m_handlers.doubleClick)
            m_handlers.doubleClick(e->id);
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_tip->setText(QString());
        scheduleRowsInView();
    });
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

void LibraryTreeView::scheduleRowsInView()
{
    if (!m_handlers.rowsInView || m_rowsInViewPending)
        return;
    m_rowsInViewPending = true;
    QMetaObject::invokeMethod(this, &LibraryTreeView::tellRowsInView, Qt::QueuedConnection);
}

void LibraryTreeView::tellRowsInView()
{
    m_rowsInViewPending = false;
    if (!isVisible())
        return;
    std::vector<QString> ids;
    const QRect area = viewport()->rect();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QRect item = visualRect(m_model->index(row));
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

QRectF LibraryTreeView::rowRect(const QString& id) const
{
    const int row = m_model->rowOf(id);
    return row < 0 ? QRectF() : paintedRect(m_model->index(row));
}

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

void LibraryTreeView::mousePressEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.entry) {
        // The chevron and the "+" are controls of their own: their clicks
        // are not clicks on the row.
        if (hit.part == LibraryTreeRow::Part::chevron) {
            event->accept();
            if (hit.entry->row.onToggle) {
                const std::function<void()> toggle = hit.entry->row.onToggle;
                toggle();
            }
            return;
        }
        if (hit.part == LibraryTreeRow::Part::accessory) {
            event->accept();
            if (hit.entry->row.accessory && hit.entry->row.accessory->action) {
                const std::function<void()> action = hit.entry->row.accessory->action;
                action();
            }
            return;
        }
    }
    m_dragStart.press(*event);
    QListView::mousePressEvent(event);
}

void LibraryTreeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragStart.move(*event))
        QListView::mouseMoveEvent(event);
}

void LibraryTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragStart.release()) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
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
    if (hit.entry && index.isValid()) {
        event->accept();
        Q_EMIT doubleClicked(index);
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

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

void LibraryTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    const Hit hit = hitAt(event->pos());
    if (!hit.entry)
        return;
    QMenu* menu = makeContextMenu(hit.entry->id, this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool LibraryTreeView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove: {
        const QPoint point = event->type() == QEvent::MouseMove
                               ? static_cast<QMouseEvent*>(event)->position().toPoint()
                               : static_cast<QHoverEvent*>(event)->position().toPoint();
        const Hit hit = hitAt(point);
        QString tip;
        if (hit.entry) {
            tip = hit.part == LibraryTreeRow::Part::body ? hit.entry->statusTip : hit.entry->row.statusTip(hit.part);
        }
        m_tip->setText(tip);
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        m_tip->setText(QString());
        break;
    case QEvent::ToolTip:
        // The region tip sets the tooltip itself.
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}
