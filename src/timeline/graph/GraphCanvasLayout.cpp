/*
 * Computes where the graph's grid, curves, keyframe markers and easing handles lie, and which part
 * of the canvas a new layout changes. `make` builds a layout and takes over from an earlier one
 * whatever has the same inputs; `changedArea` compares two layouts to give one rectangle to
 * repaint. Handles and markers of all curves sit in flat vectors, with `handleStarts` and
 * `markerStarts` marking where each curve's share begins. `markerAt` and `knobAt` search those
 * vectors for the item under a point.
 */
#include "timeline/graph/GraphCanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int fewestSamples = 16;
constexpr int mostSamples = 2000;
// Keeps the plot's height positive when the canvas is lower than its padding.
constexpr double lowestPlot = 12;

// The samples of the whole span whose points lie within `visible`, with one
// more on either side so that the line runs on past both edges. At least two
// steps, as a line needs them.
std::pair<int, int> visibleSamples(double x0, double x1, int samples, const QRectF& visible)
{
    const double step = (x1 - x0) / samples;
    // A span without width cannot be divided into steps, and a null `visible` means no clipping;
    // either way the whole span is sampled.
    if (!(step > 0) || !std::isfinite(step) || visible.isNull())
        return {0, samples};
    // With 500 samples from x 0 to 1000 the step is 2, so a view from 100 to 300 needs samples 49
    // to 151.
    const double first = std::floor((visible.left() - x0) / step) - 1;
    const double last = std::ceil((visible.right() - x0) / step) + 1;
    // Clamped while still a double, as converting a value outside the range of `int` is undefined.
    int from = int(std::clamp(first, 0.0, double(samples)));
    int to = int(std::clamp(last, 0.0, double(samples)));
    // A view wholly right of the span clamps both ends to the last sample; for 500 samples this
    // gives 498 to 500.
    if (to - from < 2) {
        to = std::min(samples, from + 2);
        from = std::max(0, to - 2);
    }
    return {from, to};
}

} // namespace

// One sample for every two pixels, within limits: a width of 800 gives 400, a width of 20 gives 16
// and a width of 10000 gives 2000. A width that is not finite gets the minimum.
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

// A segment belongs to the keyframe at its left end. With bezier keyframes A, B and C and only B
// selected, the result is B to C; selecting only C gives nothing, as no segment starts there.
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

