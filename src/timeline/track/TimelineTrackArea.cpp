/*
 * Shows the timeline's rows in a scrolling viewport through items kept in m_rowItems, and passes
 * mouse, gesture and menu input to them. Changes mark the area dirty and queue ensureBuilt();
 * painting and input handlers that need current rows call it first, so they need not wait for the
 * queued call. A rebuild refreshes metrics and layout, then either lays the graph canvas over the
 * viewport or syncs the items near the view. Scrolling and resizing mark the items stale instead,
 * which the next sync settles. Rows and items use content coordinates, events and painting use
 * viewport coordinates, and the scroll bar values are the difference.
 */
#include "timeline/track/TimelineTrackArea.h"

#include "document/ProjectDocument.h"
#include "media/ClipFrameService.h"
#include "media/WaveformService.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "timeline/marks/TimelinePlayhead.h"
#include "timeline/rows/TimelineDropSlot.h"
#include "timeline/TimelineLayout.h"
#include "timeline/TimelinePanelState.h"
#include "timeline/track/ClipBarItem.h"
#include "timeline/track/TrackBackground.h"
#include "ui/controls/RegionStatusTip.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// How far beyond its span a clip bar may draw, in points: half a fade
// handle or keyframe glyph with its outline, and more to spare.
constexpr double clipReach = 24;

// Scroll bar values are whole points.
int scrollMaximum(double content, double visible)
{
    // Rounding up keeps the last fraction of a point reachable: content of 1000.2 in a view of 800
    // gives 201. Content that fits gives 0. The clamp comes before the cast because converting a
    // double beyond int's range is undefined.
    return int(std::clamp(std::ceil(content - visible), 0.0, double(std::numeric_limits<int>::max())));
}

} // namespace

TimelineTrackArea::TimelineTrackArea(WorkspaceContext& context, TimelinePanelState& state, TimelineScrub& scrub,
                                     const TimelinePanelParts& parts, QWidget* parent)
    : QAbstractScrollArea(parent), m_context(context), m_state(state), m_parts(parts),
      m_emptyRowsScrub(scrub, context.editor()), m_pinch(context.editor().timelineView()),
      m_rowItems([this](TrackRowSlot::Kind kind) {
          // Runs whenever m_rowItems needs a new item, not during construction. Kinds other than
          // clip and property section get the keyframe row maker.
          const TimelinePanelParts::MakeItem& make = kind == TrackRowSlot::Kind::clip ? m_parts.clipRow
                                                   : kind == TrackRowSlot::Kind::propertySection
                                                       ? m_parts.propertySectionRow
                                                       : m_parts.propertyKeyframeRow;
          return make(m_context, m_state);
      })
{
    setObjectName(QLatin1String(TimelinePartNames::trackArea));
    viewport()->setObjectName(QLatin1String(TimelinePartNames::trackViewport));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt no longer clears the viewport before a paint, so paintEvent() has to fill the whole
    // exposed area itself, which it does with the track background.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    applyStatusTip(viewport(), statusTipText());
    // Hovering shows the clip bars' handles, pointers and tips.
    viewport()->setMouseTracking(true);
    m_regionTip = std::make_unique<RegionStatusTip>(viewport());

    const TimelineViewState& view = context.editor().timelineView();
    connect(&context.document(), &ProjectDocument::projectChanged, this, &TimelineTrackArea::documentChanged);
    for (auto signal : {&TimelineViewState::timelineRowHeightChanged, &TimelineViewState::expandedPropertyRowsChanged,
                        &TimelineViewState::isGraphEditorVisibleChanged}) {
        // These signals change which rows there are or how tall they are, so the layout is marked
        // stale as well. The zoom and curve signals below only invalidate.
        connect(&view, signal, this, [this] {
            m_rowItems.markLayoutStale();
            invalidate();
        });
    }
    for (auto signal : {&TimelineViewState::pixelsPerSecondChanged, &TimelineViewState::hiddenGraphCurvesChanged})
        connect(&view, signal, this, &TimelineTrackArea::invalidate);
    // With the graph hidden, a changed layer selection only needs the repaint connected below;
    // with the graph shown, the area is rebuilt too.
    connect(&context.editor().selection(), &SelectionState::selectedLayerIDsChanged, this, [this] {
        if (m_context.editor().timelineView().isGraphEditorVisible())
            invalidate();
    });
    // Clip bars draw the selection: their borders, handles and keyframes.
    connect(&context.editor().selection(), &SelectionState::selectedLayerIDsChanged, viewport(),
            qOverload<>(&QWidget::update));
    connect(&context.editor().selection(), &SelectionState::selectedKeyframesChanged, viewport(),
            qOverload<>(&QWidget::update));
    // Filmstrip frames and waveforms are published later, made in the background.
    connect(&WaveformService::shared(), &WaveformService::waveformsChanged, this, &TimelineTrackArea::repaintAsset);
    connect(&ClipFrameService::shared(), &ClipFrameService::framesChanged, this, &TimelineTrackArea::repaintAsset);
    connect(&state, &TimelinePanelState::viewportSizeChanged, this, &TimelineTrackArea::invalidate);
    connect(&state, &TimelinePanelState::reorderChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&context.editor().selection(), &SelectionState::selectedKeyframesChanged, viewport(),
            qOverload<>(&QWidget::update));
    connect(&state, &TimelinePanelState::snapGuideTimeChanged, this, &TimelineTrackArea::repaintSnapGuide);
}

