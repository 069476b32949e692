/*
 * Shows behaviour entries as painted rows and turns mouse input into calls to the select and apply
 * handlers. The model holds the entries and identifies them; the view looks up the entry under a
 * point, has BehaviorRow lay it out in paintedRect, and asks which part was hit. Painting, row
 * sizes and hit tests share the same padding and spacing, so a change to one must be made in the
 * others. A handler may cause the entries to be replaced, so behaviours are copied before they are
 * handed out.
 */
#include "library/behaviors/BehaviorsListView.h"

#include "library/behaviors/BehaviorRow.h"
#include "ui/controls/RegionStatusTip.h"
#include "ui/drag/LibraryDrags.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace QMTheme;

BehaviorsListModel::BehaviorsListModel(QObject* parent) : LibraryListModel(parent)
{
}

// Two entries are the same row if they have the same behaviour id, or are headers of the same
// category, and their counts match. The "#" keeps header keys apart from behaviour ids. Selection
// and compatibility are left out, so a row keeps its identity when only these change.
bool BehaviorsListModel::isSameRow(const BehaviorsListEntry& a, const BehaviorsListEntry& b) const
{
    const auto key = [](const BehaviorsListEntry& e) {
        return e.behavior ? e.behavior->id : QStringLiteral("#") + rawValue(e.category);
    };
    return key(a) == key(b) && a.count == b.count;
}

// The pointer leads into the entry itself and is good only as long as that entry is. Headers have
// no id and give null.
const QString* BehaviorsListModel::rowID(const BehaviorsListEntry& entry) const
{
    return entry.behavior ? &entry.behavior->id : nullptr;
}

QVariant BehaviorsListModel::data(const QModelIndex& index, int role) const
{
    const BehaviorsListEntry* e = entry(index);
    if (!e || role != Qt::DisplayRole)
        return {};
    return e->behavior ? e->behavior->name : displayName(e->category);
}

QStringList BehaviorsListModel::mimeTypes() const
{
    return {BehaviorDrag::mimeType()};
}

QMimeData* BehaviorsListModel::dragData(const BehaviorsListEntry& entry) const
{
    // The behaviour is read without a test, so only entries that isDraggable accepts may come
    // here; a header has none.
    return BehaviorDrag{entry.behavior->id}.mimeData();
}

namespace {

// A header takes 18, or 30 with the space above it in every section but the first. A behaviour's
// row includes the 4 of space below it, which is taken off again before painting.
double behaviorsEntryHeight(const BehaviorsListEntry& e, double width)
{
    if (!e.behavior)
        return BehaviorsListView::headerHeight + (e.isFirstSection ? 0 : BehaviorsListView::sectionSpacing);
    return BehaviorRow::height(*e.behavior, width) + BehaviorsListView::rowSpacing;
}

void paintBehaviorsHeader(QPainter& painter, const QRectF& rect, const BehaviorsListEntry& e)
{
    // Measured from the bottom, so that a later section's extra 12 stays empty above the header.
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

// The cast holds because the base is built first, with a BehaviorsListModel made right here.
BehaviorsListView::BehaviorsListView(Handlers handlers, QWidget* parent)
    : LibraryListView(new BehaviorsListModel, parent), m_handlers(std::move(handlers)),
      m_model(static_cast<BehaviorsListModel*>(model()))
{
    // Only the top and bottom padding are margins of the viewport. The side padding is taken off
    // inside each item, in paintRow, rowSize and paintedRect.
    setViewportMargins(0, padding, 0, padding);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The handler gets a copy, because selecting can replace the model's entries and would
        // leave a reference to the entry dangling while the handler still runs.
        if (const BehaviorsListEntry* e = m_model->entry(index); e && e->behavior && m_handlers.select)
            m_handlers.select(Behavior(*e->behavior));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const BehaviorsListEntry* e = m_model->entry(index); e && e->behavior && m_handlers.apply)
            m_handlers.apply(Behavior(*e->behavior));
    });
    connect(m_model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
}

BehaviorsListView::~BehaviorsListView() = default;

