/*
 * Gives each shape type its icon name, hashes a shape and carries it to and from JSON. The hash,
 * the writer and the reader each list the fields by hand, so a new field has to be added to all
 * three; the defaulted operator== takes it in by itself.
 */
#include "model/layer/ShapeContent.h"

#include <QJsonObject>

// Looks at the type alone, so a polygon has the pentagon icon whatever its side count is.
QString symbolName(ShapeContent::ShapeType type)
{
    switch (type) {
    case ShapeContent::ShapeType::rectangle:
        return QStringLiteral("square");
    case ShapeContent::ShapeType::ellipse:
        return QStringLiteral("circle");
    case ShapeContent::ShapeType::line:
        return QStringLiteral("line.diagonal");
    case ShapeContent::ShapeType::polygon:
        return QStringLiteral("pentagon");
    case ShapeContent::ShapeType::star:
        return QStringLiteral("star");
    }
    return QString(); // unreachable for a declared type
}

// Takes in every field that operator== compares, even one the current type does not use: a corner
// radius changed on an ellipse still changes what is hashed.
void ShapeContent::hashInto(Hasher& h) const
{
    // Hashed by its position in the enum, ellipse as 1 for example, so reordering the cases
    // changes the hash.
    h.add(int(type));
    h.add(size);
    h.add(fillColor);
    h.add(isFilled);
    h.add(strokeColor);
    h.add(strokeWidth);
    h.add(isStroked);
    h.add(cornerRadius);
    h.add(sideCount);
    h.add(innerRadiusRatio);
}

QJsonValue toJson(const ShapeContent& shape)
{
    return QJsonObject{
        {QStringLiteral("type"), enumToJson(shape.type)},
        {QStringLiteral("size"), toJson(shape.size)},
        {QStringLiteral("fillColor"), toJson(shape.fillColor)},
        {QStringLiteral("isFilled"), shape.isFilled},
        {QStringLiteral("strokeColor"), toJson(shape.strokeColor)},
        {QStringLiteral("strokeWidth"), shape.strokeWidth},
        {QStringLiteral("isStroked"), shape.isStroked},
        {QStringLiteral("cornerRadius"), shape.cornerRadius},
        {QStringLiteral("sideCount"), shape.sideCount},
        {QStringLiteral("innerRadiusRatio"), shape.innerRadiusRatio},
    };
}

template <>
ShapeContent fromJson<ShapeContent>(const json::Value& json)
{
    // Every key is required: the initialiser's defaults are for new layers.
    const json::Object obj = json::object(json);
    // Begins with the defaults, all of which are overwritten below; a read left out here would
    // silently give a stored shape the default value.
    ShapeContent shape;
    shape.type = json::required(obj, QLatin1String("type"), enumFromJson<ShapeContent::ShapeType>);
    shape.size = json::required(obj, QLatin1String("size"), fromJson<QMSize>);
    shape.fillColor = json::required(obj, QLatin1String("fillColor"), fromJson<QMColor>);
    shape.isFilled = json::required(obj, QLatin1String("isFilled"), json::boolean);
    shape.strokeColor = json::required(obj, QLatin1String("strokeColor"), fromJson<QMColor>);
    shape.strokeWidth = json::required(obj, QLatin1String("strokeWidth"), json::number);
    shape.isStroked = json::required(obj, QLatin1String("isStroked"), json::boolean);
    shape.cornerRadius = json::required(obj, QLatin1String("cornerRadius"), json::number);
    shape.sideCount = json::required(obj, QLatin1String("sideCount"), json::int64);
    shape.innerRadiusRatio = json::required(obj, QLatin1String("innerRadiusRatio"), json::number);
    return shape;
}
