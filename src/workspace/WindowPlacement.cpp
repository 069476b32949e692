#include "workspace/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

namespace {

// The room a window's content has on `available` once its decoration is
// drawn; never negative.
QSize contentRoom(const QRect& available, const QMargins& decoration)
{
    return QSize(std::max(0, available.width() - decoration.left() - decoration.right()),
                 std::max(0, available.height() - decoration.top() - decoration.bottom()));
}

QSize fittedSize(const QSize& size, const QSize& minimum, const QRect& available, const QMargins& decoration)
{
    return size.boundedTo(contentRoom(available, decoration)).expandedTo(minimum);
}

// The least move along one axis that puts [start, start + length) inside
// [low, high); when it cannot fit, its start goes to `low` (the title bar
// and the window's leading edge stay reachable).
int clampedStart(int start, int length, int low, int high)
{
    if (start + length > high)
        start = high - length;
    return std::max(start, low);
}

qint64 overlapArea(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QRect firstFrame(const QSize& size, const QSize& minimum, const QRect& available, const QMargins& decoration)
{
    const QSize fitted = fittedSize(size, minimum, available, decoration);
    const QSize outer = fitted.grownBy(decoration);
    const QPoint outerTopLeft(available.left() + (available.width() - outer.width()) / 2,
                              available.top() + (available.height() - outer.height()) / 2);
    QRect frame(outerTopLeft + QPoint(decoration.left(), decoration.top()), fitted);
    // An area smaller than the least size: the leading edges stay on it.
    frame.moveLeft(std::max(frame.left(), available.left() + decoration.left()));
    frame.moveTop(std::max(frame.top(), available.top() + decoration.top()));
    return frame;
}

QRect visibleFrame(const QRect& frame, const QSize& minimum, const QList<QRect>& available, const QMargins& decoration)
{
    if (available.isEmpty())
        return frame;
    const QRect outerFrame = frame.marginsAdded(decoration);
    QRect screen = available.front();
    qint64 best = overlapArea(outerFrame, screen);
    for (const QRect& candidate : available) {
        const qint64 area = overlapArea(outerFrame, candidate);
        if (area > best) {
            best = area;
            screen = candidate;
        }
    }
    const QSize fitted = fittedSize(frame.size(), minimum, screen, decoration);
    const QSize outer = fitted.grownBy(decoration);
    const int outerLeft =
        clampedStart(outerFrame.left(), outer.width(), screen.left(), screen.left() + screen.width());
    const int outerTop = clampedStart(outerFrame.top(), outer.height(), screen.top(), screen.top() + screen.height());
    return QRect(QPoint(outerLeft + decoration.left(), outerTop + decoration.top()), fitted);
}

} // namespace WindowPlacement