TimelineTrackArea::~TimelineTrackArea() = default;

QString TimelineTrackArea::statusTipText()
{
    return tr("Timeline \u2014 click to move the playhead, pinch or %1 / %2 to zoom")
        .arg(TimelineViewState::zoomInKeys().toString(QKeySequence::NativeText),
             TimelineViewState::zoomOutKeys().toString(QKeySequence::NativeText));
}

const TrackRowLayout& TimelineTrackArea::rows()
{
    ensureBuilt();
    return m_rowItems.rows();
}

// Null while the rows are shown. The canvas is made on entering graph mode and given up on leaving
// it, so callers should not keep the pointer.
QWidget* TimelineTrackArea::graphCanvas()
{
    ensureBuilt();
    return m_graphCanvas;
}

// Two steps are needed: the first settles a pending rebuild, the second a scroll, which leaves
// m_dirty alone but moves the band that items are made for.
TimelineTrackItem* TimelineTrackArea::item(const QString& key)
{
    ensureBuilt();
    ensureItemsInView();
    return m_rowItems.item(key);
}

// Several changes before the event loop runs again queue one build, because the flag stays set
// until ensureBuilt() clears it. If a paint builds first, the queued call finds the flag clear and
// returns.
void TimelineTrackArea::invalidate()
{
    if (!m_dirty) {
        m_dirty = true;
        // The scroll ranges follow once the current change is complete.
        QMetaObject::invokeMethod(this, &TimelineTrackArea::ensureBuilt, Qt::QueuedConnection);
    }
    viewport()->update();
}

void TimelineTrackArea::documentChanged()
{
    // The rebuild tells what to repaint.
    if (!m_dirty) {
        m_dirty = true;
        QMetaObject::invokeMethod(this, &TimelineTrackArea::ensureBuilt, Qt::QueuedConnection);
    }
}

void TimelineTrackArea::repaintContent(const QRectF& content)
{
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // toAlignedRect() rounds outwards so that partly covered pixels are repainted too: content
    // from x 100.4 to 110.2 at a scroll of 50 becomes pixels 50 to 61.
    const QRect seen = content.translated(-offset).toAlignedRect().intersected(viewport()->rect());
    if (!seen.isEmpty())
        viewport()->update(seen);
}

void TimelineTrackArea::repaintSnapGuide()
{
    // The guide's old and new lines, a point either side for antialiasing.
    const auto line = [&](const std::optional<QMTime>& time) {
        if (time) {
            const double x = m_metrics.x(*time);
            repaintContent(QRectF(x - TimelineSnapGuide::width - 1, 0, 2 * TimelineSnapGuide::width + 2,
                                  std::max(m_contentHeight, double(viewport()->height()))));
        }
    };
    // The old line has to be marked before m_snapGuideShown is overwritten, or it would stay on
    // screen. Either time may be empty, which marks nothing.
    line(m_snapGuideShown);
    m_snapGuideShown = m_state.snapGuideTime();
    line(m_snapGuideShown);
}

