/*
 * Shows the composition's layers as a column of blocks, making widgets only for those in view,
 * being dragged or pressed. Changes to the document, view, offsets or restack state all lead to
 * place(), which first has ensureTops() rebuild the block positions if they are marked stale, then
 * reuses, fills and moves the blocks. m_shownLayers is the layer list those positions stand for,
 * and documentChanged() compares against it to avoid needless work. Mouse events of the blocks
 * come in through the event filter, which turns a press into a click or a restack drag; the drag
 * state lives in TimelinePanelState and the document changes only on release.
 */
#include "timeline/rows/TimelineLayerList.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "timeline/rows/LayerRestack.h"
#include "timeline/rows/TimelineDropSlot.h"
#include "timeline/rows/TimelinePropertyLabelRows.h"
#include "timeline/TimelineLayout.h"
#include "timeline/TimelinePanelParts.h"
#include "timeline/TimelinePanelState.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QGraphicsDropShadowEffect>
#include <QSet>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

// ---- LayerListBlock ----

LayerListBlock::LayerListBlock(WorkspaceContext& context, const QUuid& layerID, LayerRowTransient& transient,
                               QWidget* parent)
    : QWidget(parent), m_context(context), m_row(new LayerListRow(context, layerID, transient, this))
{
    setObjectName(QStringLiteral("layerBlock"));
    applyStatusTip(this, tr("Drag up or down to restack this layer"));
}

void LayerListBlock::retarget(const QUuid& layerID, LayerRowTransient& transient)
{
    m_row->retarget(layerID, transient);
    // Forgets which layer and index were last shown, as the block still carries the old layer's
    // contents until setBlock() runs.
    m_shown.reset();
    m_shownIndex = -1;
}

void LayerListBlock::setBlock(const Layer& layer, qint64 index, double rowHeight, bool expanded)
{
    const std::vector<TimelinePropertyItem> items =
        expanded ? TimelineLayout::propertyItems(layer) : std::vector<TimelinePropertyItem>{};
    const bool hasTracks = !TimelineLayout::propertyCurves(layer).empty();
    // An expanded layer without property items counts as folded for its row.
    const bool shown = expanded && !items.empty();
    EditorState& editor = m_context.editor();
    const QUuid id = layer.id;
    // The row's number starts at 1 while the index starts at 0. The callback keeps the id by
    // value, since it runs after this call, when the layer reference may no longer hold.
    m_row->setRow(layer, int(index + 1), hasTracks, shown,
                  [&editor, id] { editor.timelineView().togglePropertyRows(id); });
    m_rowHeight = rowHeight;
    m_even = index % 2 == 0;
    setObjectName(QStringLiteral("layerBlock.") + QString::number(index + 1));

    // Property rows are made anew when their kinds change, else updated.
    size_t at = 0;
    std::vector<QWidget*> rows;
    m_propertyHeights.clear();
    for (const TimelinePropertyItem& item : items) {
        // Each new item is matched with the old widget at the same position. If that is of the
        // right kind it is reused and its old slot set to null; otherwise a new one is made. Going
        // from header, label to label, label makes a new first row, keeps the second, and leaves
        // the old header for the deletion below.
        QWidget* reuse = at < m_propertyRows.size() ? m_propertyRows[at] : nullptr;
        if (const auto* section = item.section()) {
            auto* header = qobject_cast<TimelinePropertySectionHeader*>(reuse);
            if (!header) {
                header = new TimelinePropertySectionHeader(this);
                header->show();
            } else {
                m_propertyRows[at] = nullptr;
            }
            header->setTitle(section->title);
            rows.push_back(header);
        } else {
            auto* label = qobject_cast<TimelinePropertyLabelRow*>(reuse);
            if (!label) {
                label = new TimelinePropertyLabelRow(this);
                label->show();
            } else {
                m_propertyRows[at] = nullptr;
            }
            label->setCurve(*item.curve(), item.curve()->address.kind() == PropertyAddress::Kind::effectParameter);
            rows.push_back(label);
        }
        // Kept in step with the rows, as layOut() reads both lists by the same index.
        m_propertyHeights.push_back(item.height());
        ++at;
    }
    // What is left are widgets of the wrong kind or beyond the new count. The reused ones are null
    // here, and deleting null does nothing.
    for (QWidget* old : m_propertyRows)
        delete old;
    m_propertyRows = std::move(rows);
    layOut();
    update();
}

