/*
 * Turns a PropertyValue into one line of text by switching on its kind twice, once for the name in
 * front of the parentheses and once for the payload inside them. The helpers for numbers, flags,
 * quotes and records come from the same LogText namespace. The optional form wraps the plain one
 * and adds the qualified type name.
 */
#include "diagnostics/ModelText.h"

#include "diagnostics/LogText.h"

namespace LogText {

namespace {

// A kind needs a case here and in payload(); without either, both return an empty string and the
// value is written as just "()".
QString kindName(PropertyValue::Kind kind)
{
    switch (kind) {
    case PropertyValue::Kind::double_:
        return QStringLiteral("double");
    case PropertyValue::Kind::point:
        return QStringLiteral("point");
    case PropertyValue::Kind::size:
        return QStringLiteral("size");
    case PropertyValue::Kind::color:
        return QStringLiteral("color");
    case PropertyValue::Kind::bool_:
        return QStringLiteral("bool");
    case PropertyValue::Kind::integer:
        return QStringLiteral("integer");
    case PropertyValue::Kind::choice:
        return QStringLiteral("choice");
    case PropertyValue::Kind::text:
        return QStringLiteral("text");
    case PropertyValue::Kind::maskPath:
        return QStringLiteral("maskPath");
    }
    return {};
}

// Each case dereferences the accessor that belongs to its own kind without checking it, so the
// kind and the accessor must stay paired when cases are added or moved.
QString payload(const PropertyValue& value)
{
    switch (value.kind()) {
    case PropertyValue::Kind::double_:
        return number(*value.doubleValue());
    case PropertyValue::Kind::point: {
        const QMPoint p = *value.pointValue();
        return record(QStringLiteral("Quillmoor.QMPoint"),
                      {{QStringLiteral("x"), number(p.x)}, {QStringLiteral("y"), number(p.y)}});
    }
    case PropertyValue::Kind::size: {
        const QMSize s = *value.sizeValue();
        return record(QStringLiteral("Quillmoor.QMSize"),
                      {{QStringLiteral("width"), number(s.width)}, {QStringLiteral("height"), number(s.height)}});
    }
    case PropertyValue::Kind::color: {
        const QMColor c = *value.colorValue();
        return record(QStringLiteral("Quillmoor.QMColor"), {{QStringLiteral("red"), number(c.red)},
                                                            {QStringLiteral("green"), number(c.green)},
                                                            {QStringLiteral("blue"), number(c.blue)},
                                                            {QStringLiteral("alpha"), number(c.alpha)}});
    }
    case PropertyValue::Kind::bool_:
        return flag(*value.boolValue());
    case PropertyValue::Kind::integer:
        return integer(*value.integerValue());
    case PropertyValue::Kind::choice:
    // Both kinds hold a string and are quoted alike; only the name from kindName() tells a choice
    // from a text.
    case PropertyValue::Kind::text:
        return quoted(*value.stringValue());
    case PropertyValue::Kind::maskPath: {
        // The path is summed up rather than listed: a closed path of four points gives vertices 4
        // and the closed flag, so two paths that differ only in their coordinates read the same.
        const MaskPath* path = value.maskPathIf();
        return record(QStringLiteral("Quillmoor.MaskPath"),
                      {{QStringLiteral("vertices"), integer(qint64(path->vertices.size()))},
                       {QStringLiteral("closed"), flag(path->closed)}});
    }
    }
    return {};
}

} // namespace

QString propertyValue(const PropertyValue& value)
{
    return kindName(value.kind()) + QLatin1Char('(') + payload(value) + QLatin1Char(')');
}

QString optionalPropertyValue(const std::optional<PropertyValue>& value)
{
    if (!value)
        return optional(std::nullopt);
    // The qualifying prefix is added here and not in propertyValue(), whose plain form stays
    // unqualified at the top level.
    return optional(QStringLiteral("Quillmoor.PropertyValue.") + propertyValue(*value));
}

} // namespace LogText
