#pragma once

// The text forms of model values in the self-test's lines, on top of those
// in LogText: a property value as its kind and payload,
// "point(Quillmoor.QMPoint(x: 1.0, y: 2.0))", and qualified inside an
// optional, "Optional(Quillmoor.PropertyValue.double(0.0))".

#include "model/animation/PropertyValue.h"

#include <QString>

#include <optional>

namespace LogText {

QString propertyValue(const PropertyValue& value);
QString optionalPropertyValue(const std::optional<PropertyValue>& value);

} // namespace LogText