void LayerListBlock::setDragging(bool dragging)
{
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    if (dragging) {
        // The widget takes ownership of the effect, and setting a null effect deletes it, so no
        // pointer to it is kept.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(6);
        shadow->setOffset(0, 0);
        shadow->setColor(QColor(0, 0, 0, 128));
        setGraphicsEffect(shadow);
    } else {
        setGraphicsEffect(nullptr);
    }
}

void LayerListBlock::layOut()
{
    m_row->setGeometry(0, 0, width(), int(std::lround(m_rowHeight)));
    // The running top stays unrounded and is rounded only for each widget, so that rounding errors
    // do not add up down the block.
    double top = m_rowHeight;
    for (size_t i = 0; i < m_propertyRows.size(); ++i) {
        m_propertyRows[i]->setGeometry(0, int(std::lround(top)), width(), int(std::lround(m_propertyHeights[i])));
        top += m_propertyHeights[i];
    }
}

void LayerListBlock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void LayerListBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF row(0, 0, width(), m_rowHeight);
    painter.fillRect(row, m_even ? QMTheme::Palette::trackBackground() : QMTheme::Palette::trackAlternate());
    QColor line = QMTheme::Palette::divider();
    line.setAlphaF(0.5);
    painter.fillRect(QRectF(0, m_rowHeight - 1, width(), 1), line);
}

// ---- The drop slot over the list ----

class TimelineLayerList::SlotOverlay : public QWidget {
public:
    SlotOverlay(TimelinePanelState& state, QWidget* parent) : QWidget(parent), m_state(state)
    {
        setObjectName(QStringLiteral("layerListDropSlot"));
        // The overlay covers the whole list, so without this it would take the clicks and drags
        // meant for the blocks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const std::optional<LayerReorderState>& reorder = m_state.reorder();
        if (!reorder)
            return;
        QPainter painter(this);
        const QRectF frame = TimelineDropSlot::frame(*reorder, m_state.rowHeight(), width());
        // The frame counts from the top of the first row, not of the view, so the scroll offset is
        // taken off. With toIndex 3, rows of 24 and an offset of 30, the slot is drawn at 72 - 30
        // = 42.
        TimelineDropSlot::paint(painter, frame.translated(0, -m_state.verticalOffset()));
    }

private:
    TimelinePanelState& m_state;
};

// ---- TimelineLayerList ----

TimelineLayerList::TimelineLayerList(WorkspaceContext& context, TimelinePanelState& state, QWidget* parent)
    : QWidget(parent), m_context(context), m_state(state), m_slot(new SlotOverlay(state, this))
{
    setObjectName(QLatin1String(TimelinePartNames::layerList));
    // Qt then does not clear the background before painting, so paintEvent() has to fill the whole
    // exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click on a row takes the keys from a field that had them (the
    // transport's timecode, say), so the window's commands act on the layers.
    setFocusPolicy(Qt::ClickFocus);
    applyStatusTip(this, statusTipText());

    const TimelineViewState& view = context.editor().timelineView();
    const SelectionState& selection = context.editor().selection();
    connect(&context.document(), &ProjectDocument::projectChanged, this, &TimelineLayerList::documentChanged);
    // The result is dropped on purpose: this call only records the present state, which the first
    // call in documentChanged() is compared with.
    m_surroundings.changed(context.document().project(), m_state.composition());
    connect(&view, &TimelineViewState::expandedPropertyRowsChanged, this, &TimelineLayerList::invalidate);
    connect(&view, &TimelineViewState::timelineRowHeightChanged, this, &TimelineLayerList::invalidate);
    // A selection moves nothing, so the rows are only drawn again and not placed.
    connect(&selection, &SelectionState::selectedLayerIDsChanged, this, [this] {
        for (LayerListBlock* block : std::as_const(m_blocks))
            block->row()->update();
    });
    connect(&state, &TimelinePanelState::offsetsChanged, this, &TimelineLayerList::place);
    connect(&state, &TimelinePanelState::reorderChanged, this, &TimelineLayerList::place);
}

TimelineLayerList::~TimelineLayerList() = default;

QString TimelineLayerList::statusTipText()
{
    return tr("Layer list \u2014 click a row to select, Shift for a run, Ctrl to add; click empty space to deselect");
}

