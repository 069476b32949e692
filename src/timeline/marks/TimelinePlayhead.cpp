/*
 * Builds the playhead's shape from an x position and a height and paints it, along with the snap
 * line. The functions keep no state; the frame, the painted area and the painting all centre on
 * the same x.
 */
#include "timeline/marks/TimelinePlayhead.h"

#include "ui/theme/Theme.h"

#include <QPainter>

namespace TimelinePlayhead {

QPainterPath headPath(const QRectF& rect)
{
    const double shoulder = rect.top() + 0.62 * rect.height();
    QPainterPath path;
    path.moveTo(rect.left(), rect.top());
    path.lineTo(rect.right(), rect.top());
    path.lineTo(rect.right(), shoulder);
    path.lineTo(rect.center().x(), rect.bottom());
    path.lineTo(rect.left(), shoulder);
    path.closeSubpath();
    return path;
}

QRectF frame(double x, double height)
{
    return QRectF(x - grabWidth / 2, 0, grabWidth, height);
}

QRectF paintedRect(double x, double height)
{
    const QRectF head(x - headWidth / 2, 0, headWidth, headHeight);
    // The head with its shadow reaches 5.5 + 3 = 8.5 to either side, past the frame's 7.5, and 3
    // above the top. Repainting the frame alone would leave shadow traces behind.
    return frame(x, height).united(head.adjusted(-shadowRadius, -shadowRadius, shadowRadius, shadowRadius));
}

void paint(QPainter& painter, double x, double height, bool isActive)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(x - lineWidth / 2, 0, lineWidth, height), QMTheme::Palette::playhead());
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath head = headPath(QRectF(x - headWidth / 2, 0, headWidth, headHeight));
    if (isActive) {
        // A soft shadow of black at 40 % fading out over three points,
        // around the head only.
        for (int ring = int(shadowRadius); ring >= 1; --ring) {
            QColor shadow(Qt::black);
            shadow.setAlphaF(0.4 / shadowRadius);
            // A stroke is centred on the outline, so a width of 2 × ring reaches ring points
            // outward. The widths 6, 4 and 2 overlap, which makes the shadow darkest next to the
            // head.
            painter.strokePath(head, QPen(shadow, 2.0 * ring, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
    // Filled after the shadow to cover the strokes' inner halves.
    painter.fillPath(head, QMTheme::Palette::playhead());
    painter.restore();
}

} // namespace TimelinePlayhead

namespace TimelineSnapGuide {

void paint(QPainter& painter, double x, double top, double height)
{
    painter.fillRect(QRectF(x - width / 2, top, width, height), QMTheme::Palette::accent());
}

} // namespace TimelineSnapGuide
