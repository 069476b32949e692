/*
 * Moves single numbers in and out of typed property values for a graph curve. `extract` reads the
 * number a component plots, and `replacing` rebuilds a value of the same kind around an edited
 * number. Neither keeps state, and both answer a component the kind lacks with an empty result.
 * The two are not symmetric: a flag can be read as a scalar but not written back.
 */
#include "model/animation/GraphComponent.h"

#include <cmath>

namespace {

// A point or a size with its first (`x`) or second (`y`) number replaced;
// neither has a scalar component.
template <class T>
std::optional<PropertyValue> withPlaneComponent(T pair, GraphComponent component, double number, double T::*first,
                                                double T::*second, PropertyValue (*make)(const T&))
{
    // `pair` is the caller's copy, so the original value stays intact and the other number carries
    // over: {3, 4} with `y` and 9 gives {3, 9}.
    switch (component) {
    case GraphComponent::scalar:
        return std::nullopt;
    case GraphComponent::x:
        pair.*first = number;
        break;
    case GraphComponent::y:
        pair.*second = number;
        break;
    }
    return make(pair);
}

} // namespace

QString label(GraphComponent component)
{
    return displayName(component);
}

std::optional<double> extract(GraphComponent component, const PropertyValue& value)
{
    switch (component) {
    case GraphComponent::scalar:
        // doubleValue already reads a flag as 1 or 0.
        return value.doubleValue();
    case GraphComponent::x:
        // A value holds one kind at a time, so at most one of these two readings succeeds and
        // their order does not matter.
        if (const auto point = value.pointValue())
            return point->x;
        if (const auto size = value.sizeValue())
            return size->width;
        return std::nullopt;
    case GraphComponent::y:
        if (const auto point = value.pointValue())
            return point->y;
        if (const auto size = value.sizeValue())
            return size->height;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<PropertyValue> replacing(const PropertyValue& value, GraphComponent component, double number)
{
    using Kind = PropertyValue::Kind;
    switch (value.kind()) {
    case Kind::double_:
        if (component == GraphComponent::scalar)
            return PropertyValue::fromDouble(number);
        return std::nullopt;
    case Kind::integer: {
        if (component != GraphComponent::scalar)
            return std::nullopt;
        const double rounded = std::round(number); // halves away from zero
        // 2^63 is exactly representable; every double below it fits.
        constexpr double limit = 9223372036854775808.0;
        // The bounds differ because -2^63 itself fits in a qint64 while 2^63 does not. The test
        // must precede the cast, which is undefined for a double out of range.
        if (!std::isfinite(rounded) || rounded >= limit || rounded < -limit)
            return std::nullopt;
        return PropertyValue::fromInteger(qint64(rounded));
    }
    case Kind::point:
        // The dereference relies on the kind just matched; for other kinds `pointValue` is empty.
        return withPlaneComponent(*value.pointValue(), component, number, &QMPoint::x, &QMPoint::y,
                                  PropertyValue::fromPoint);
    case Kind::size:
        return withPlaneComponent(*value.sizeValue(), component, number, &QMSize::width, &QMSize::height,
                                  PropertyValue::fromSize);
    case Kind::color:
    case Kind::bool_:
    case Kind::choice:
    case Kind::text:
    case Kind::maskPath:
        return std::nullopt;
    }
    return std::nullopt;
}