LayerListBlock* TimelineLayerList::block(const QUuid& layerID) const
{
    // Null for a layer that has no block now, as is usual for one out of view.
    return m_blocks.value(layerID);
}

std::vector<LayerListBlock*> TimelineLayerList::blocks() const
{
    return std::vector<LayerListBlock*>(m_blocks.begin(), m_blocks.end());
}

LayerRowTransient& TimelineLayerList::transient(const QUuid& layerID)
{
    // Held through a shared pointer, so the object keeps its address when the hash grows. The
    // blocks are given it by reference.
    std::shared_ptr<LayerRowTransient>& kept = m_transients[layerID];
    if (!kept)
        kept = std::make_shared<LayerRowTransient>();
    return *kept;
}

void TimelineLayerList::invalidate()
{
    m_topsDirty = true;
    // Blocks in view show the new state.
    ++m_generation;
    place();
}

bool TimelineLayerList::placesChanged(const Composition& composition, const CowChanges& changes) const
{
    // These tests also guard the lookups below: only when there is one more top than there are
    // layers is m_tops[i + 1] in range for each index.
    if (m_topsDirty || changes.isRestacked() || m_tops.size() != composition.layers.size() + 1)
        return true;
    const TimelineViewState& view = m_context.editor().timelineView();
    const double rowHeight = m_state.rowHeight();
    return std::any_of(changes.indices.begin(), changes.indices.end(), [&](size_t i) {
        // A block's height is the distance between two neighbouring tops. The comparison is exact,
        // so a rounding difference counts as a change; that costs a rebuild but misplaces nothing.
        return TimelineLayout::blockHeight(composition.layers[i], rowHeight, view) != m_tops[i + 1] - m_tops[i];
    });
}

void TimelineLayerList::documentChanged()
{
    const Composition& composition = m_state.composition();
    // Asked on every document change, before any early return, so that its record stays current.
    const bool surroundings = m_surroundings.changed(m_context.document().project(), composition);
    const CowChanges changes = composition.layers.changesSince(m_shownLayers, CowSameID{});
    // A change around the layers can alter what rows show though no layer differs. The new
    // generation makes place() fill the blocks again.
    if (surroundings)
        ++m_generation;
    else if (changes.isSame() && !m_topsDirty) {
        m_shownLayers = composition.layers;
        return;
    }
    // When places change, m_shownLayers is left to ensureTops(), which replaces it together with
    // the tops. A hidden list does not get that far in place(), and the dirty flag then keeps the
    // rebuild owed.
    if (placesChanged(composition, changes))
        m_topsDirty = true;
    else
        m_shownLayers = composition.layers;
    place();
}

void TimelineLayerList::ensureTops()
{
    if (!m_topsDirty)
        return;
    m_topsDirty = false;
    const Composition& composition = m_state.composition();
    const TimelineViewState& view = m_context.editor().timelineView();
    const double rowHeight = m_state.rowHeight();
    // There is one top for each layer and a last one for the end of the list. Blocks 20, 68 and 20
    // high give 0, 20, 88, 108.
    m_tops.clear();
    m_tops.reserve(composition.layers.size() + 1);
    m_indexes.clear();
    // The hash of indexes is only marked stale here, and indexes() fills it when asked. place()
    // needs it only during a restack or a press, so plain scrolling never pays for it.
    m_indexesDirty = true;
    double top = 0;
    // With no layer's rows unfolded every block is one row high, which is
    // told without reading thousands of layers.
    const bool anyUnfolded = !view.expandedPropertyRows().isEmpty();
    for (size_t i = 0; i < composition.layers.size(); ++i) {
        m_tops.push_back(top);
        top += anyUnfolded ? TimelineLayout::blockHeight(composition.layers[i], rowHeight, view) : rowHeight;
    }
    m_tops.push_back(top);
    m_shownLayers = composition.layers;
    // Rename and hover state of layers that are gone goes with them (that
    // of the blocks still out stays while they are). Mostly they are few (the rows shown lately): each layer's
    // identifier is then compared with them rather than hashed, as thousands of layers are read when those rows'
    // layers lie far down the list.
    // One that holds nothing a fresh one would not (no rename under way, no
    // hover) goes at once: it is made again when its layer's block is.
    std::vector<QUuid> unseen;
    for (auto it = m_transients.begin(); it != m_transients.end();) {
        // This test relies on m_blocks being complete, which is why place() calls ensureTops()
        // before it takes blocks out of the hash.
        if (m_blocks.contains(it.key())) {
            ++it;
        } else if (!it.value()->isRenaming && !it.value()->isHovering) {
            it = m_transients.erase(it);
        } else {
            unseen.push_back(it.key());
            ++it;
        }
    }
    constexpr size_t mostCompared = 32;
    // Beyond 32 identifiers, comparing each layer with all of them would cost more than hashing.
    // Both ways cross off the identifiers they meet and stop once none is left, so what remains
    // belongs to no layer.
    if (unseen.size() > mostCompared) {
        QSet<QUuid> sought(unseen.begin(), unseen.end());
        for (size_t i = 0; i < composition.layers.size() && !sought.isEmpty(); ++i)
            sought.remove(composition.layers[i].id);
        unseen.assign(sought.begin(), sought.end());
    } else {
        for (size_t i = 0; i < composition.layers.size() && !unseen.empty(); ++i) {
            const auto found = std::find(unseen.begin(), unseen.end(), composition.layers[i].id);
            // The order does not matter, so the last entry fills the gap instead of shifting the
            // rest.
            if (found != unseen.end()) {
                *found = unseen.back();
                unseen.pop_back();
            }
        }
    }
    for (const QUuid& gone : unseen)
        m_transients.remove(gone);
}