void TimelineTrackArea::ensureBuilt()
{
    if (!m_dirty)
        return;
    // Cleared before rebuilding, so a change reported during the rebuild sets it again and queues
    // another build instead of being lost. It also makes a nested call return at once. The scroll
    // ranges come last because they use the metrics and content height the rebuild has just
    // stored.
    m_dirty = false;
    rebuild();
    updateScrollRanges();
}

std::optional<std::pair<size_t, size_t>> TimelineTrackArea::layerRowRange(const QUuid& layerID) const
{
    return m_rowItems.layerRowRange(m_state.composition(), layerID);
}

void TimelineTrackArea::rebuild()
{
    const Composition& composition = m_state.composition();
    const TimelineViewState& view = m_context.editor().timelineView();
    const double rowHeight = m_state.rowHeight();
    m_metrics = m_state.metrics();
    m_contentHeight = m_state.contentHeight();
    // Stale items mean the view moved or changed size since the last sync, so looking only at
    // changed clips would miss items that came into the band. The flag is taken here and used at
    // the end of the function, as is the generation, which must still be the same for the short
    // pass to be allowed.
    const bool itemsStale = std::exchange(m_itemsStale, false);
    const quint64 generation = m_rowItems.generation();

    if (view.isGraphEditorVisible()) {
        // The graph takes the place of the rows, in both modes; it takes
        // its own input, so no row keeps a press or the hover.
        if (!m_graphCanvas) {
            m_graphCanvas = m_parts.graphCanvas(m_context, m_state);
            m_graphCanvas->setParent(viewport());
            m_graphCanvas->setObjectName(QLatin1String(TimelinePartNames::graphCanvas));
            // The gesture is cancelled while its item still exists, since cancel() is called on
            // the pressed item. The pointers below are then cleared before clearItems() so that
            // neither is left dangling.
            cancelGesture();
        }
        m_graphCanvas->setGeometry(viewport()->rect());
        m_graphCanvas->show();
        m_hoveredItem = nullptr;
        m_pressedItem = nullptr;
        m_rowItems.clearItems();
        // Without a stored scene, and with the layout stale, the first rebuild after the graph
        // closes counts as a full change.
        m_scene.reset();
        m_rowItems.markLayoutStale();
        // Under the canvas lies only the background; the canvas repaints
        // what changed of the curves itself.
        const Scene background{m_metrics,
                               rowHeight,
                               m_contentHeight,
                               composition.duration,
                               composition.workArea,
                               composition.layers.empty()};
        if (m_graphBackground != background)
            viewport()->update();
        m_graphBackground = background;
        return;
    }
    m_graphBackground.reset();
    // Hidden at once, since it would take the rows' input, and deleted
    // later: this may run inside one of its own handlers.
    const bool leftGraph = m_graphCanvas;
    if (m_graphCanvas) {
        m_graphCanvas->hide();
        m_graphCanvas->deleteLater();
        m_graphCanvas = nullptr;
    }

    // Stays empty unless updateLayout() can name the clips that changed. That differs from a list
    // with nothing in it, which says that no clip changed and lets the short pass run without
    // looking at any.
    std::optional<std::vector<size_t>> changedClips;
    const bool moved = m_rowItems.updateLayout(composition, view, rowHeight, changedClips);
    const Scene scene{
        m_metrics, rowHeight, m_contentHeight, composition.duration, composition.workArea, composition.layers.empty()};
    const bool sceneChanged = !m_scene || !(*m_scene == scene);
    m_scene = scene;
    if (sceneChanged || moved)
        m_rowItems.updateEveryItem();
    // Every item is asked to update, yet this does not count towards repaintAll: the sync still
    // collects only the areas that need painting.
    if (m_surroundings.changed(m_context.document().project(), composition))
        m_rowItems.updateEveryItem();
    // Where the rows or what they stand on moved, all of it is repainted;
    // otherwise only the items whose look changed.
    const bool repaintAll = sceneChanged || moved || leftGraph || m_state.reorder();
    // Where the rows, the scene and the view stayed: in a sequence only the
    // items of the clips that changed (a drag's moved clips and the
    // neighbours whose crossfades followed) are looked at, whatever the band
    // around the view holds; with no layer changed, none.
    if (!repaintAll && changedClips && !itemsStale && m_rowItems.generation() == generation && m_scene)
        syncItems(false, &*changedClips);
    else
        syncItems(repaintAll);
    if (repaintAll)
        viewport()->update();
}

