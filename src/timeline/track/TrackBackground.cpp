/*
 * Fills the back of the track area in layers and, separately, draws a symbol with one line of text
 * below it. Rectangles are worked out in content coordinates and go through TrackPaint::toViewport
 * just before drawing, and those that come out empty are skipped. The order of the fills matters:
 * background first, stripes over it, and the translucent shades last, so that they darken both.
 */
#include "timeline/track/TrackBackground.h"

#include "timeline/track/TimelineTrackItem.h"
#include "ui/state/TimelineMetrics.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace TrackBackground {

namespace {

void shade(QPainter& painter, const TrackPaint& paint, const QRectF& content, double opacity)
{
    const QRectF shown = paint.toViewport(content);
    if (!shown.isEmpty())
        painter.fillRect(shown, QColor::fromRgbF(0, 0, 0, float(opacity)));
}

} // namespace

void paint(QPainter& painter, const TrackPaint& paint, const TimelineMetrics& metrics, const Scene& scene)
{
    const double w = scene.contentSize.width();
    const double h = scene.contentSize.height();
    const QRectF content(0, 0, w, h);
    const QRectF shown = paint.toViewport(content);
    if (shown.isEmpty())
        return;
    painter.fillRect(shown, QMTheme::Palette::trackBackground());

    // A zero pitch would divide by zero and an infinite height has no qint64 value; either one
    // leaves the background unstriped.
    if (scene.rowHeight > 0 && std::isfinite(h)) {
        const qint64 last = std::max<qint64>(0, qint64(h / scene.rowHeight));
        // Only the pitches in view, odd ones striped; the last may run past
        // the bottom of the content.
        const qint64 first = std::max<qint64>(0, qint64(std::floor(paint.visible.top() / scene.rowHeight)));
        const qint64 end = std::min(last, qint64(std::floor(paint.visible.bottom() / scene.rowHeight)));
        // `first | 1` takes an even pitch to the next odd one: with rows 34 high and a view
        // starting at 70, first is 2 and striping starts at pitch 3, at 102.
        for (qint64 i = first | 1; i <= end; i += 2) {
            const QRectF stripe = paint.toViewport(QRectF(0, double(i) * scene.rowHeight, w, scene.rowHeight));
            if (!stripe.isEmpty())
                painter.fillRect(stripe, QMTheme::Palette::trackAlternate());
        }
    }

    // An end at or past the right edge leaves nothing to shade; without the test the rectangle
    // would get a negative width.
    const double end = metrics.x(scene.duration);
    if (end < w)
        shade(painter, paint, QRectF(end, 0, w - end, h), afterEndShade);
    if (scene.workArea) {
        const double start = metrics.x(scene.workArea->start);
        const double stop = metrics.x(scene.workArea->end());
        if (0 < start)
            shade(painter, paint, QRectF(0, 0, start, h), outsideWorkAreaShade);
        if (stop < w)
            shade(painter, paint, QRectF(stop, 0, w - stop, h), outsideWorkAreaShade);
    }
}

QRectF emptyHintFrame(const QSizeF& viewportSize)
{
    return QRectF(0, 0, std::max(viewportSize.width(), 320.0), std::max(viewportSize.height(), 120.0));
}

void paintEmptyHint(QPainter& painter, const TrackPaint& paint, const QSizeF& viewportSize)
{
    const QRectF frame = emptyHintFrame(viewportSize);
    if (paint.toViewport(frame).isEmpty())
        return;
    // The context string is part of the translation lookup, so changing it detaches the text from
    // its existing translations.
    const QString text = QCoreApplication::translate("TimelineTrackArea", "Drag media here, or use + to add a layer.");
    const QFont& font = QMTheme::Typography::label();
    const QFontMetricsF metrics(font);
    const double symbolSide = SymbolIcon::pixelSize(hintSymbolSize);
    const double spacing = QMTheme::Spacing::small;
    const double stackHeight = symbolSide + spacing + metrics.height();
    const QPointF centre = paint.toViewport(frame.center());
    const double top = centre.y() - stackHeight / 2;
    const QColor& color = QMTheme::Palette::textTertiary();

    painter.save();
    SymbolIcon::paint(painter, QStringLiteral("square.stack.3d.down.right"),
                      QRectF(centre.x() - symbolSide / 2, top, symbolSide, symbolSide), hintSymbolSize, color);
    painter.setFont(font);
    painter.setPen(color);
    // A frame wider than the viewport would cut the line at its edge: what
    // does not fit in the visible width ends in an ellipsis instead.
    const double visible = std::max(0.0, 2 * std::min(centre.x(), viewportSize.width() - centre.x()));
    // The room is twice the distance from the centre to the nearer viewport edge. In a viewport
    // 200 wide the frame is 320, so unscrolled the centre is at 160 and the text gets 2 × 40 = 80;
    // a centre outside the viewport gives 0.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, visible);
    const double textWidth = metrics.horizontalAdvance(shown);
    painter.drawText(
        QRectF(centre.x() - textWidth / 2 - 1, top + symbolSide + spacing, textWidth + 2, metrics.height()),
        Qt::AlignCenter, shown);
    painter.restore();
}

} // namespace TrackBackground
