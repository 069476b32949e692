#pragma once

// The one mapping between composition space (pixels, origin bottom-left,
// y up) and the viewer's view space (points of the stage content area,
// origin top-left, y down). The viewer builds one value per layout of the
// stage and hands it to everything drawn or clicked on the stage.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <array>
#include <optional>

struct ViewerGeometry {
    // Where the canvas lies in view space, in points.
    QRectF canvasRect;
    // The composition's size in pixels.
    QSizeF compositionSize;
    // View points per composition pixel.
    double scale = 1;

    // The smallest scale a value is built with.
    static constexpr double minimumScale = 0.0001;

    ViewerGeometry() = default;
    // The canvas at `scale` (the fit scale when none), at least the minimum
    // scale, centred in `viewSize`. A side that is not positive gives a zero
    // canvas rectangle and scale 1.
    ViewerGeometry(const QSizeF& viewSize, const QSizeF& compositionSize, std::optional<double> scale = std::nullopt);

    // The scale at which the whole composition (pixels) fits into the view
    // (points): the smaller of the two side ratios, or 1 when any side is not
    // positive. Not limited to any zoom range.
    static double fitScale(const QSizeF& viewSize, const QSizeF& compositionSize);

    QPointF viewPoint(const QPointF& compositionPoint) const;
    // (0, 0) while the scale is not positive.
    QPointF compositionPoint(const QPointF& viewPoint) const;
    double viewLength(double compositionLength) const { return compositionLength * scale; }
    // Lengths carry no sign convention: a vertical drag flips its own sign.
    double compositionLength(double viewLength) const;
    // The corners (0, 0), (w, 0), (w, h), (0, h) of a layer of `layerSize`,
    // through `transform` (layer space to composition space), in view space.
    std::array<QPointF, 4> corners(const QSizeF& layerSize, const QTransform& transform) const;

    bool operator==(const ViewerGeometry&) const = default;
};

// The name of the coordinate space in which the stage overlays read their
// gestures: the view space of the current geometry.
namespace ViewerCanvas {
inline constexpr const char* space = "viewerCanvas";
}