const QHash<QUuid, qint64>& TimelineLayerList::indexes()
{
    ensureTops();
    if (!m_indexesDirty)
        return m_indexes;
    m_indexesDirty = false;
    // The layers the tops stand for (the same identifiers in the same
    // places as when they were made).
    const CowVector<Layer>& layers = m_shownLayers;
    m_indexes.reserve(qsizetype(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i)
        m_indexes.insert(layers[i].id, qint64(i));
    return m_indexes;
}

void TimelineLayerList::place()
{
    // A hidden list only notes that it owes a placement; showEvent() makes it.
    if (isHidden()) {
        m_placeWhenShown = true;
        return;
    }
    m_placeWhenShown = false;
    ensureTops();
    const Composition& composition = m_state.composition();
    const TimelineViewState& view = m_context.editor().timelineView();
    const double rowHeight = m_state.rowHeight();
    const double offset = m_state.verticalOffset();
    const std::optional<LayerReorderState>& reorder = m_state.reorder();
    const size_t count = composition.layers.size();

    std::vector<size_t> wanted;
    if (count > 0) {
        // The first block whose end lies below the top of the view.
        const auto first = std::upper_bound(m_tops.begin() + 1, m_tops.end(), offset);
        // The search ran over the blocks' ends, so the entry found lies one past its block's
        // index. With tops 0, 20, 88, 108, an offset of 20 and a height of 50, the first end
        // beyond 20 is 88 at position 2, giving block 1; block 2 starts at 88, past 70, and stays
        // out. An offset at or past the end gives i == count and no blocks.
        for (size_t i = size_t(first - m_tops.begin()) - 1; i < count && m_tops[i] < offset + height(); ++i)
            wanted.push_back(i);
    }
    if (reorder) {
        // Dragged layers keep their blocks even when scrolled out of view, as they follow the
        // pointer rather than their place in the list.
        for (const QUuid& id : reorder->layerIDs) {
            const auto it = indexes().constFind(id);
            if (it != indexes().constEnd() && std::find(wanted.begin(), wanted.end(), size_t(*it)) == wanted.end())
                wanted.push_back(size_t(*it));
        }
    }
    // Qt sends the moves and the release to the widget that took the press, so that block must
    // live until the button is up, even if its layer scrolls away.
    if (m_press) {
        const auto it = indexes().constFind(m_press->layerID);
        if (it != indexes().constEnd() && std::find(wanted.begin(), wanted.end(), size_t(*it)) == wanted.end())
            wanted.push_back(size_t(*it));
    }

    QHash<QUuid, LayerListBlock*> kept;
    kept.reserve(qsizetype(wanted.size()));
    std::vector<LayerListBlock*> dragged;
    // The blocks of the layers still wanted first; those of the layers that
    // left the view then show the layers that came into it (copies inserted
    // among the rows in view, a scroll), so that a step makes and shows no
    // widget for them. A block the pointer is over, or one renaming, stays
    // its layer's, and goes.
    std::vector<LayerListBlock*> found(wanted.size(), nullptr);
    // take() also removes the block from the hash and gives null where there is none. What remains
    // in m_blocks afterwards are the blocks no longer wanted.
    for (size_t w = 0; w < wanted.size(); ++w)
        found[w] = m_blocks.take(composition.layers[wanted[w]].id);
    std::vector<LayerListBlock*> spare;
    for (LayerListBlock* left : std::as_const(m_blocks)) {
        const LayerRowTransient& state = left->row()->transient();
        if (!state.isRenaming && !state.isHovering && !left->underMouse())
            spare.push_back(left);
    }
    // A second loop, because the hash must not change while the one above walks it.
    for (LayerListBlock* reused : spare)
        m_blocks.remove(reused->layerID());
    for (size_t w = 0; w < wanted.size(); ++w) {
        const size_t i = wanted[w];
        const Layer& layer = composition.layers[i];
        LayerListBlock* block = found[w];
        const bool fresh = !block;
        if (fresh && !spare.empty()) {
            block = spare.back();
            spare.pop_back();
            block->retarget(layer.id, transient(layer.id));
        } else if (fresh) {
            block = new LayerListBlock(m_context, layer.id, transient(layer.id), this);
            // Moves without a button reach the block too: they tell a drag
            // that its release went elsewhere.
            block->setMouseTracking(true);
            block->installEventFilter(this);
        }
        const double blockHeight = m_tops[i + 1] - m_tops[i];
        std::shared_ptr<const Layer> shown = composition.layers.sharedAt(i);
        // Filling a block is the costly part and is skipped while layer, index and generation are
        // the same. The geometry below is set regardless, so a scroll mostly just moves widgets.
        if (!block->shows(shown, qint64(i), m_generation)) {
            block->setBlock(layer, qint64(i), rowHeight, view.isPropertyRowsExpanded(layer.id));
            block->shown(std::move(shown), qint64(i), m_generation);
        }
        // Only dragged blocks get the pointer's translation: with a top of 60, an offset of 25 and
        // a translation of 14, the block lies at 49.
        const bool isDragged = reorder && reorder->isDragging(layer.id);
        const double dy = isDragged ? reorder->translation : 0;
        block->setGeometry(0, int(std::lround(m_tops[i] - offset + dy)), width(), int(std::lround(blockHeight)));
        block->setDragging(isDragged);
        if (block->isHidden())
            block->show();
        if (isDragged)
            dragged.push_back(block);
        kept.insert(layer.id, block);
    }
    // Spares that found no layer go back into the hash, so that the next loop dismisses them with
    // the rest.
    for (LayerListBlock* unused : spare)
        m_blocks.insert(unused->layerID(), unused);
    // Blocks out of view go once the current event is done with them.
    for (LayerListBlock* gone : std::as_const(m_blocks)) {
        // This can run inside a mouse event of one of the blocks, since a drag step changes the
        // restack state and that calls place(). Hence the late deletion; hiding and unhooking take
        // effect at once.
        gone->hide();
        gone->removeEventFilter(this);
        gone->deleteLater();
    }
    m_blocks = std::move(kept);
    // Dragged blocks are raised above their neighbours first, and the slot then above them all.
    for (LayerListBlock* block : dragged)
        block->raise();
    m_slot->setGeometry(rect());
    m_slot->raise();
    // The slot lies over every block: drawing it again draws them all, so
    // only while a restack shows it (and once more as it ends).
    if (reorder || std::exchange(m_slotShown, false))
        m_slot->update();
    // While a restack runs, the || above skips the exchange, so this line is what records that the
    // slot was drawn.
    m_slotShown = reorder.has_value();
}

void TimelineLayerList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The height decides which blocks are in view and the width how wide they are, so either
    // change needs a full placement.
    place();
}

