#pragma once

// Where the pieces of a clip bar lie, as pure functions of the bar's size and
// the clip's fades, so the bar's painting, its hit testing and its gestures
// agree. Positions are relative to the bar's top-left corner, in points.
//
// From the front: the two fade handles (16-point squares whose pressable
// area is larger than the 10-point triangle drawn), the trim zones at both
// ends, then the bar's rounded shape; a press in a corner outside the
// rounding misses the bar.

#include "model/animation/QMTime.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

struct TimelineMetrics;

namespace ClipBarGeometry {

// The bar is the row less this, centred: 3.5 points free above and below.
inline constexpr double rowInset = 7;
inline constexpr double cornerRadius = 4;
// The width of the trim zone at each end.
inline constexpr double edgeHitWidth = 12;
inline constexpr double fadeHandleSize = 10;
inline constexpr double fadeHandleHitSize = 16;
// The title band of a bar that shows a keyframe lane.
inline constexpr double laneTitleHeight = 14;
inline constexpr double keyframeGlyphSize = 7;
inline constexpr double gripWidth = 3;
inline constexpr double gripInset = 2;

// What a drag on the bar does; the fades come from their handles.
enum class DragMode { move, trimStart, trimEnd, fadeIn, fadeOut };

// The part of a bar under the pointer, frontmost first.
enum class Region { none, fadeOutHandle, fadeInHandle, leadingEdge, trailingEdge, body };

double barHeight(double rowHeight);
// A bar that shows keyframes on its strip keeps its title in a band at the
// top, as one with a lane does, and lines the glyphs up below it, so that
// they leave the name clear: in the middle of what the lane's title band
// leaves, or, in a bar too low for that, along its bottom edge. Relative to
// the bar's top.
double stripLineY(double barHeight);
// The title band of such a bar: the lane's, or in a low bar one in which a
// line of the title's font (`ascent`, `descent`), centred, has its baseline
// a point above the glyphs' tops. Only descenders then reach among them.
double stripTitleHeight(double barHeight, double ascent, double descent);
// The bar's rounded shape of `width` × `height` at the origin.
QPainterPath shape(double width, double height);

// The mode a bar drag takes from the press's offset from the bar's left end:
// the start trim first, both bounds included.
DragMode modeForPress(double offset, double width);
// The undo step a finished drag becomes.
QString undoName(DragMode mode);
// "Edit Layer": a drag the platform cancelled.
QString cancelledUndoName();

struct FadeLayout {
    // The wedges' widths; zero when the fade is not positive or the wedge
    // would be half a point or less.
    double leadingWidth = 0;
    double trailingWidth = 0;
    // The handles' centres.
    QPointF inHandle;
    QPointF outHandle;
};
FadeLayout fades(double width, const QMTime& fadeIn, const QMTime& fadeOut, const TimelineMetrics& metrics);
// The triangles: the leading wedge above the diagonal from bottom-left to
// top-right, the trailing above the one from top-left to bottom-right.
QPainterPath leadingWedge(const QRectF& rect);
QPainterPath trailingWedge(const QRectF& rect);
// A triangle on the top edge, pointing down.
QPainterPath fadeHandle(const QRectF& rect);
QRectF handleHitSquare(const QPointF& centre);

// The region at `at`; handles count only while `handlesShown`.
Region regionAt(const QPointF& at, double width, double height, bool handlesShown, const FadeLayout& fades);
// The trim zones as the pointer shows them: each min(12, width / 2) wide.
double cursorZoneWidth(double width);
// The grips' rectangles: 3 wide, max(10, height − 8) tall, 2 in from each end.
QRectF leadingGrip(double width, double height);
QRectF trailingGrip(double width, double height);

} // namespace ClipBarGeometry