QRectF TimelineTrackArea::itemBand() const
{
    // The view and as much again on every side: a short scroll finds its
    // items made.
    const QSizeF view(viewport()->size());
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // For a view of 800 by 600 scrolled to (1000, 200) the band runs from x 200 to 2600 and from y
    // -400 to 1400. It may start below zero, where there is simply no content.
    return QRectF(offset.x() - view.width(), offset.y() - view.height(), 3 * view.width(), 3 * view.height());
}

// Does nothing while a rebuild is pending, as that ends in a sync of its own. Passing true
// collects no repaint areas: scrollContentsBy() has already asked for the whole viewport, and a
// call from paintEvent() should not schedule another paint.
void TimelineTrackArea::ensureItemsInView()
{
    if (m_itemsStale && !m_dirty && !m_graphCanvas)
        syncItems(true);
}

void TimelineTrackArea::syncItems(bool repaintAll, const std::vector<size_t>* changedClips)
{
    m_itemsStale = false;
    if (m_graphCanvas)
        return;
    const TrackRowItems::Pass pass{m_state.composition(), m_metrics, m_state.rowHeight(), itemBand(),
                                   m_state.reorder()};
    // The press and hover pointers refer to items owned by m_rowItems, and a sync can drop items.
    // They are therefore handed over and read back afterwards; anything that removes items has to
    // treat these two pointers the same way.
    TrackRowItems::Held held{m_pressedItem, m_hoveredItem};
    std::vector<QRectF> repaint;
    if (changedClips)
        m_rowItems.syncClips(pass, *changedClips, held, repaint);
    else
        m_rowItems.syncItems(pass, held, repaintAll ? nullptr : &repaint);
    m_pressedItem = held.pressed;
    m_hoveredItem = held.hovered;
    for (const QRectF& content : repaint)
        repaintContent(content);
}

void TimelineTrackArea::updateScrollRanges()
{
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setPageStep(visible.width());
    verticalScrollBar()->setPageStep(visible.height());
    horizontalScrollBar()->setSingleStep(20);
    // The lower bound keeps a row height under one point from being cut to a step of 0.
    verticalScrollBar()->setSingleStep(int(std::max(1.0, m_state.rowHeight())));
    // Narrowing a range can pull the scroll value back. Qt then calls scrollContentsBy(), which
    // marks the items stale and passes the new offsets to the state.
    horizontalScrollBar()->setRange(0, scrollMaximum(m_metrics.contentWidth(), visible.width()));
    verticalScrollBar()->setRange(0, scrollMaximum(m_contentHeight, visible.height()));
}

void TimelineTrackArea::reportViewport()
{
    m_state.setViewportSize(QSizeF(viewport()->size()));
}

void TimelineTrackArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_graphCanvas)
        m_graphCanvas->setGeometry(viewport()->rect());
    // The order matters: the band depends on the viewport size, so the items are stale first, and
    // reporting the size may mark the area dirty for ensureBuilt() to handle at once. The ranges
    // are set again afterwards because ensureBuilt() returns early when nothing was dirty.
    m_itemsStale = true;
    reportViewport();
    ensureBuilt();
    updateScrollRanges();
}