void TimelineLayerList::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QMTheme::Palette::trackBackground());
}

// The list shows nothing of having the keys: nothing to draw again.
void TimelineLayerList::focusInEvent(QFocusEvent*)
{
}

// The base class would call for a repaint here, which the empty body leaves out.
void TimelineLayerList::focusOutEvent(QFocusEvent*)
{
}

void TimelineLayerList::mousePressEvent(QMouseEvent* event)
{
    // Left presses on blocks are consumed by blockPress(), so a left press arriving here was on
    // empty space. A press of another button withdraws one still pending.
    m_emptyPress = event->button() == Qt::LeftButton;
    event->accept();
}

void TimelineLayerList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && std::exchange(m_emptyPress, false))
        m_context.editor().clearLayerSelection();
}

bool TimelineLayerList::eventFilter(QObject* watched, QEvent* event)
{
    auto* block = qobject_cast<LayerListBlock*>(watched);
    // A block already dismissed, or replaced by another for the same layer, no longer matches the
    // hash, and its events get no special handling. Returning true from a handler keeps the event
    // from the block itself.
    if (block && m_blocks.value(block->layerID()) == block) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return blockPress(block, static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return blockMove(block, static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return blockRelease(block, static_cast<QMouseEvent*>(event));
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TimelineLayerList::blockPress(LayerListBlock* block, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const Composition& composition = m_state.composition();
    const std::optional<size_t> index = composition.indexOf(block->layerID());
    if (!index)
        return false;
    // Kept in the list's coordinates, because the block itself moves during the drag and positions
    // within it would shift along.
    const QPointF start = mapFromGlobal(event->globalPosition());
    // Tells the layer's main row from the property rows under it, which blockRelease() treats
    // differently.
    const bool onRow = block->row()->geometry().contains(event->position().toPoint());
    m_press = Press{block->layerID(), qint64(*index), start, onRow, false};
    event->accept();
    return true;
}

bool TimelineLayerList::blockMove(LayerListBlock*, QMouseEvent* event)
{
    if (!m_press)
        return false;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere.
        cancelRestack();
        return true;
    }
    const QPointF translation = mapFromGlobal(event->globalPosition()) - m_press->start;
    // A movement of 3 across and 4 down counts as 5. Once the minimum is reached the press stays a
    // drag, even if the pointer comes back to its start.
    if (!m_press->dragging && std::hypot(translation.x(), translation.y()) < LayerRestack::minimumDistance)
        return true;
    m_press->dragging = true;
    const Composition& composition = m_state.composition();
    std::vector<QUuid> ids = LayerRestack::draggedIDs(m_press->layerID, composition, m_context.editor().selection());
    // Each move works the restack out afresh from the press and the whole vertical translation, so
    // no error builds up between steps.
    m_state.setReorder(LayerRestack::change(std::move(ids), m_press->index, qint64(composition.layers.size()),
                                            translation.y(), m_state.rowHeight()));
    return true;
}

bool TimelineLayerList::blockRelease(LayerListBlock* block, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_press)
        return false;
    // The press is emptied before anything else happens, so whatever the calls below set off finds
    // no press under way.
    const Press press = *std::exchange(m_press, std::nullopt);
    if (press.dragging) {
        // A copy, since reorder() gives a reference to state that is reset below and could change
        // during the move.
        const std::optional<LayerReorderState> reorder = m_state.reorder();
        // Layers dropped where they came from leave the document untouched.
        if (reorder && reorder->fromIndex != reorder->toIndex)
            m_context.document().moveLayers(reorder->layerIDs, reorder->toIndex, m_context.undoManager());
        // Runs whether or not anything moved, as it also takes away the slot and the blocks'
        // shadows.
        m_state.setReorder(std::nullopt);
        return true;
    }
    // A press on the property rows counts like one on empty space and clears the selection.
    if (press.onRow && block->layerID() == press.layerID)
        block->row()->click();
    else
        m_context.editor().clearLayerSelection();
    return true;
}

void TimelineLayerList::cancelRestack()
{
    const bool hadPress = m_press.has_value();
    m_press.reset();
    m_emptyPress = false;
    // Ending a restack places the blocks through reorderChanged. With only a press there is no
    // such signal, so place() is called directly to let go of a block that was kept just for the
    // press.
    if (m_state.reorder())
        m_state.setReorder(std::nullopt);
    else if (hadPress)
        place();
}

bool TimelineLayerList::event(QEvent* event)
{
    // Once another window is active, the release may never arrive here, so the drag ends without
    // moving layers.
    if (event->type() == QEvent::WindowDeactivate)
        cancelRestack();
    return QWidget::event(event);
}

void TimelineLayerList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placeWhenShown)
        place();
}

void TimelineLayerList::hideEvent(QHideEvent* event)
{
    // A list hidden in mid-drag cannot finish it, so the press and the restack are dropped before
    // it goes.
    cancelRestack();
    QWidget::hideEvent(event);
}
