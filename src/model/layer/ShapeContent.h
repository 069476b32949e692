#pragma once

// What a shape layer shows: one figure in a box, with an optional fill and
// outline. Values are kept as given; drawing applies its own bounds.

#include "model/animation/EnumTraits.h"
#include "model/animation/QMColor.h"
#include "model/animation/QMPoint.h"

#include <QString>

struct ShapeContent {
    enum class ShapeType { rectangle, ellipse, line, polygon, star };

    ShapeType type = ShapeType::rectangle;
    QMSize size = QMSize(400, 400);
    QMColor fillColor = QMColor(0.24, 0.55, 0.98, 1);
    bool isFilled = true;
    QMColor strokeColor = QMColor::white;
    double strokeWidth = 8;
    bool isStroked = false;
    double cornerRadius = 0;       // rectangle only
    qint64 sideCount = 5;          // polygon sides, star points
    double innerRadiusRatio = 0.5; // star only

    bool operator==(const ShapeContent&) const = default;
    void hashInto(Hasher& h) const;
};

template <>
struct EnumTraits<ShapeContent::ShapeType> {
    static constexpr EnumCase<ShapeContent::ShapeType> cases[] = {
        {ShapeContent::ShapeType::rectangle, "rectangle", "Rectangle"},
        {ShapeContent::ShapeType::ellipse, "ellipse", "Ellipse"},
        {ShapeContent::ShapeType::line, "line", "Line"},
        {ShapeContent::ShapeType::polygon, "polygon", "Polygon"},
        {ShapeContent::ShapeType::star, "star", "Star"},
    };
};

// Name of the icon that stands for the shape type.
QString symbolName(ShapeContent::ShapeType type);

QM_DECLARE_HASH(ShapeContent)

// Keys are the field names, all required.
QJsonValue toJson(const ShapeContent& shape);
template <>
ShapeContent fromJson<ShapeContent>(const json::Value& json);
