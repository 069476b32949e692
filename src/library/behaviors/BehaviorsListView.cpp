#include "library/behaviors/BehaviorsListView.h"

#include "library/behaviors/BehaviorRow.h"
#include "ui/controls/RegionStatusTip.h"
#include "ui/drag/LibraryDrags.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

using namespace QMTheme;

BehaviorsListModel::BehaviorsListModel(QObject* parent) : QAbstractListModel(parent)
{
}

void BehaviorsListModel::setEntries(std::vector<BehaviorsListEntry> entries)
{
    // The same rows with new looks change in place, so that a click that
    // highlights a row keeps the press a double click completes.
    const auto key = [](const BehaviorsListEntry& e) {
        return e.behavior ? e.behavior->id : QStringLiteral("#") + rawValue(e.category);
    };
    const bool sameRows = entries.size() == m_entries.size()
                       && std::equal(entries.begin(), entries.end(), m_entries.begin(),
                                     [&](const BehaviorsListEntry& a, const BehaviorsListEntry& b) {
                                         return key(a) == key(b) && a.count == b.count;
                                     });
    if (sameRows && !entries.empty()) {
        m_entries = std::move(entries);
        Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1));
        return;
    }
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

const BehaviorsListEntry* BehaviorsListModel::entry(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.row() >= int(m_entries.size()))
        return nullptr;
    return &m_entries[size_t(index.row())];
}

int BehaviorsListModel::rowOf(const QString& behaviorID) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].behavior && m_entries[i].behavior->id == behaviorID)
            return int(i);
    }
    return -1;
}

int BehaviorsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant BehaviorsListModel::data(const QModelIndex& index, int role) const
{
    const BehaviorsListEntry* e = entry(index);
    if (!e || role != Qt::DisplayRole)
        return {};
    return e->behavior ? e->behavior->name : displayName(e->category);
}

Qt::ItemFlags BehaviorsListModel::flags(const QModelIndex& index) const
{
    const BehaviorsListEntry* e = entry(index);
    if (!e)
        return Qt::NoItemFlags;
    return e->behavior ? Qt::ItemIsEnabled | Qt::ItemIsDragEnabled : Qt::ItemIsEnabled;
}

QStringList BehaviorsListModel::mimeTypes() const
{
    return {BehaviorDrag::mimeType()};
}

QMimeData* BehaviorsListModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const BehaviorsListEntry* e = entry(indexes.front());
    if (!e || !e->behavior)
        return nullptr;
    return BehaviorDrag{e->behavior->id}.mimeData();
}

namespace {

double behaviorsEntryHeight(const BehaviorsListEntry& e, double width)
{
    if (!e.behavior)
        return BehaviorsListView::headerHeight + (e.isFirstSection ? 0 : BehaviorsListView::sectionSpacing);
    return BehaviorRow::height(*e.behavior, width) + BehaviorsListView::rowSpacing;
}

void paintBehaviorsHeader(QPainter& painter, const QRectF& rect, const BehaviorsListEntry& e)
{
    const QRectF line(rect.left() + 2, rect.bottom() - BehaviorsListView::headerHeight, rect.width() - 4,
                      BehaviorsListView::headerHeight);
    const QColor colour = Palette::textTertiary();
    SymbolIcon::paint(painter, systemImage(e.category), QRectF(line.left(), line.top(), 12, line.height()), 9, colour);
    QFont title = Typography::panelTitle();
    title.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    painter.setFont(title);
    painter.setPen(colour);
    painter.drawText(line.adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, displayName(e.category).toUpper());
    painter.setFont(Typography::value());
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QString::number(e.count));
}

} // namespace

class BehaviorsListView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(BehaviorsListView& view) : QStyledItemDelegate(&view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const BehaviorsListEntry* e = m_view.m_model->entry(index);
        if (!e)
            return;
        const QRectF rect = QRectF(option.rect).adjusted(padding, 0, -padding, 0);
        if (!e->behavior) {
            paintBehaviorsHeader(*painter, rect, *e);
            return;
        }
        const QRectF row = rect.adjusted(0, 0, 0, -rowSpacing);
        BehaviorRow::paint(*painter, BehaviorRow::layout(row, *e->behavior), *e->behavior, e->isSelected,
                           e->isCompatible);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const BehaviorsListEntry* e = m_view.m_model->entry(index);
        const double width = std::max(0, m_view.viewport()->width() - 2 * padding);
        return QSize(m_view.viewport()->width(), e ? int(std::ceil(behaviorsEntryHeight(*e, width))) : 0);
    }

private:
    BehaviorsListView& m_view;
};