void BehaviorsListView::paintRow(QPainter& painter, const QRect& item, const QModelIndex& index) const
{
    const BehaviorsListEntry* e = m_model->entry(index);
    if (!e)
        return;
    const QRectF rect = QRectF(item).adjusted(padding, 0, -padding, 0);
    if (!e->behavior) {
        paintBehaviorsHeader(painter, rect, *e);
        return;
    }
    const QRectF row = rect.adjusted(0, 0, 0, -rowSpacing);
    BehaviorRow::paint(painter, BehaviorRow::layout(row, *e->behavior), *e->behavior, e->isSelected, e->isCompatible);
}

// The width passed on is the painted one: a viewport of 300 measures the row at 284. Heights are
// rounded up so that no text is cut, 53.2 becoming 54. An index without an entry takes no height.
QSize BehaviorsListView::rowSize(const QModelIndex& index) const
{
    const BehaviorsListEntry* e = m_model->entry(index);
    const double width = std::max(0, viewport()->width() - 2 * padding);
    return QSize(viewport()->width(), e ? int(std::ceil(behaviorsEntryHeight(*e, width))) : 0);
}

// Must match the rectangle paintRow draws a behaviour in. The spacing below is left out, so a
// point in the gap between two rows hits no part and gets neither button nor tip.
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

bool BehaviorsListView::onApplyButton(const QPointF& point) const
{
    const QModelIndex index = indexAt(point.toPoint());
    const BehaviorsListEntry* e = m_model->entry(index);
    return e && e->behavior
        && BehaviorRow::partAt(BehaviorRow::layout(paintedRect(index), *e->behavior), point)
               == BehaviorRow::Part::applyButton;
}

// There are three answers: none when the point is off the "+", an empty Control when the "+" is
// there but cannot be used, and a Control with an action otherwise.
std::optional<LibraryListView::Control> BehaviorsListView::controlAt(const QPointF& point) const
{
    if (!onApplyButton(point))
        return std::nullopt;
    const BehaviorsListEntry& e = *m_model->entry(indexAt(point.toPoint()));
    // The button is disabled while the behaviour does not suit.
    if (!e.isCompatible || !m_handlers.apply)
        return Control{};
    // Handler and behaviour are captured by value, so the action does not depend on the entry
    // still being in the model when it runs.
    return Control{[apply = m_handlers.apply, behavior = *e.behavior] { apply(behavior); }};
}

QString BehaviorsListView::tipAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    const BehaviorsListEntry* e = m_model->entry(index);
    if (!e || !e->behavior)
        return {};
    const BehaviorRow::Layout l = BehaviorRow::layout(paintedRect(index), *e->behavior);
    switch (BehaviorRow::partAt(l, QPointF(point))) {
    case BehaviorRow::Part::applyButton:
        return BehaviorRow::buttonTooltip(e->isCompatible);
    case BehaviorRow::Part::body:
        return BehaviorRow::rowTip(e->isCompatible);
    default:
        return {};
    }
}

void BehaviorsListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on the "+" ends here, even on a disabled one. Passed on, it would emit
    // doubleClicked and apply the behaviour through that as well.
    if (onApplyButton(event->position())) {
        event->accept();
        return;
    }
    // The view's own signal for the row under the pointer, whatever the
    // first click did to the rows.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (const BehaviorsListEntry* e = m_model->entry(index); e && e->behavior) {
        event->accept();
        Q_EMIT doubleClicked(index);
        return;
    }
    LibraryListView::mouseDoubleClickEvent(event);
}

// The menu belongs to `parent`. Its action holds a copy of the behaviour but also uses this view's
// handlers, so the view must outlive the menu.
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

QMenu* BehaviorsListView::menuAt(const QPoint& point)
{
    const BehaviorsListEntry* e = m_model->entry(indexAt(point));
    if (!e || !e->behavior)
        return nullptr;
    QMenu* menu = makeContextMenu(e->behavior->id, this);
    rowTip().setText(BehaviorRow::nameTip(*e->behavior));
    return menu;
}
