#pragma once

// Test support: small compositions of solid layers, built in code.

#include "model/project/Composition.h"

#include <QPointF>

#include <vector>

namespace fixtures {

// The length of every fixture composition and layer, in seconds.
inline constexpr double seconds = 10;

// A solid of `size` centred at `centre`, shown for the whole composition.
inline Layer solidLayer(const QMColor& colour, QMSize size, QPointF centre,
                        const QString& name = QStringLiteral("Solid"))
{
    Layer layer(name, LayerContent::solid(SolidContent(colour, size)),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    layer.transform.position = AnimatedProperty::fromPoint(centre.x(), centre.y());
    return layer;
}

// A composition of `size` with the layers given top first.
inline Composition compositionOf(QMSize size, std::vector<Layer> layers, QMColor background = QMColor::black)
{
    Composition composition = Composition::make({.size = size});
    composition.backgroundColor = background;
    composition.duration = QMTime::fromSeconds(seconds);
    composition.layers = CowVector<Layer>(std::move(layers));
    return composition;
}

} // namespace fixtures