// Without `earlier` everything is computed. With it, curves are matched by position in the list,
// and lines, handles and markers are each copied only if all they depend on is equal. `frozen`
// holds value ranges that stay in force in place of those the curves would now have.
GraphCanvasLayout GraphCanvasLayout::make(const GraphCanvasInputs& inputs, const QSet<QUuid>& selectedKeyframes,
                                          const std::optional<QHash<QString, GraphValueRange>>& frozen,
                                          const QRectF& visible, const std::optional<Earlier>& earlier)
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
    layout.sampled = {first, last};
    // Lines depend on the plot, the sample grid and the visible part of it, but not on the
    // selection, which is why this test is apart from `samePlot`.
    const bool sameSamples = earlier && earlier->layout.plot == plot && earlier->layout.samples == layout.samples
                          && earlier->layout.sampled == layout.sampled
                          && earlier->inputs.plotRange == inputs.plotRange;
    // The index counts over the whole span, not the visible part, so scrolling leaves each sample
    // at its time and the line does not shimmer.
    const auto sampleTime = [&](int i) { return start + QMTime::fromSeconds(span * (double(i) / layout.samples)); };
    const auto x = [&](const QMTime& time) { return plot.x(time); };

    const bool samePlot =
        earlier && earlier->layout.plot == plot && earlier->layout.selectedKeyframes == selectedKeyframes;
    layout.selectedKeyframes = selectedKeyframes;
    // One entry more than there are curves, for the closing end added after the loop.
    layout.handleStarts.reserve(inputs.curves.size() + 1);
    layout.markerStarts.reserve(inputs.curves.size() + 1);
    if (earlier) {
        layout.handles.reserve(earlier->layout.handles.size());
        layout.markers.reserve(earlier->layout.markers.size());
    }
    for (size_t c = 0; c < inputs.curves.size(); ++c) {
        const GraphCurve& curve = inputs.curves[c];
        // The earlier layout may have had fewer curves, so its vectors are bounds-checked before
        // they are indexed.
        const GraphCurve* before = earlier && c < earlier->inputs.curves.size() && c < earlier->layout.ranges.size()
                                     ? &earlier->inputs.curves[c]
                                     : nullptr;
        // A curve of the same id keeps the range held for it; finding the
        // id is dearer than the rest of the curve's layout.
        const bool sameID = before && before->address == curve.address && before->component == curve.component;
        bool held = false;
        GraphValueRange range;
        // The range held last time wins over the map, so a frozen range must keep its value for as
        // long as the same curve stays frozen.
        if (frozen && sameID && c < earlier->layout.heldRanges.size() && earlier->layout.heldRanges[c]) {
            held = true;
            range = earlier->layout.ranges[c];
        } else if (const auto found =
                       frozen ? frozen->constFind(curve.id()) : QHash<QString, GraphValueRange>::const_iterator();
                   frozen && found != frozen->constEnd()) {
            held = true;
            range = *found;
        } else {
            range = curve.valueRange();
        }
        layout.ranges.push_back(range);
        layout.heldRanges.push_back(held);
        // Colour is left out, since it does not alter the line's path; the reuse of handles and
        // markers below tests it separately.
        const bool sameCurve = sameID && c < earlier->layout.lines.size() && earlier->layout.ranges[c] == range
                            && before->property == curve.property;
        const bool unchanged = sameSamples && sameCurve;
        // Lets `changedArea` skip the line without comparing points. That holds only if its
        // `before` is the layout that was passed here as `earlier`.
        layout.keptLines.push_back(unchanged);
        if (unchanged)
            layout.lines.push_back(earlier->layout.lines[c]);
        else
            layout.lines.push_back(curve.path(sampleTime(first), sampleTime(last), last - first, x,
                                              [&](double value) { return plot.y(value, range); }));
        // Pushed for each curve, even one that adds nothing: curves with 2, 0 and 3 markers get
        // the starts 0, 2 and 2, closed by 5.
        layout.handleStarts.push_back(layout.handles.size());
        layout.markerStarts.push_back(layout.markers.size());
        // The same keyframes in the same plot and range sit where they sat.
        if (samePlot && sameCurve && before->color == curve.color && c + 1 < earlier->layout.markerStarts.size()
            && c + 1 < earlier->layout.handleStarts.size()) {
            const GraphCanvasLayout& was = earlier->layout;
            layout.handles.insert(layout.handles.end(), was.handles.begin() + std::ptrdiff_t(was.handleStarts[c]),
                                  was.handles.begin() + std::ptrdiff_t(was.handleStarts[c + 1]));
            for (size_t m = was.markerStarts[c]; m < was.markerStarts[c + 1]; ++m) {
                layout.markers.push_back(was.markers[m]);
                layout.markers.back().curve = c;
            }
            continue;
        }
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
    // The closing entries let the last curve's share be read as start to next start, like any
    // other.
    layout.handleStarts.push_back(layout.handles.size());
    layout.markerStarts.push_back(layout.markers.size());
    return layout;
}

namespace {

// Room around a changed line or glyph for its stroke and antialiasing.
constexpr double changePadding = 3;

// The bounds of the points [from, to] of a line, clamped to it; never null.
QRectF pointBounds(const QPainterPath& path, int from, int to)
{
    // The clamping lets callers ask for one point beyond either end of the line. An empty path
    // leaves `from` above `to` and yields a null rectangle.
    from = std::max(0, from);
    to = std::min(path.elementCount() - 1, to);
    if (from > to)
        return {};
    double left = path.elementAt(from).x;
    double right = left;
    double top = path.elementAt(from).y;
    double bottom = top;
    for (int i = from + 1; i <= to; ++i) {
        left = std::min(left, path.elementAt(i).x);
        right = std::max(right, path.elementAt(i).x);
        top = std::min(top, path.elementAt(i).y);
        bottom = std::max(bottom, path.elementAt(i).y);
    }
    // The margin gives a single point some size; otherwise its rectangle would be null and `unite`
    // would drop it.
    return QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-0.5, -0.5, 0.5, 0.5);
}

// A null rectangle stands for no area yet, so a running union can start from a default `QRectF`.
QRectF unite(const QRectF& a, const QRectF& b)
{
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    return a.united(b);
}

// Covers both anchors and the full squares of the knobs, and with them anything drawn straight
// between these. Handles without anchors give a null area.
QRectF knobsArea(const GraphEasingHandles& handles)
{
    QRectF area;
    if (const auto& anchors = handles.anchors()) {
        // Normalized because the second anchor may lie above the first, which would make the
        // height negative.
        area = QRectF(anchors->from, anchors->to).normalized();
        for (const GraphEasingHandles::Knob knob : {GraphEasingHandles::Knob::out, GraphEasingHandles::Knob::in}) {
            if (const std::optional<QPointF> at = handles.knobPosition(knob))
                area = unite(area, squareAround(*at, GraphEasingHandles::knobDiameter));
        }
    }
    return area;
}

