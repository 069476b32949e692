/*
 * Keeps the panel's view values and works out metrics, heights and graph curves from the active
 * composition when asked. Each setter compares first and signals only a real change, so followers
 * are not woken by a repeated value. Results that walk the layers are kept in mutable memos beside
 * a copy of the layer list they came from, so the const getters write and must not run on several
 * threads at once. Curves pass through three stages: per layer, joined for the selection, then
 * filtered by what is hidden; the first stage records which entries it replaced and the second
 * uses up that record.
 */
#include "timeline/TimelinePanelState.h"

#include "timeline/TimelineLayout.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The least height of the graph editor's content.
constexpr double graphMinimumHeight = 120;

} // namespace

TimelinePanelState::TimelinePanelState(WorkspaceContext& context, QObject* parent)
    : QObject(parent), m_context(context)
{
    // Unfolding rows leaves the layer list as it is, so this counter is what tells blocksHeight
    // that its memo is out of date.
    connect(&context.editor().timelineView(), &TimelineViewState::expandedPropertyRowsChanged, this,
            [this] { ++m_unfoldings; });
}

const Composition& TimelinePanelState::composition() const
{
    // Static, so that the returned reference stays valid after the call when there is no active
    // composition.
    static const Composition none = Composition::make({.duration = QMTime::zero});
    const Composition* active = m_context.composition();
    return active ? *active : none;
}

EditorState& TimelinePanelState::editor() const
{
    return m_context.editor();
}

void TimelinePanelState::setOffsets(double horizontal, double vertical)
{
    // Clamped before the comparison, so asking for -5 while already at 0 emits nothing. No upper
    // limit is applied here.
    horizontal = std::max(0.0, horizontal);
    vertical = std::max(0.0, vertical);
    if (horizontal == m_horizontalOffset && vertical == m_verticalOffset)
        return;
    m_horizontalOffset = horizontal;
    m_verticalOffset = vertical;
    Q_EMIT offsetsChanged();
}

void TimelinePanelState::setViewportSize(const QSizeF& size)
{
    if (size == m_viewportSize)
        return;
    m_viewportSize = size;
    Q_EMIT viewportSizeChanged();
}

void TimelinePanelState::setDropTargeted(bool targeted)
{
    if (targeted == m_isDropTargeted)
        return;
    m_isDropTargeted = targeted;
    Q_EMIT isDropTargetedChanged();
}

void TimelinePanelState::setSnapGuideTime(const std::optional<QMTime>& time)
{
    if (time == m_snapGuideTime)
        return;
    m_snapGuideTime = time;
    Q_EMIT snapGuideTimeChanged();
}

void TimelinePanelState::setReorder(const std::optional<LayerReorderState>& reorder)
{
    if (reorder == m_reorder)
        return;
    m_reorder = reorder;
    Q_EMIT reorderChanged();
}

double TimelinePanelState::rowHeight() const
{
    return editor().timelineView().timelineRowHeight();
}

QMTime TimelinePanelState::timelineDuration() const
{
    const Composition& shown = composition();
    // A layer that ends at 12 s in a composition of 10 s gives 12 s; without layers past the end
    // the duration stands.
    return std::max(shown.duration, m_contentEnd.contentEnd(shown.layers), QMTime::ExactLess());
}

double TimelinePanelState::blocksHeight(const Composition& shown) const
{
    const double height = rowHeight();
    // The sum depends on the layers, the row height and the unfolded rows, and each has its own
    // check here. Any new input to the block height needs one too, or a stale sum is returned.
    if (!m_heightMemo || !m_heightMemo->layers.sharesStorage(shown.layers) || m_heightMemo->rowHeight != height
        || m_heightMemo->unfoldings != m_unfoldings) {
        const TimelineViewState& view = editor().timelineView();
        double blocks = 0;
        // With no layer's rows unfolded every block is one row high.
        const bool anyUnfolded = !view.expandedPropertyRows().isEmpty();
        for (const Layer& layer : shown.layers)
            blocks += anyUnfolded ? TimelineLayout::blockHeight(layer, height, view) : height;
        m_heightMemo = HeightMemo{shown.layers, height, m_unfoldings, blocks};
    }
    return m_heightMemo->blocks;
}

// Before the track area has reported a size its width is 0, and the default minimum width is used
// instead.
TimelineMetrics TimelinePanelState::metrics() const
{
    return TimelineMetrics{editor().timelineView().pixelsPerSecond(), timelineDuration(), composition().frameRate,
                           std::max(TimelineMetrics::defaultMinimumWidth, m_viewportSize.width())};
}

double TimelinePanelState::contentHeight() const
{
    const Composition& shown = composition();
    const double visible = m_viewportSize.height();
    if (editor().timelineView().isGraphEditorVisible())
        return std::max(visible, graphMinimumHeight);
    // Two tracks at a row height of 30 give (2 + 1) * 30 = 90; a visible height of 200 raises that
    // to 200.
    if (shown.isSequence())
        return std::max(double(shown.tracks.size() + 1) * rowHeight(), visible);
    // As TimelineLayout::contentHeight adds them up.
    return std::max(rowHeight() + blocksHeight(shown), visible);
}

