#pragma once

// Everything the graph editor's canvas shows, laid out in the timeline's
// content coordinates from what the timeline hands it: the plot, the grid,
// each curve's sampled line, the easing handles of the selected Bézier
// keyframes and one marker per keyframe that has a value. The canvas paints
// and hit-tests from it; it is a plain value, made afresh when anything it
// depends on changes.

#include "timeline/graph/GraphEasingHandles.h"
#include "timeline/graph/GraphPlot.h"

#include <QHash>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

// What the timeline hands the graph editor's canvas.
struct GraphCanvasInputs {
    // The curves to plot, in drawing order: those of the selected layers (of
    // every layer when none is) that are not hidden.
    std::vector<GraphCurve> curves;
    // The timeline's zoom, points per second.
    double pixelsPerSecond = 90;
    // The span the curves are sampled over; its end bounds keyframe drags.
    QMTimeRange plotRange;
    // The timeline's content width and height.
    double width = 0;
    double height = 0;
    // The content point at the canvas's top-left corner: the timeline's
    // horizontal and vertical scroll offsets.
    QPointF offset;
};

struct GraphCanvasLayout {
    // Kept free above and below the plot.
    static constexpr double verticalPadding = 16;
    static constexpr double markerSize = 10;
    // The square around a marker that takes the pointer.
    static constexpr double markerHitSide = 22;

    struct Marker {
        size_t curve; // index into the inputs' curves
        Keyframe keyframe;
        QPointF centre;
        bool isSelected;
    };

    // Half the content width, within 16 … 2000.
    static int sampleCount(double width);
    // As wide as the content, its height less the padding (at least 12).
    static GraphPlot plotFor(const GraphCanvasInputs& inputs);
    // The segments whose handles show: from a selected Bézier keyframe to the next.
    static std::vector<GraphSegment> editableSegments(const GraphCurve& curve, const QSet<QUuid>& selected);

    // A layout made before, with the inputs it was made from and the same
    // held ranges: the line of a curve whose keyframes, component and range
    // are as they were, over the same samples, is taken from it rather than
    // sampled again, and so are its markers and easing handles in the same
    // plot and selection, and the held range of a curve of the same id.
    struct Earlier {
        const GraphCanvasInputs& inputs;
        const GraphCanvasLayout& layout;
    };

    // `visible` is the part of the content on show; lines are sampled only
    // there. `frozen` holds the ranges a drag keeps still, by curve id.
    static GraphCanvasLayout make(const GraphCanvasInputs& inputs, const QSet<QUuid>& selectedKeyframes,
                                  const std::optional<QHash<QString, GraphValueRange>>& frozen, const QRectF& visible,
                                  const std::optional<Earlier>& earlier = std::nullopt);

    // What differs between two layouts of one view, in content coordinates:
    // the columns of the lines whose points moved, the markers and knobs
    // that moved or changed; null when nothing did. `colors` gives each
    // curve's colour in either layout, for lines that only changed colour.
    // `after`'s lines kept as they were are those of `before`: it was made
    // with `before` as its earlier layout.
    static QRectF changedArea(const GraphCanvasLayout& before, const std::vector<QColor>& colorsBefore,
                              const GraphCanvasLayout& after, const std::vector<QColor>& colorsAfter);

    GraphPlot plot;
    int samples = 16;
    // The samples the lines hold, [first, last).
    std::pair<int, int> sampled{0, 0};
    // The heights of the five grid lines, top to bottom.
    std::vector<double> gridLines;
    // Per curve: the range it is mapped with and its sampled line.
    std::vector<GraphValueRange> ranges;
    std::vector<QPainterPath> lines;
    // Per curve: whether its line is the earlier layout's, taken over as it was.
    std::vector<bool> keptLines;
    // Per curve: whether its range is one of the held ranges.
    std::vector<bool> heldRanges;
    std::vector<GraphEasingHandles> handles;
    std::vector<Marker> markers;
    // Where each curve's handles and markers begin, and one past the last
    // curve's: those of curve c are [starts[c], starts[c + 1]).
    std::vector<size_t> handleStarts;
    std::vector<size_t> markerStarts;
    // The selected keyframes it was made with.
    QSet<QUuid> selectedKeyframes;

    // The topmost marker whose square holds the point.
    const Marker* markerAt(const QPointF& point) const;
    // The topmost knob whose square holds the point: its handles' index and which knob.
    std::optional<std::pair<size_t, GraphEasingHandles::Knob>> knobAt(const QPointF& point) const;
};
