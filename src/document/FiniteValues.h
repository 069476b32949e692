#pragma once

// Whether values handed to an editing operation can be stored. The project
// file has no form for NaN or infinity, and such a number compares unequal
// to itself, so the operations refuse it before it reaches the project.

#include "model/animation/AnimatedProperty.h"
#include "model/animation/MaskPath.h"
#include "model/animation/PropertyValue.h"
#include "model/animation/QMColor.h"
#include "model/animation/QMPoint.h"
#include "model/layer/Layer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

inline bool allFinite(std::initializer_list<double> numbers)
{
    for (double n : numbers) {
        if (!std::isfinite(n))
            return false;
    }
    return true;
}

inline bool isFinite(const QMPoint& p)
{
    return allFinite({p.x, p.y});
}

inline bool isFinite(const QMSize& s)
{
    return allFinite({s.width, s.height});
}

inline bool isFinite(const QMColor& c)
{
    return allFinite({c.red, c.green, c.blue, c.alpha});
}

inline bool isFinite(const MaskPath& path)
{
    return std::all_of(path.vertices.begin(), path.vertices.end(), [](const MaskVertex& v) {
        return isFinite(v.point) && isFinite(v.inTangent) && isFinite(v.outTangent);
    });
}

inline bool isFinite(const PropertyValue& value)
{
    switch (value.kind()) {
    case PropertyValue::Kind::double_:
        return allFinite({*value.doubleValue()});
    case PropertyValue::Kind::point:
        return isFinite(*value.pointValue());
    case PropertyValue::Kind::size:
        return isFinite(*value.sizeValue());
    case PropertyValue::Kind::color:
        return isFinite(*value.colorValue());
    case PropertyValue::Kind::maskPath:
        return isFinite(*value.maskPathIf());
    case PropertyValue::Kind::bool_:
    case PropertyValue::Kind::integer:
    case PropertyValue::Kind::choice:
    case PropertyValue::Kind::text:
        return true;
    }
    return true;
}

inline bool isFinite(const AnimatedProperty& property)
{
    return isFinite(property.baseValue)
        && std::all_of(property.keyframes.begin(), property.keyframes.end(), [](const Keyframe& k) {
               return isFinite(k.value)
                   && (!k.handles || (isFinite(k.handles->outControl) && isFinite(k.handles->inControl)))
                   && isFinite(k.spatialHandles.inTangent) && isFinite(k.spatialHandles.outTangent);
           });
}

// Every animated property of the layer: values, easing handles and motion
// tangents.
inline bool isFinite(const Layer& layer)
{
    bool finite = true;
    layer.forEachAnimatedProperty([&](const AnimatedProperty& property) { finite = finite && isFinite(property); });
    return finite;
}