const std::vector<TimelinePanelState::LayerCurves>& TimelinePanelState::curvesByLayer() const
{
    const CowVector<Layer>& layers = composition().layers;
    // Entries are matched to layers by index, so the sizes must agree before a change list can be
    // applied. On the first call, or when they differ, everything is treated as restacked.
    const CowChanges changes = m_curvesLayers && m_layerCurves.size() == m_curvesLayers->size()
                                 ? layers.changesSince(*m_curvesLayers)
                                 : CowChanges{CowChanges::Kind::restacked, {}};
    if (changes.isSame()) {
        m_curvesLayers = layers;
        return m_layerCurves;
    }
    // The entry shares ownership of the layer. That keeps the layer's address from being reused
    // while the entry exists, which the lookup by address below relies on. The curves are found
    // before the pointer is moved away.
    const auto curvesOf = [&](size_t i) {
        std::shared_ptr<const Layer> layer = layers.sharedAt(i);
        std::vector<GraphCurve> curves = GraphCurve::curves(*layer);
        return LayerCurves{std::move(layer), std::move(curves)};
    };
    // The same stack with some layers edited: only their entries are
    // replaced, the others stay where they are.
    if (!changes.isRestacked()) {
        for (const size_t i : changes.indices) {
            m_layerCurves[i] = curvesOf(i);
            // Noted for availableGraphCurves. Several edits of one layer between two of its calls
            // list the same index more than once.
            m_replacedCurves.push_back(i);
        }
        // Nobody asked for the available curves for long: they start afresh.
        if (m_replacedCurves.size() > layers.size()) {
            // With three layers the fourth noted replacement lands here. The flag makes the next
            // call scan every layer, so the dropped indices are not missed.
            m_replacedCurves.clear();
            m_restackedCurves = true;
        }
        m_curvesLayers = layers;
        return m_layerCurves;
    }
    m_replacedCurves.clear();
    m_restackedCurves = true;
    // Layers that came or went shift the others: those are found by value.
    std::vector<LayerCurves> earlier = std::move(m_layerCurves);
    // The key is the address of the layer object, so an unchanged layer is found at whatever index
    // it now has.
    std::unordered_map<const Layer*, size_t> byValue;
    byValue.reserve(earlier.size());
    for (size_t i = 0; i < earlier.size(); ++i)
        byValue.emplace(earlier[i].layer.get(), i);
    m_layerCurves.clear();
    m_layerCurves.reserve(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        const auto found = byValue.find(&layers[i]);
        // An entry already moved out has a null layer. If the same layer object appears twice in
        // the stack, the second place therefore gets curves of its own.
        if (found != byValue.end() && earlier[found->second].layer)
            m_layerCurves.push_back(std::move(earlier[found->second]));
        else
            m_layerCurves.push_back(curvesOf(i));
    }
    m_curvesLayers = layers;
    return m_layerCurves;
}

const std::vector<GraphCurve>& TimelinePanelState::availableGraphCurves() const
{
    const QSet<QUuid>& selected = editor().selection().selectedLayerIDs();
    // Must run before the replaced indices and the restacked flag are read below, since this call
    // brings both up to date.
    const std::vector<LayerCurves>& byLayer = curvesByLayer();
    const CowVector<Layer>& layers = composition().layers;
    if (m_available && m_available->layers.sharesStorage(layers) && m_available->selection == selected)
        return m_available->curves;
    const auto gives = [&](size_t i) {
        return !byLayer[i].curves.empty() && (selected.isEmpty() || selected.contains(byLayer[i].layer->id));
    };
    std::vector<size_t> givers;
    if (m_available && !m_restackedCurves && m_available->selection == selected) {
        // The same stack and selection: only the replaced layers may have
        // come or gone.
        givers = std::move(m_available->givers);
        // The search keeps the indices ascending, which is the stacking order of the joined
        // curves. With givers 0, 2, 5, layer 3 gaining curves gives 0, 2, 3, 5. A repeated index
        // changes nothing the second time.
        for (const size_t i : m_replacedCurves) {
            const auto at = std::lower_bound(givers.begin(), givers.end(), i);
            const bool listed = at != givers.end() && *at == i;
            if (gives(i) && !listed)
                givers.insert(at, i);
            else if (!gives(i) && listed)
                givers.erase(at);
        }
    } else {
        for (size_t i = 0; i < byLayer.size(); ++i) {
            if (gives(i))
                givers.push_back(i);
        }
    }
    // Both records describe changes since the memo stored below, so they start empty with it.
    m_replacedCurves.clear();
    m_restackedCurves = false;
    std::vector<GraphCurve> curves;
    for (const size_t i : givers)
        curves.insert(curves.end(), byLayer[i].curves.begin(), byLayer[i].curves.end());
    m_available = AvailableMemo{layers, selected, std::move(givers), std::move(curves)};
    return m_available->curves;
}

std::vector<GraphCurve> TimelinePanelState::visibleGraphCurves() const
{
    // A copy, so that removing the hidden curves leaves the memo whole.
    std::vector<GraphCurve> curves = availableGraphCurves();
    const TimelineViewState& view = editor().timelineView();
    // A curve's id is written out from its address; with nothing hidden
    // there is nothing to look up.
    if (view.hiddenGraphCurves().isEmpty())
        return curves;
    curves.erase(std::remove_if(curves.begin(), curves.end(),
                                [&](const GraphCurve& curve) { return !view.isGraphCurveVisible(curve.id()); }),
                 curves.end());
    return curves;
}

void TimelinePanelState::fitToWindow()
{
    // Written as a negated comparison so that a width that is not a number also returns.
    if (!(m_viewportSize.width() > 0))
        return;
    editor().timelineView().setPixelsPerSecond(TimelineMetrics::zoomToFit(timelineDuration(), m_viewportSize.width()));
}
