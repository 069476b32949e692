#include "timeline/TimelinePanelState.h"

#include "timeline/TimelineLayout.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <algorithm>

namespace {

// The least height of the graph editor's content.
constexpr double graphMinimumHeight = 120;

} // namespace

TimelinePanelState::TimelinePanelState(WorkspaceContext& context, QObject* parent)
    : QObject(parent), m_context(context)
{
    connect(&context.editor().timelineView(), &TimelineViewState::expandedPropertyRowsChanged, this,
            [this] { ++m_unfoldings; });
}

const Composition& TimelinePanelState::composition() const
{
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
    if (!m_endMemo || !m_endMemo->layers.sharesStorage(shown.layers))
        m_endMemo = EndMemo{shown.layers, shown.contentEnd()};
    return std::max(shown.duration, m_endMemo->end, QMTime::ExactLess());
}

double TimelinePanelState::blocksHeight(const Composition& shown) const
{
    const double height = rowHeight();
    if (!m_heightMemo || !m_heightMemo->layers.sharesStorage(shown.layers) || m_heightMemo->rowHeight != height
        || m_heightMemo->unfoldings != m_unfoldings) {
        const TimelineViewState& view = editor().timelineView();
        double blocks = 0;
        for (const Layer& layer : shown.layers)
            blocks += TimelineLayout::blockHeight(layer, height, view);
        m_heightMemo = HeightMemo{shown.layers, height, m_unfoldings, blocks};
    }
    return m_heightMemo->blocks;
}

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
    if (shown.isSequence())
        return std::max(double(shown.tracks.size() + 1) * rowHeight(), visible);
    // As TimelineLayout::contentHeight adds them up.
    return std::max(rowHeight() + blocksHeight(shown), visible);
}

std::vector<GraphCurve> TimelinePanelState::availableGraphCurves() const
{
    const SelectionState& selection = editor().selection();
    std::vector<GraphCurve> curves;
    for (const Layer& layer : composition().layers) {
        if (selection.hasSelection() && !selection.selectedLayerIDs().contains(layer.id))
            continue;
        std::vector<GraphCurve> layerCurves = GraphCurve::curves(layer);
        std::move(layerCurves.begin(), layerCurves.end(), std::back_inserter(curves));
    }
    return curves;
}

std::vector<GraphCurve> TimelinePanelState::visibleGraphCurves() const
{
    std::vector<GraphCurve> curves = availableGraphCurves();
    const TimelineViewState& view = editor().timelineView();
    curves.erase(std::remove_if(curves.begin(), curves.end(),
                                [&](const GraphCurve& curve) { return !view.isGraphCurveVisible(curve.id()); }),
                 curves.end());
    return curves;
}

void TimelinePanelState::fitToWindow()
{
    if (!(m_viewportSize.width() > 0))
        return;
    editor().timelineView().setPixelsPerSecond(TimelineMetrics::zoomToFit(timelineDuration(), m_viewportSize.width()));
}
