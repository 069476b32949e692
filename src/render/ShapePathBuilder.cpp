#include "render/ShapePathBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ShapePathBuilder {
namespace {

// The vertices lie on the ellipse inscribed in the rectangle, the first one
// at the middle of its edge of least y; every odd vertex is pulled in to
// `oddFactor` of the radius (1 for a polygon).
QPainterPath closedFigure(qint64 vertexCount, double oddFactor, const QRectF& rect)
{
    const QPointF centre = rect.center();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (qint64 i = 0; i < vertexCount; ++i) {
        const double factor = i % 2 == 0 ? 1.0 : oddFactor;
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * double(i) / double(vertexCount);
        const QPointF vertex(centre.x() + rx * factor * std::cos(angle), centre.y() + ry * factor * std::sin(angle));
        if (i == 0)
            outline.moveTo(vertex);
        else
            outline.lineTo(vertex);
    }
    outline.closeSubpath();
    return outline;
}

qint64 sidesOf(const ShapeContent& shape)
{
    return std::clamp<qint64>(shape.sideCount, 3, maximumSideCount);
}

QPainterPath polygon(qint64 sides, const QRectF& rect)
{
    return closedFigure(sides, 1, rect);
}

QPainterPath star(qint64 points, double innerRatio, const QRectF& rect)
{
    return closedFigure(2 * points, innerRatio, rect);
}

} // namespace

QPainterPath path(const ShapeContent& shape, const QRectF& rect)
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    switch (shape.type) {
    case ShapeContent::ShapeType::rectangle: {
        const double radius = std::min(shape.cornerRadius, std::min(rect.width(), rect.height()) / 2);
        if (radius > 0)
            outline.addRoundedRect(rect, radius, radius);
        else
            outline.addRect(rect);
        return outline;
    }
    case ShapeContent::ShapeType::ellipse:
        outline.addEllipse(rect);
        return outline;
    case ShapeContent::ShapeType::line:
        outline.moveTo(rect.left(), rect.top());
        outline.lineTo(rect.right(), rect.bottom());
        return outline;
    case ShapeContent::ShapeType::polygon:
        return polygon(sidesOf(shape), rect);
    case ShapeContent::ShapeType::star:
        // A ratio that is not a number draws the star of the default ratio.
        return star(sidesOf(shape),
                    std::isnan(shape.innerRadiusRatio) ? 0.5 : std::clamp(shape.innerRadiusRatio, 0.05, 0.95), rect);
    }
    return outline;
}

} // namespace ShapePathBuilder