// The distances are ignored: offsets are read from the scroll bars and the whole viewport is
// repainted rather than its pixels shifted. Items are not made here but on the next paint or hit
// test, so several scroll steps in a row cost one sync.
void TimelineTrackArea::scrollContentsBy(int, int)
{
    m_itemsStale = true;
    m_state.setOffsets(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->update();
}

QPointF TimelineTrackArea::contentAt(const QPointF& viewportPoint) const
{
    return viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Paints at the place given by paint.shift, so the same code serves rows in place and rows being
// dragged. It relies on m_paintRegion, which paintEvent() sets beforehand. A key without a kept
// item is skipped.
void TimelineTrackArea::paintRow(QPainter& painter, size_t index, const TrackPaint& paint) const
{
    const TrackRowSlot& row = m_rowItems.rows().rows()[index];
    const auto paintItem = [&](const ItemKey& key) {
        const KeptItem* entry = kept(key);
        if (!entry || !entry->item->frame().intersects(paint.visible))
            return;
        // Within the bounding rectangle of the region, an item that misses
        // the region itself stays as it is.
        if (!m_paintRegion.intersects(entry->item->paintedBounds().translated(paint.shift).toAlignedRect()))
            return;
        entry->item->paint(painter, paint);
    };
    if (row.kind == TrackRowSlot::Kind::track) {
        // Later clips in front of earlier ones; only those that may reach
        // into what is painted are looked up (a bar draws its handles and
        // glyphs a few points beyond its ends).
        const std::vector<QUuid>& clips = m_rowItems.rows().clipsOnTrack(index);
        // The range is half open. The reach is in points, so it covers less time the further the
        // view is zoomed in: at 100 points per second, 24 points are 0.24 s.
        const auto [first, last] = m_rowItems.rows().clipsReaching(index, paint.visible.left(), paint.visible.right(),
                                                                   m_metrics.pixelsPerSecond, clipReach);
        for (size_t i = first; i < last; ++i)
            paintItem(ItemKey::clip(clips[i]));
    } else {
        paintItem(ItemKey::of(row));
    }
    if (row.kind == TrackRowSlot::Kind::clip || row.kind == TrackRowSlot::Kind::track) {
        // The line takes the last point of the row's height and is drawn after the items, so it
        // lies over them. Property rows get none.
        const QRectF separator = paint.toViewport(QRectF(0, row.bottom() - 1, m_metrics.contentWidth(), 1));
        if (!separator.isEmpty()) {
            QColor line = QMTheme::Palette::divider();
            line.setAlphaF(separatorOpacity);
            painter.fillRect(separator, line);
        }
    }
}

void TimelineTrackArea::paintRows(QPainter& painter, const QRectF& visible, const QPointF& shift)
{
    const QRectF view = QRectF(viewport()->rect()).translated(-shift);
    const TrackPaint inPlace{visible, shift, view};
    // The graph editor's canvas paints itself over the background.
    if (m_graphCanvas)
        return;
    // In a sequence the reorder is ignored and all rows are painted in place. The conditional
    // yields a temporary copy, which the reference keeps alive to the end of the function.
    const std::optional<LayerReorderState>& reorder =
        m_state.composition().isSequence() ? std::nullopt : m_state.reorder();
    const auto [first, last] = m_rowItems.rows().rowsIn(visible.top(), visible.bottom());
    for (size_t index = first; index < last; ++index) {
        if (!reorder || !reorder->isDragging(m_rowItems.rows().rows()[index].layerID))
            paintRow(painter, index, inPlace);
    }
    if (!reorder)
        return;
    // The dragged blocks follow the pointer, in front of the others.
    const TrackPaint moved{visible.translated(0, -reorder->translation), shift + QPointF(0, reorder->translation),
                           view.translated(0, -reorder->translation)};
    // The painter shift moves down by the translation and the visible area moves up by it. With a
    // translation of 40, a row at 100 appears at 140, and a visible span of 140 to 200 becomes 100
    // to 160 in the row's own coordinates. That is why the rows below are tested against
    // moved.visible.
    for (const QUuid& layerID : reorder->layerIDs) {
        const auto range = layerRowRange(layerID);
        if (!range)
            continue;
        for (size_t index = range->first; index < range->second; ++index) {
            if (m_rowItems.rows().rows()[index].bottom() > moved.visible.top()
                && m_rowItems.rows().rows()[index].top < moved.visible.bottom())
                paintRow(painter, index, moved);
        }
    }
    const QRectF slot = TimelineDropSlot::frame(*reorder, m_state.rowHeight(), m_metrics.contentWidth());
    if (slot.intersects(visible)) {
        // Cut a little beyond the view so its rounded ends stay out of sight.
        const QRectF seen = slot.intersected(visible.adjusted(-8, 0, 8, 0));
        TimelineDropSlot::paint(painter, seen.translated(shift));
    }
}

void TimelineTrackArea::paintEvent(QPaintEvent* event)
{
    // Both calls come before the offset is read, since a rebuild sets the scroll ranges and may
    // change the scroll values.
    ensureBuilt();
    ensureItemsInView();
    QPainter painter(viewport());
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF visible = QRectF(event->rect()).translated(offset);
    const TrackPaint inPlace{visible, -offset, QRectF(viewport()->rect()).translated(offset)};
    painter.setClipRect(event->rect());
    painter.fillRect(event->rect(), QMTheme::Palette::trackBackground());
    // Kept in viewport coordinates for paintRow(), and set before any row is painted. It can be
    // several small rectangles whose bounding rectangle covers much more.
    m_paintRegion = event->region();

    const Composition& composition = m_state.composition();
    TrackBackground::paint(
        painter, inPlace, m_metrics,
        TrackBackground::Scene{m_state.rowHeight(), QSizeF(m_metrics.contentWidth(), m_contentHeight),
                               composition.duration, composition.workArea});
    if (composition.layers.empty())
        TrackBackground::paintEmptyHint(painter, inPlace, m_state.viewportSize());
    paintRows(painter, visible, -offset);
    if (StageDiagnostics::isEnabled())
        recordClipFrames();

    // Drawn last, so it lies over the rows. The line is cut to the content and the exposed area:
    // with y 100 to 700 exposed and content 500 high, it starts at 100 and is 400 long.
    if (const std::optional<QMTime>& snap = m_state.snapGuideTime()) {
        const double x = m_metrics.x(*snap);
        if (x + TimelineSnapGuide::width >= visible.left() && x - TimelineSnapGuide::width <= visible.right())
            TimelineSnapGuide::paint(painter, x - offset.x(), std::max(0.0, visible.top()) - offset.y(),
                                     std::min(m_contentHeight, visible.bottom()) - std::max(0.0, visible.top()));
    }
}

void TimelineTrackArea::repaintAsset(const QUuid& assetID)
{
    // While rows are rebuilt or a block is dragged away from its place,
    // the items' places are not where they are drawn.
    if (assetID.isNull() || m_dirty || m_graphCanvas || m_state.reorder()) {
        viewport()->update();
        return;
    }
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect view = viewport()->rect();
    // Only kept items are asked. A clip without one lies outside the band around the view, so it
    // has nothing on screen to repaint.
    for (const auto& [key, entry] : m_rowItems.items()) {
        if (!entry.item->showsAsset(assetID))
            continue;
        const QRect seen = entry.item->paintedBounds().translated(-offset).toAlignedRect().intersected(view);
        if (!seen.isEmpty())
            viewport()->update(seen);
    }
}

// Tests what is painted in front first: dragged blocks before the rows in place, and on a track
// the later clips before the earlier. Where clips overlap, the pointer thus gets the one that is
// seen. Null means empty space, a graph on show, or a row whose item does not claim the point.
TimelineTrackItem* TimelineTrackArea::itemAt(const QPointF& content)
{
    if (m_graphCanvas)
        return nullptr;
    ensureItemsInView();
    const auto hit = [&](size_t index, double dy) -> TimelineTrackItem* {
        const TrackRowSlot& row = m_rowItems.rows().rows()[index];
        // Items test against their resting place, so the drag is taken off the point: with a block
        // moved down by 40, a pointer at y 240 is tested at 200.
        const QPointF at = content - QPointF(0, dy);
        if (row.kind == TrackRowSlot::Kind::track) {
            const std::vector<QUuid>& clips = m_rowItems.rows().clipsOnTrack(index);
            for (auto it = clips.rbegin(); it != clips.rend(); ++it) {
                const KeptItem* entry = kept(ItemKey::clip(*it));
                if (entry && entry->item->hitTest(at))
                    return entry->item.get();
            }
            return nullptr;
        }
        const KeptItem* entry = kept(ItemKey::of(row));
        return entry && entry->item->hitTest(at) ? entry->item.get() : nullptr;
    };
    const std::optional<LayerReorderState>& reorder = m_state.reorder();
    if (reorder && !m_state.composition().isSequence()) {
        for (const QUuid& layerID : reorder->layerIDs) {
            const auto range = layerRowRange(layerID);
            if (!range)
                continue;
            for (size_t index = range->first; index < range->second; ++index) {
                if (TimelineTrackItem* item = hit(index, reorder->translation))
                    return item;
            }
        }
    }
    // rowsIn() takes a span, so the point is widened by the smallest step a double allows.
    const auto [first, last] = m_rowItems.rows().rowsIn(content.y(), std::nextafter(content.y(), HUGE_VAL));
    for (size_t index = first; index < last; ++index) {
        if (reorder && reorder->isDragging(m_rowItems.rows().rows()[index].layerID))
            continue;
        if (TimelineTrackItem* item = hit(index, 0))
            return item;
    }
    return nullptr;
}

void TimelineTrackArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Another button pressed while the left one is held ends what the
        // left press began, and does nothing else.
        if ((m_pressedItem || m_emptyRowsScrub.isActive()) && (event->buttons() & Qt::LeftButton)) {
            cancelGesture();
            // A right press may also bring a context menu event. The flag lets contextMenuEvent()
            // swallow that one, so ending a drag with the right button does not open a menu. The
            // next left press clears a flag that was never used.
            m_skipNextMouseMenu = event->button() == Qt::RightButton;
            event->accept();
            return;
        }
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_skipNextMouseMenu = false;
    // A press whose release never came ends before the next one begins.
    cancelGesture();
    ensureBuilt();
    const QPointF content = contentAt(event->position());
    // Held in content coordinates, so the origin of a drag stays on the same spot of the timeline
    // when the view scrolls under it.
    m_pressContent = content;
    // A press goes to one receiver, the item hit or else the scrub of the empty rows. Moves and
    // the release follow the same choice by looking at m_pressedItem.
    m_pressedItem = itemAt(content);
    if (m_pressedItem)
        m_pressedItem->press(TrackPointer{content, content, event->modifiers()});
    else
        m_emptyRowsScrub.press(content, m_metrics);
    event->accept();
}

void TimelineTrackArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        // A press whose release never came (the mouse was taken elsewhere).
        cancelGesture();
        // Mouse tracking also sends moves with no button held; they drive the hover, while a move
        // with the left button down goes on to the drag below.
        track(event->position());
        return;
    }
    ensureBuilt();
    const QPointF content = contentAt(event->position());
    if (m_pressedItem)
        m_pressedItem->move(TrackPointer{content, m_pressContent, event->modifiers()});
    else
        m_emptyRowsScrub.move(content, m_metrics);
}

void TimelineTrackArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF content = contentAt(event->position());
    // The pointer is cleared before release() runs, so a lost grab or rebuild set off by the
    // release finds no press and cannot cancel the finished gesture.
    if (TimelineTrackItem* item = std::exchange(m_pressedItem, nullptr))
        item->release(TrackPointer{content, m_pressContent, event->modifiers()});
    else
        m_emptyRowsScrub.release(content);
}

// Brings hover, pointer shape and status tip in line with the given position; no position means
// that the mouse has left. The previous item is told before the new one takes over.
void TimelineTrackArea::track(const std::optional<QPointF>& viewportPoint)
{
    ensureBuilt();
    TimelineTrackItem* item = nullptr;
    QPointF content;
    if (viewportPoint) {
        content = contentAt(*viewportPoint);
        item = itemAt(content);
    }
    if (item != m_hoveredItem) {
        if (m_hoveredItem)
            m_hoveredItem->hover(std::nullopt);
        m_hoveredItem = item;
        viewport()->update();
    }
    if (item)
        item->hover(content);
    // Asked on every move and not just when the item changes, since the shape and tip depend on
    // the point within the item.
    const std::optional<Qt::CursorShape> shape = item ? item->cursorAt(content) : std::nullopt;
    if (shape)
        viewport()->setCursor(*shape);
    else
        viewport()->unsetCursor();
    const QString tip = item ? item->statusTipAt(content) : QString();
    // Over a spot without a tip of its own the area's general hint is shown; after the mouse has
    // left, the text is empty.
    m_regionTip->setText(tip.isEmpty() && viewportPoint ? statusTipText() : tip);
}

