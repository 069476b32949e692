#pragma once

// Which part of a property value one graph curve plots: the value itself, or
// the X or the Y of a point or a size.

#include "model/animation/EnumTraits.h"
#include "model/animation/PropertyValue.h"

#include <QString>

#include <optional>

enum class GraphComponent { scalar, x, y };

// The display name is the suffix a curve's name takes after one space; the
// whole value has none.
template <>
struct EnumTraits<GraphComponent> {
    static constexpr EnumCase<GraphComponent> cases[] = {
        {GraphComponent::scalar, "scalar", ""},
        {GraphComponent::x, "x", "X"},
        {GraphComponent::y, "y", "Y"},
    };
};

// "", "X" or "Y".
QString label(GraphComponent component);

// The component's number in `value`: a number, an integer or a flag (1 or 0)
// for `scalar`; a point's x or a size's width for `x`; a point's y or a
// size's height for `y`. None for a value without that component.
std::optional<double> extract(GraphComponent component, const PropertyValue& value);

// `value` with one component replaced by `number`, of the same kind; none
// for a component the kind cannot take (a flag's included, so a drag on a
// flag keyframe changes nothing). An integer takes the number rounded half
// away from zero, and refuses one that is not finite or lies beyond the
// 64-bit range rather than storing a saturated stand-in.
std::optional<PropertyValue> replacing(const PropertyValue& value, GraphComponent component, double number);
