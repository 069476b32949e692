/*
 * Places the scaled canvas in the view once, in the constructor; the other methods convert points
 * and lengths from that rectangle and scale.
 */
#include "stage/ViewerGeometry.h"

#include "ui/state/StageViewState.h"

#include <algorithm>

ViewerGeometry::ViewerGeometry(const QSizeF& viewSize, const QSizeF& compositionSize, std::optional<double> scale)
    : compositionSize(compositionSize)
{
    // Comparing with > also turns away not-a-number sides. The early return then leaves the
    // defaults: an empty canvas and scale 1.
    const bool allPositive =
        compositionSize.width() > 0 && compositionSize.height() > 0 && viewSize.width() > 0 && viewSize.height() > 0;
    if (!allPositive)
        return;
    // `max` with the minimum first also turns a not-a-number scale into it.
    this->scale = std::max(minimumScale, scale.value_or(fitScale(viewSize, compositionSize)));
    const double width = compositionSize.width() * this->scale;
    const double height = compositionSize.height() * this->scale;
    // A 1920 x 1080 composition fitted into a 960 x 640 view gets scale 0.5 and a 960 x 540 canvas
    // at (0, 50).
    canvasRect = QRectF((viewSize.width() - width) / 2, (viewSize.height() - height) / 2, width, height);
}

double ViewerGeometry::fitScale(const QSizeF& viewSize, const QSizeF& compositionSize)
{
    return StageViewState::fitScale(viewSize, compositionSize);
}

QPointF ViewerGeometry::viewPoint(const QPointF& p) const
{
    // Measured up from the canvas's bottom edge: in that example, (0, 0) lands at (0, 590).
    return QPointF(canvasRect.left() + p.x() * scale, canvasRect.bottom() - p.y() * scale);
}

QPointF ViewerGeometry::compositionPoint(const QPointF& p) const
{
    // The members are public, so a scale the constructor would not produce is possible; written
    // this way, the test also catches not-a-number.
    if (!(scale > 0))
        return QPointF(0, 0);
    return QPointF((p.x() - canvasRect.left()) / scale, (canvasRect.bottom() - p.y()) / scale);
}

double ViewerGeometry::compositionLength(double viewLength) const
{
    return scale > 0 ? viewLength / scale : 0;
}

std::array<QPointF, 4> ViewerGeometry::corners(const QSizeF& layerSize, const QTransform& transform) const
{
    const double w = layerSize.width();
    const double h = layerSize.height();
    return {viewPoint(transform.map(QPointF(0, 0))), viewPoint(transform.map(QPointF(w, 0))),
            viewPoint(transform.map(QPointF(w, h))), viewPoint(transform.map(QPointF(0, h)))};
}
