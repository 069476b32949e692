/*
 * Turns a clip bar's size, its fades and a pointer position into heights, rectangles, paths and
 * regions, holding no state of its own. The keyframe strip's line is worked out first and the
 * title band from it, so both follow a change of height together. The fade layout serves the drawn
 * wedges as well as the hit test, so both must be given a layout made for the same width.
 */
#include "timeline/track/ClipBarGeometry.h"

#include "ui/state/TimelineMetrics.h"

#include <QCoreApplication>

#include <algorithm>

namespace ClipBarGeometry {

double barHeight(double rowHeight)
{
    // A row lower than the inset gives a height of 0, not a negative one.
    return std::max(0.0, rowHeight - rowInset);
}

double stripLineY(double barHeight)
{
    // From a height of 23 up the glyphs fit below the title band: 33 leaves 19, so the line lies
    // at 14 + 9.5 = 23.5. A bar 17 high leaves 3, so the line goes half a glyph above the bottom
    // edge, to 13.5.
    const double below = barHeight - laneTitleHeight;
    if (below >= keyframeGlyphSize + 2)
        return laneTitleHeight + below / 2;
    // The half-height bound takes over in bars lower than 7, where half a glyph above the bottom
    // would lie over the middle.
    return std::max(barHeight / 2, barHeight - keyframeGlyphSize / 2);
}

double stripTitleHeight(double barHeight, double ascent, double descent)
{
    // In a bar 17 high the line is at 13.5 and the baseline at 9; with an ascent of 10 and a
    // descent of 3 the band becomes 18 − 10 + 3 = 11 high.
    const double baseline = stripLineY(barHeight) - keyframeGlyphSize / 2 - 1;
    // A centred line's baseline lies (height − ascent − descent) / 2 + ascent down.
    return std::clamp(2 * baseline - ascent + descent, 0.0, laneTitleHeight);
}

QPainterPath shape(double width, double height)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, height), cornerRadius, cornerRadius);
    return path;
}

DragMode modeForPress(double offset, double width)
{
    if (offset <= edgeHitWidth)
        return DragMode::trimStart;
    if (offset >= width - edgeHitWidth)
        return DragMode::trimEnd;
    return DragMode::move;
}

QString undoName(DragMode mode)
{
    switch (mode) {
    case DragMode::move:
        return QCoreApplication::translate("ClipBar", "Move Layer");
    case DragMode::trimStart:
    case DragMode::trimEnd:
        return QCoreApplication::translate("ClipBar", "Trim Layer");
    case DragMode::fadeIn:
        return QCoreApplication::translate("ClipBar", "Set Fade In");
    case DragMode::fadeOut:
        return QCoreApplication::translate("ClipBar", "Set Fade Out");
    }
    return cancelledUndoName();
}

QString cancelledUndoName()
{
    return QCoreApplication::translate("ClipBar", "Edit Layer");
}

FadeLayout fades(double width, const QMTime& fadeIn, const QMTime& fadeOut, const TimelineMetrics& metrics)
{
    FadeLayout layout;
    // A fade longer than the bar is cut to its width. In a bar 100 wide, fades 30 and 20 wide put
    // the handles at x 30 and 80; without fades they rest at the two ends.
    const double leading = std::min(width, metrics.width(fadeIn));
    const double trailing = std::min(width, metrics.width(fadeOut));
    layout.leadingWidth = fadeIn.isPositive() && leading > 0.5 ? leading : 0;
    layout.trailingWidth = fadeOut.isPositive() && trailing > 0.5 ? trailing : 0;
    const double y = fadeHandleSize / 2 + 1;
    layout.inHandle = QPointF(leading, y);
    layout.outHandle = QPointF(std::max(0.0, width - trailing), y);
    return layout;
}

QPainterPath leadingWedge(const QRectF& rect)
{
    QPainterPath path(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(rect.bottomLeft());
    path.closeSubpath();
    return path;
}

QPainterPath trailingWedge(const QRectF& rect)
{
    QPainterPath path(rect.topRight());
    path.lineTo(rect.topLeft());
    path.lineTo(rect.bottomRight());
    path.closeSubpath();
    return path;
}

QPainterPath fadeHandle(const QRectF& rect)
{
    QPainterPath path(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(QPointF(rect.center().x(), rect.bottom()));
    path.closeSubpath();
    return path;
}

QRectF handleHitSquare(const QPointF& centre)
{
    const double half = fadeHandleHitSize / 2;
    return QRectF(centre.x() - half, centre.y() - half, fadeHandleHitSize, fadeHandleHitSize);
}

Region regionAt(const QPointF& at, double width, double height, bool handlesShown, const FadeLayout& fades)
{
    // Handles are tested before the bar's bounds because their squares reach outside it: centred
    // at y 6 and 16 high, they span −2 to 14.
    if (handlesShown) {
        // The fade-out handle lies above the fade-in handle where they meet.
        if (handleHitSquare(fades.outHandle).contains(at))
            return Region::fadeOutHandle;
        if (handleHitSquare(fades.inHandle).contains(at))
            return Region::fadeInHandle;
    }
    if (at.y() < 0 || at.y() >= height || at.x() < 0 || at.x() >= width)
        return Region::none;
    const double zone = cursorZoneWidth(width);
    if (at.x() < zone)
        return Region::leadingEdge;
    if (at.x() >= width - zone)
        return Region::trailingEdge;
    return shape(width, height).contains(at) ? Region::body : Region::none;
}

double cursorZoneWidth(double width)
{
    return std::min(edgeHitWidth, width / 2);
}

QRectF leadingGrip(double width, double height)
{
    Q_UNUSED(width);
    const double tall = std::max(10.0, height - 8);
    return QRectF(gripInset, (height - tall) / 2, gripWidth, tall);
}

QRectF trailingGrip(double width, double height)
{
    const double tall = std::max(10.0, height - 8);
    return QRectF(width - gripInset - gripWidth, (height - tall) / 2, gripWidth, tall);
}

} // namespace ClipBarGeometry
