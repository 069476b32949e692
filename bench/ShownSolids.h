#pragma once

// The compositions of solids the panel and frame benchmarks share: layers
// whose position, scale, rotation and opacity are keyframed, and
// `layerCount` solids of which three in ten show at the playhead (0 s),
// 64 × 64 ones on a grid over the frame or whole frames one over the other.

#include "model/project/Composition.h"

#include <QString>

#include <cmath>
#include <vector>

namespace benchsupport {

inline AnimatedProperty keyframed(int layer, int channel, bool point)
{
    std::vector<Keyframe> keyframes;
    for (int i = 0; i < 20; ++i) {
        const double wave = std::sin(i * 0.7 + layer + channel) * 100 + i * 3;
        const PropertyValue value =
            point ? PropertyValue::fromPoint({wave, wave * 0.5 + 40}) : PropertyValue::fromDouble(wave);
        keyframes.emplace_back(QMTime::fromSeconds(i * 0.5), value,
                               i % 2 ? InterpolationMode::bezier : InterpolationMode::easeInOut);
    }
    PropertyValue base = keyframes.front().value;
    return AnimatedProperty(std::move(base), std::move(keyframes));
}

// Position, scale, rotation and opacity keyframed: 24 curves of 20 keyframes
// over the layer's first ten seconds.
inline void keyframeTransform(Layer& layer, int index)
{
    layer.timeRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(10));
    layer.transform.position = keyframed(index, 0, true);
    layer.transform.scale = keyframed(index, 1, true);
    layer.transform.rotation = keyframed(index, 2, false);
    layer.transform.opacity = keyframed(index, 3, false);
}

// The solids of the compositions whose layers show.
enum class SolidSize { small, fullFrame };

inline const char* solidSizeName(SolidSize size)
{
    return size == SolidSize::small ? "64x64" : "fullFrame";
}

// Whether the layer at `index` of a composition whose layers show is one of
// the three in ten at the playhead (0 s): the four keyframed layers on top,
// and those whose index ends in 0, 4 or 7 (so that the fifth and eighth
// layers from the top, in view on the timeline, are among them).
inline bool showsAtPlayhead(int index)
{
    const int last = index % 10;
    return index < 4 || last == 0 || last == 4 || last == 7;
}

// The layer the clip and stage moves drag: the fifth from the top, one of
// those at the playhead.
constexpr int movedLayer = 4;

// `layerCount` solids of `size`, each a colour of its own, in a minute-long
// composition: those that show at the playhead from 0 to 3 s, the others
// three seconds each from 5 s on. The 64 × 64 ones lie on a grid over the
// frame, the whole frames one over the other (a few points apart), and the
// layer the moves drag (movedLayer) in the middle. The four on top are
// keyframed (keyframeTransform).
inline std::vector<Layer> shownSolids(int layerCount, SolidSize size)
{
    std::vector<Layer> layers;
    layers.reserve(size_t(layerCount));
    const QMSize side = size == SolidSize::small ? QMSize{64, 64} : QMSize{1920, 1080};
    for (int i = 0; i < layerCount; ++i) {
        const QMTimeRange range = showsAtPlayhead(i)
                                    ? QMTimeRange(QMTime::zero, QMTime::fromSeconds(3))
                                    : QMTimeRange(QMTime::fromSeconds(5 + (i % 40) * 1.25), QMTime::fromSeconds(3));
        const double hue = double((i * 37) % 360) / 360;
        Layer layer(QStringLiteral("Solid %1").arg(i + 1),
                    LayerContent::solid(SolidContent(QMColor(hue, 0.5, 1 - hue, 1), side)), range);
        layer.transform.position = size == SolidSize::small && i != movedLayer
                                     ? AnimatedProperty::fromPoint(40.0 + (i % 29) * 64, 40.0 + (i / 29 % 16) * 64)
                                     : AnimatedProperty::fromPoint(960.0 + (i % 7) * 10, 540.0 + (i % 5) * 10);
        if (i < 4)
            keyframeTransform(layer, i);
        layers.push_back(std::move(layer));
    }
    return layers;
}

// The composition of shownSolids.
inline Composition shownSolidsComposition(int layerCount, SolidSize size)
{
    Composition composition = Composition::make({.duration = QMTime::fromSeconds(60)});
    composition.layers = CowVector<Layer>(shownSolids(layerCount, size));
    return composition;
}

} // namespace benchsupport
