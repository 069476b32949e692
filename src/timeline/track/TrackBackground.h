#pragma once

// The back of the track area, drawn in one pass as a handful of rectangles:
// the track background, every second row pitch striped (a fixed pitch from
// the top of the content, whatever rows lie in front), the time after the
// composition's end shaded, and the time outside the work area shaded again.
// Also the hint shown while the composition has no layers.

#include "model/animation/QMTime.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;
struct TimelineMetrics;
struct TrackPaint;

namespace TrackBackground {

inline constexpr double afterEndShade = 0.28;
inline constexpr double outsideWorkAreaShade = 0.22;
inline constexpr double hintSymbolSize = 22;

struct Scene {
    double rowHeight = 34;
    QSizeF contentSize;
    QMTime duration;
    std::optional<QMTimeRange> workArea;
};

void paint(QPainter& painter, const TrackPaint& paint, const TimelineMetrics& metrics, const Scene& scene);
// The hint's frame in content coordinates: the visible size, at least
// 320 × 120, from the content's origin.
QRectF emptyHintFrame(const QSizeF& viewportSize);
void paintEmptyHint(QPainter& painter, const TrackPaint& paint, const QSizeF& viewportSize);

} // namespace TrackBackground