void TimelineTrackArea::recordClipFrames()
{
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QWidget* window = viewport()->window();
    for (const auto& [key, entry] : m_rowItems.items()) {
        // The kept items include property rows, which are not clip bars and are passed over, as
        // are bars without a layer. Frames are recorded in the coordinates of the top-level
        // window, hence the mapping below.
        const auto* clip = dynamic_cast<const ClipBarItem*>(entry.item.get());
        if (!clip || clip->layerID().isNull())
            continue;
        const QRectF inViewport = clip->bar().translated(-offset);
        const QPointF topLeft = viewport()->mapTo(window, inViewport.topLeft());
        StageDiagnostics::recordClipFrame(clip->layerID(), QRectF(topLeft, inViewport.size()));
    }
}

void TimelineTrackArea::contextMenuEvent(QContextMenuEvent* event)
{
    // The flag is taken only by a menu event from the mouse, as the reason is tested first; a menu
    // asked for by keyboard opens and leaves the flag alone.
    if (event->reason() == QContextMenuEvent::Mouse && std::exchange(m_skipNextMouseMenu, false)) {
        event->accept();
        return;
    }
    ensureBuilt();
    // Delivered for the viewport, in its coordinates.
    const QPointF content = contentAt(event->pos());
    TimelineTrackItem* item = itemAt(content);
    QMenu* menu = item ? item->contextMenu(content, this) : nullptr;
    if (!menu) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    // popup() returns at once, so the menu cannot be deleted here and has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// The pointer is cleared before cancel() is called, so a nested call does not cancel the same item
// twice. Without a pressed item only the scrub is cancelled.
void TimelineTrackArea::cancelGesture()
{
    if (TimelineTrackItem* item = std::exchange(m_pressedItem, nullptr))
        item->cancel();
    m_emptyRowsScrub.cancel();
}

void TimelineTrackArea::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Qt reports 120 units for one notch of a common wheel, so 240 counts as 2 steps and a
        // fine device sending 60 as half a step.
        m_pinch.wheel(event->angleDelta().y() / 120.0);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

bool TimelineTrackArea::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)
        cancelGesture();
    return QAbstractScrollArea::event(event);
}

