#include "ui/views/PolylineStroke.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// How far from its points a stroke of `pen` reaches, with the antialiasing
// about it; none where the pen's reach is not known in logical units.
std::optional<double> strokeReach(const QPainter& painter, const QPen& pen)
{
    // A cosmetic pen is as wide on the device at any scale; and a painter
    // that scales or turns maps the area as well as the line.
    if (pen.isCosmetic() || painter.worldTransform().type() > QTransform::TxTranslate)
        return std::nullopt;
    double half = pen.widthF() / 2;
    if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin)
        half *= std::max(1.0, pen.miterLimit());
    // A square cap reaches half the width along the line and across it.
    if (pen.capStyle() == Qt::SquareCap)
        half *= 1.5;
    return half + 2;
}

} // namespace

void PolylineStroke::drawNear(QPainter& painter, const QPolygonF& line, const QRectF& area)
{
    const std::optional<double> reach = strokeReach(painter, painter.pen());
    if (!reach || line.size() < 2) {
        painter.drawPolyline(line);
        return;
    }
    const QRectF near = area.adjusted(-*reach, -*reach, *reach, *reach);
    const auto segmentNear = [&](qsizetype i) {
        const QPointF& a = line[i];
        const QPointF& b = line[i + 1];
        return std::max(a.x(), b.x()) >= near.left() && std::min(a.x(), b.x()) <= near.right()
            && std::max(a.y(), b.y()) >= near.top() && std::min(a.y(), b.y()) <= near.bottom();
    };
    // The runs of consecutive segments near the area, as [first point, last point].
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if (!segmentNear(i))
            continue;
        if (!runs.empty() && runs.back().second == i)
            runs.back().second = i + 1;
        else
            runs.emplace_back(i, i + 1);
    }
    if (runs.empty())
        return;
    if (runs.size() == 1) {
        const auto [first, last] = runs.front();
        painter.drawPolyline(line.constData() + first, int(last - first + 1));
        return;
    }
    QPainterPath path;
    for (const auto& [first, last] : runs) {
        path.moveTo(line[first]);
        for (qsizetype i = first + 1; i <= last; ++i)
            path.lineTo(line[i]);
    }
    painter.strokePath(path, painter.pen());
}