BehaviorsListView::BehaviorsListView(Handlers handlers, QWidget* parent)
    : QListView(parent), m_handlers(std::move(handlers)), m_model(new BehaviorsListModel(this)),
      m_tip(std::make_unique<RegionStatusTip>(viewport()))
{
    setModel(m_model);
    setItemDelegate(new Delegate(*this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, padding, 0, padding);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Palette::panelBackground());
    setPalette(colours);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (const BehaviorsListEntry* e = m_model->entry(index); e && e->behavior && m_handlers.select)
            m_handlers.select(Behavior(*e->behavior));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const BehaviorsListEntry* e = m_model->entry(index); e && e->behavior && m_handlers.apply)
            m_handlers.apply(Behavior(*e->behavior));
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_tip->setText(QString()); });
    connect(m_model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
}

BehaviorsListView::~BehaviorsListView() = default;

QRectF BehaviorsListView::paintedRect(const QModelIndex& index) const
{
    const QRect item = visualRect(index);
    if (item.isEmpty())
        return {};
    return QRectF(item).adjusted(padding, 0, -padding, -rowSpacing);
}

QRectF BehaviorsListView::rowRect(const QString& behaviorID) const
{
    const int row = m_model->rowOf(behaviorID);
    return row < 0 ? QRectF() : paintedRect(m_model->index(row));
}

void BehaviorsListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const BehaviorsListEntry* e = m_model->entry(index);
    if (event->button() == Qt::LeftButton && e && e->behavior) {
        const BehaviorRow::Layout l = BehaviorRow::layout(paintedRect(index), *e->behavior);
        if (BehaviorRow::partAt(l, event->position()) == BehaviorRow::Part::applyButton) {
            event->accept();
            // The button is disabled while the behaviour does not suit.
            if (e->isCompatible && m_handlers.apply)
                m_handlers.apply(Behavior(*e->behavior));
            return;
        }
    }
    m_dragStart.press(*event);
    QListView::mousePressEvent(event);
}

void BehaviorsListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragStart.move(*event))
        QListView::mouseMoveEvent(event);
}

void BehaviorsListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragStart.release()) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void BehaviorsListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const BehaviorsListEntry* e = m_model->entry(index);
    if (e && e->behavior
        && BehaviorRow::partAt(BehaviorRow::layout(paintedRect(index), *e->behavior), event->position())
               == BehaviorRow::Part::applyButton) {
        event->accept();
        return;
    }
    // The view's own signal for the row under the pointer, whatever the
    // first click did to the rows.
    if (e && e->behavior) {
        event->accept();
        Q_EMIT doubleClicked(index);
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

QMenu* BehaviorsListView::makeContextMenu(const QString& behaviorID, QWidget* parent)
{
    const int row = m_model->rowOf(behaviorID);
    if (row < 0)
        return nullptr;
    const BehaviorsListEntry& e = m_model->entries()[size_t(row)];
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("behaviorMenu"));
    menu->setToolTipsVisible(true);
    QAction* apply = menu->addAction(tr("Apply to Selection"));
    apply->setEnabled(e.isCompatible);
    connect(apply, &QAction::triggered, menu, [this, behavior = *e.behavior] {
        if (m_handlers.apply)
            m_handlers.apply(behavior);
    });
    return menu;
}

void BehaviorsListView::contextMenuEvent(QContextMenuEvent* event)
{
    const BehaviorsListEntry* e = m_model->entry(indexAt(event->pos()));
    if (!e || !e->behavior)
        return;
    QMenu* menu = makeContextMenu(e->behavior->id, this);
    m_tip->setText(BehaviorRow::nameTip(*e->behavior));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool BehaviorsListView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove: {
        const QPoint point = event->type() == QEvent::MouseMove
                               ? static_cast<QMouseEvent*>(event)->position().toPoint()
                               : static_cast<QHoverEvent*>(event)->position().toPoint();
        const QModelIndex index = indexAt(point);
        const BehaviorsListEntry* e = m_model->entry(index);
        QString tip;
        if (e && e->behavior) {
            const BehaviorRow::Layout l = BehaviorRow::layout(paintedRect(index), *e->behavior);
            const BehaviorRow::Part part = BehaviorRow::partAt(l, QPointF(point));
            if (part == BehaviorRow::Part::applyButton)
                tip = BehaviorRow::buttonTooltip(e->isCompatible);
            else if (part == BehaviorRow::Part::body)
                tip = BehaviorRow::rowTip(e->isCompatible);
        }
        m_tip->setText(tip);
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        m_tip->setText(QString());
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}
