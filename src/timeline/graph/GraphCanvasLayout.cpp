#include "timeline/graph/GraphCanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int fewestSamples = 16;
constexpr int mostSamples = 2000;
constexpr double lowestPlot = 12;

// The samples of the whole span whose points lie within `visible`, with one
// more on either side so that the line runs on past both edges. At least two
// steps, as a line needs them.
std::pair<int, int> visibleSamples(double x0, double x1, int samples, const QRectF& visible)
{
    const double step = (x1 - x0) / samples;
    if (!(step > 0) || !std::isfinite(step) || visible.isNull())
        return {0, samples};
    const double first = std::floor((visible.left() - x0) / step) - 1;
    const double last = std::ceil((visible.right() - x0) / step) + 1;
    int from = int(std::clamp(first, 0.0, double(samples)));
    int to = int(std::clamp(last, 0.0, double(samples)));
    if (to - from < 2) {
        to = std::min(samples, from + 2);
        from = std::max(0, to - 2);
    }
    return {from, to};
}

} // namespace

int GraphCanvasLayout::sampleCount(double width)
{
    const double half = std::isfinite(width) ? std::trunc(width * 0.5) : 0;
    return int(std::clamp(half, double(fewestSamples), double(mostSamples)));
}

GraphPlot GraphCanvasLayout::plotFor(const GraphCanvasInputs& inputs)
{
    return {QRectF(0, verticalPadding, inputs.width, std::max(lowestPlot, inputs.height - 2 * verticalPadding)),
            inputs.pixelsPerSecond};
}

std::vector<GraphSegment> GraphCanvasLayout::editableSegments(const GraphCurve& curve, const QSet<QUuid>& selected)
{
    std::vector<GraphSegment> segments;
    const std::vector<Keyframe>& keyframes = curve.keyframes();
    for (size_t i = 0; i + 1 < keyframes.size(); ++i) {
        if (keyframes[i].mode == InterpolationMode::bezier && selected.contains(keyframes[i].id))
            segments.push_back({keyframes[i], keyframes[i + 1]});
    }
    return segments;
}

GraphCanvasLayout GraphCanvasLayout::make(const GraphCanvasInputs& inputs, const QSet<QUuid>& selectedKeyframes,
                                          const std::optional<QHash<QString, GraphValueRange>>& frozen,
                                          const QRectF& visible)
{
    GraphCanvasLayout layout;
    layout.plot = plotFor(inputs);
    const GraphPlot& plot = layout.plot;
    layout.samples = sampleCount(inputs.width);
    for (int i = 0; i <= 4; ++i)
        layout.gridLines.push_back(plot.rect.top() + plot.rect.height() * i * 0.25);

    const QMTime start = inputs.plotRange.start;
    const QMTime end = inputs.plotRange.end();
    const double span = (end - start).seconds();
    const auto [first, last] = visibleSamples(plot.x(start), plot.x(end), layout.samples, visible);
    const auto sampleTime = [&](int i) { return start + QMTime::fromSeconds(span * (double(i) / layout.samples)); };
    const auto x = [&](const QMTime& time) { return plot.x(time); };

    for (size_t c = 0; c < inputs.curves.size(); ++c) {
        const GraphCurve& curve = inputs.curves[c];
        const GraphValueRange range =
            frozen && frozen->contains(curve.id()) ? frozen->value(curve.id()) : curve.valueRange();
        layout.ranges.push_back(range);
        layout.lines.push_back(curve.path(sampleTime(first), sampleTime(last), last - first, x,
                                          [&](double value) { return plot.y(value, range); }));
        for (GraphSegment& segment : editableSegments(curve, selectedKeyframes))
            layout.handles.emplace_back(curve, std::move(segment), range, plot);
        for (const Keyframe& keyframe : curve.keyframes()) {
            // A value without the curve's component (a mask path) has no place on the graph.
            if (const std::optional<double> value = curve.keyframeValue(keyframe)) {
                layout.markers.push_back({c, keyframe, QPointF(plot.x(keyframe.time), plot.y(*value, range)),
                                          selectedKeyframes.contains(keyframe.id)});
            }
        }
    }
    return layout;
}

const GraphCanvasLayout::Marker* GraphCanvasLayout::markerAt(const QPointF& point) const
{
    for (auto marker = markers.rbegin(); marker != markers.rend(); ++marker) {
        if (squareAround(marker->centre, markerHitSide).contains(point))
            return &*marker;
    }
    return nullptr;
}

std::optional<std::pair<size_t, GraphEasingHandles::Knob>> GraphCanvasLayout::knobAt(const QPointF& point) const
{
    for (size_t i = handles.size(); i-- > 0;) {
        if (const std::optional<GraphEasingHandles::Knob> knob = handles[i].knobAt(point))
            return std::make_pair(i, *knob);
    }
    return std::nullopt;
}
