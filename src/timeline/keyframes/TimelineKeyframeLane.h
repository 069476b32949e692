#pragma once

// The small value curves in a clip bar of tall rows: under the clip's title
// line, one thin lane per animated channel of the layer, as far as the
// height allows, each with the channel's value over the clip's span and a
// glyph at every keyframe inside it. It only draws; the clip bar under it
// keeps every click, drag and menu.
//
// The geometry is given as pure functions so the clip bar and the tests
// agree on it: lanes share the height evenly within 7 … 15 points, the
// curves are sampled once per 2 points of clip (8 … 600 intervals).

#include "model/animation/Easing.h"
#include "model/animation/QMTime.h"
#include "ui/keyframes/GraphCurve.h"
#include "ui/state/TimelineMetrics.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <vector>

class QPainter;

namespace TimelineKeyframeLane {

inline constexpr double preferredLaneHeight = 15;
inline constexpr double minimumLaneHeight = 7;
// The clip bar's title line above the lanes, and how much lower than its
// row the bar is.
inline constexpr double titleHeight = 14;
inline constexpr double barInset = 7;
inline constexpr double plotInset = 2;
inline constexpr double glyphSize = 7;

struct Input {
    std::vector<GraphCurve> curves;
    TimelineMetrics metrics;
    QMTimeRange layerRange;
    QSet<QUuid> selectedKeyframes;
    double width = 0;
    double height = 0;
};

struct Glyph {
    QPointF centre;
    double size = 0;
    InterpolationMode mode = InterpolationMode::linear;
    bool isSelected = false;
};

// The height the clip bar gives the lanes in a row of `rowHeight`.
double surfaceHeight(double rowHeight);
// Whether the surface is big enough to draw on at all.
bool canDraw(size_t curveCount, double width, double height);
double laneHeight(size_t curveCount, double height);
int sampleCount(double width);
// The lanes drawn, top to bottom, in surface coordinates; curves past the
// last one that fits get none.
std::vector<QRectF> lanes(size_t curveCount, double width, double height);
// The glyphs of one curve's lane, in surface coordinates.
std::vector<Glyph> glyphs(const GraphCurve& curve, const QRectF& lane, const Input& input);
// Draws the lanes with the surface's top-left corner at `origin`.
void paint(QPainter& painter, const Input& input, const QPointF& origin);

} // namespace TimelineKeyframeLane