bool sameHandles(const GraphEasingHandles& a, const GraphEasingHandles& b)
{
    const auto& anchorsA = a.anchors();
    const auto& anchorsB = b.anchors();
    if (anchorsA.has_value() != anchorsB.has_value())
        return false;
    if (anchorsA && (anchorsA->from != anchorsB->from || anchorsA->to != anchorsB->to))
        return false;
    for (const GraphEasingHandles::Knob knob : {GraphEasingHandles::Knob::out, GraphEasingHandles::Knob::in}) {
        if (a.knobPosition(knob) != b.knobPosition(knob))
            return false;
    }
    return a.address() == b.address();
}

} // namespace

// Returns a null rectangle when nothing visible differs. The colours are indexed by curve, so each
// list needs an entry for every line of its layout; `at` throws if one is missing.
QRectF GraphCanvasLayout::changedArea(const GraphCanvasLayout& before, const std::vector<QColor>& colorsBefore,
                                      const GraphCanvasLayout& after, const std::vector<QColor>& colorsAfter)
{
    QRectF area;
    const size_t lines = std::max(before.lines.size(), after.lines.size());
    for (size_t c = 0; c < lines; ++c) {
        // A line that was added, removed or recoloured is repainted over its whole length, in its
        // old and new place.
        if (c >= before.lines.size() || c >= after.lines.size() || colorsBefore.at(c) != colorsAfter.at(c)) {
            if (c < before.lines.size())
                area = unite(area, before.lines[c].boundingRect());
            if (c < after.lines.size())
                area = unite(area, after.lines[c].boundingRect());
            continue;
        }
        // A line taken over as it was has not moved.
        if (c < after.keptLines.size() && after.keptLines[c])
            continue;
        const QPainterPath& old = before.lines[c];
        const QPainterPath& now = after.lines[c];
        // With different numbers of points the elements no longer pair up by index, so both lines
        // count in full.
        if (old.elementCount() != now.elementCount()) {
            area = unite(area, unite(old.boundingRect(), now.boundingRect()));
            continue;
        }
        // Finds the outermost changed points. If only 10 and 14 moved, the area spans points 9 to
        // 15 of both lines, the old one to erase and the new one to draw.
        int first = -1;
        int last = -1;
        for (int i = 0; i < old.elementCount(); ++i) {
            const QPainterPath::Element& a = old.elementAt(i);
            const QPainterPath::Element& b = now.elementAt(i);
            if (a.x != b.x || a.y != b.y || a.type != b.type) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        // A moved point changes the segments on either side of it.
        if (first >= 0)
            area = unite(area, unite(pointBounds(old, first - 1, last + 1), pointBounds(now, first - 1, last + 1)));
    }
    const auto markerArea = [](const Marker& marker) { return squareAround(marker.centre, markerSize); };
    // Markers are paired by index, which means nothing once their number differs, so then all of
    // them count.
    if (before.markers.size() != after.markers.size()) {
        for (const Marker& marker : before.markers)
            area = unite(area, markerArea(marker));
        for (const Marker& marker : after.markers)
            area = unite(area, markerArea(marker));
    } else {
        for (size_t i = 0; i < after.markers.size(); ++i) {
            const Marker& a = before.markers[i];
            const Marker& b = after.markers[i];
            // A marker can look different without moving, hence the tests of selection,
            // interpolation mode and colour beside the centre.
            if (a.curve != b.curve || a.centre != b.centre || a.isSelected != b.isSelected
                || a.keyframe.mode != b.keyframe.mode || colorsBefore.at(a.curve) != colorsAfter.at(b.curve))
                area = unite(area, unite(markerArea(a), markerArea(b)));
        }
    }
    const bool sameKnobs =
        before.handles.size() == after.handles.size()
        && std::equal(before.handles.begin(), before.handles.end(), after.handles.begin(), sameHandles);
    // Handles are not told apart one by one: a single difference adds the areas of all old and new
    // ones.
    if (!sameKnobs) {
        for (const GraphEasingHandles& handles : before.handles)
            area = unite(area, knobsArea(handles));
        for (const GraphEasingHandles& handles : after.handles)
            area = unite(area, knobsArea(handles));
    }
    // A null area stays null; padded, it would become a 6 by 6 square and cause a needless
    // repaint.
    return area.isNull() ? area : area.adjusted(-changePadding, -changePadding, changePadding, changePadding);
}

// Searches from the back, so where hit squares overlap the marker added last wins. The pointer
// refers into `markers` and lasts only as long as that vector is unchanged.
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
    // The index is tested before it is lowered, which lets an unsigned counter reach 0 and handles
    // an empty vector. The index returned refers to the flat `handles`, not to a curve.
    for (size_t i = handles.size(); i-- > 0;) {
        if (const std::optional<GraphEasingHandles::Knob> knob = handles[i].knobAt(point))
            return std::make_pair(i, *knob);
    }
    return std::nullopt;
}