void TimelineTrackArea::hideEvent(QHideEvent* event)
{
    // A hidden widget would not get the release, so the press ends here.
    cancelGesture();
    QAbstractScrollArea::hideEvent(event);
}

bool TimelineTrackArea::viewportEvent(QEvent* event)
{
    // The viewport holds the press, so it is the one that loses the grab.
    if (event->type() == QEvent::UngrabMouse)
        cancelGesture();
    if (event->type() == QEvent::Leave) {
        track(std::nullopt);
    } else if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // A help event can arrive before the queued rebuild, so the rows are brought up to date
        // before the hit test. With no item or an empty tip the event goes on to the base class.
        ensureBuilt();
        const QPointF content = contentAt(help->pos());
        if (TimelineTrackItem* item = itemAt(content)) {
            const QString tip = item->toolTipAt(content);
            if (!tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), tip, viewport());
                return true;
            }
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_pinchMagnification = 1;
            break;
        case Qt::ZoomNativeGesture:
            // Each event carries the change since the previous one.
            m_pinchMagnification *= 1 + gesture->value();
            // Takes the total since the gesture began, not the single change: two events of 0.1
            // give 1.1 and then 1.21. The total is set back to 1 at the start and at the end, so
            // one pinch does not carry into the next.
            m_pinch.change(m_pinchMagnification);
            break;
        case Qt::EndNativeGesture:
            m_pinch.end();
            m_pinchMagnification = 1;
            break;
        default:
            return QAbstractScrollArea::viewportEvent(event);
        }
        event->accept();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
