#pragma once

// The playhead's mark: a one-point line through the whole timeline with a
// pointed head over the ruler, casting a soft shadow around the head while
// the playhead is dragged. The mark is 15 points wide and that whole width
// is its hit shape; where it stands is the playhead overlay's business.

#include "ui/theme/Theme.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace TimelinePlayhead {

// The width of the mark and of the grab strip over the ruler.
inline constexpr double grabWidth = 15;
inline constexpr double headWidth = 11;
// The head covers the ruler.
inline constexpr double headHeight = QMTheme::Metrics::timelineRulerHeight;
inline constexpr double lineWidth = 1;
inline constexpr double shadowRadius = 3;

// The head's outline in `rect` (y down): a rectangle over the top 62 %
// narrowing to a point at the bottom centre.
QPainterPath headPath(const QRectF& rect);
// The mark's frame and hit shape, centred on `x`, from the top down.
QRectF frame(double x, double height);
// What painting the mark can touch, shadow included.
QRectF paintedRect(double x, double height);
// Paints the mark centred on `x` from y = 0 down; `isActive` adds the shadow.
void paint(QPainter& painter, double x, double height, bool isActive);

} // namespace TimelinePlayhead

// The line through the track area at the time a clip drag has snapped to:
// one point of accent colour, taking no input.
namespace TimelineSnapGuide {

inline constexpr double width = 1;

void paint(QPainter& painter, double x, double top, double height);

} // namespace TimelineSnapGuide
