#pragma once

// Test support: a project whose one composition holds one layer with
// animated properties, built in code, and references to its keyframes.

#include "document/PropertyAddress.h"
#include "model/project/ClipFixtures.h"
#include "model/project/QMProject.h"

#include <vector>

namespace keyframefixtures {

// Keyframes of numbers at 0 s, 1 s, 2 s, … in one mode.
inline AnimatedProperty numbers(const std::vector<double>& values, InterpolationMode mode = InterpolationMode::linear,
                                std::optional<BezierHandles> handles = std::nullopt)
{
    std::vector<Keyframe> keyframes;
    for (size_t i = 0; i < values.size(); ++i)
        keyframes.emplace_back(sec(double(i)), PropertyValue::fromDouble(values[i]), mode, handles);
    return AnimatedProperty(PropertyValue::fromDouble(values.empty() ? 0 : values.front()), std::move(keyframes));
}

// Point keyframes at `first`, `first` + 1 s, `first` + 2 s, … seconds.
inline AnimatedProperty points(const std::vector<QMPoint>& values, double first = 0,
                               InterpolationMode mode = InterpolationMode::linear)
{
    std::vector<Keyframe> keyframes;
    for (size_t i = 0; i < values.size(); ++i)
        keyframes.emplace_back(sec(first + double(i)), PropertyValue::fromPoint(values[i]), mode);
    return AnimatedProperty(PropertyValue::fromPoint(values.empty() ? QMPoint() : values.front()),
                            std::move(keyframes));
}

// A project with one 10-second, 30 fps composition holding `layers`.
inline QMProject projectOfLayers(std::vector<Layer> layers)
{
    Composition composition;
    for (Layer& layer : layers)
        composition.layers.push_back(std::move(layer));
    return QMProject::make({.compositions = CowVector<Composition>{std::move(composition)}});
}

inline std::vector<KeyframeRef> refs(const PropertyAddress& address, const AnimatedProperty& property)
{
    std::vector<KeyframeRef> result;
    for (const Keyframe& keyframe : property.keyframes)
        result.emplace_back(address, keyframe.id);
    return result;
}

} // namespace keyframefixtures
