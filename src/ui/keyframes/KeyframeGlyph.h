#pragma once

// The shared look of keyframes: the standard glyph size and the colour of
// each animated channel, so that a property's keyframes and curve have the
// same colour wherever they are drawn (timeline rows, graph editor,
// inspector).

#include "document/PropertyAddress.h"
#include "model/animation/GraphComponent.h"

#include <QColor>

namespace KeyframeGlyph {

// The side of a glyph in points.
inline constexpr double size = 8;

// The channel colour of the property's single (or X) curve.
const QColor& color(const PropertyAddress& address);
// The channel colour of one curve of the property: only the Y curves of
// position, scale and anchor point have colours of their own; every other
// address ignores the component.
const QColor& color(const PropertyAddress& address, GraphComponent component);

} // namespace KeyframeGlyph
