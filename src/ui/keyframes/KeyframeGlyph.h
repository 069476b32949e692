#pragma once

// The one look every keyframe has wherever it is shown: a small glyph whose
// shape tells how the value leaves the keyframe (its interpolation mode) and
// whose colour tells the animated channel. The timeline's rows and clip bars,
// the graph editor and the inspector all draw keyframes with it.
//
// Shapes are laid out in a square with y growing downwards, as a widget
// paints.

#include "model/animation/Easing.h"
#include "model/animation/GraphComponent.h"

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

class PropertyAddress;
class QPainter;

namespace KeyframeGlyph {

// The standard side of a glyph in pixels.
inline constexpr double size = 8;

// The rounded half of an ease glyph: leading is the left, trailing the right.
enum class EaseSide { leading, trailing };

// A square turned by 45°, its corners at the middles of the sides of `rect`.
QPainterPath diamond(const QRectF& rect);
// Two triangles, one standing on the top side and one on the bottom side,
// touching at the centre.
QPainterPath hourglass(const QRectF& rect);
// Half of the diamond on one side and a half disc on the other.
QPainterPath ease(const QRectF& rect, EaseSide roundedSide);

// The shape of a mode in `rect`: linear a diamond, hold the whole square,
// ease in pointed left and round right, ease out round left and pointed
// right, ease in & out the inscribed disc, bezier the hourglass.
QPainterPath shape(InterpolationMode mode, const QRectF& rect);

// The channel colour of a property's curve and keyframes; the `y` component
// of position, scale and anchor point has a colour of its own, every other
// address ignores the component.
const QColor& color(const PropertyAddress& address, GraphComponent component = GraphComponent::scalar);

// The one-pixel outline of a glyph, joined and capped as the shapes want.
QPen outlinePen(const QColor& color);

// Draws one glyph of side `side` centred at `centre`: a selected glyph is
// white outlined in `color`, an unselected one `color` outlined in 60 %
// black. The outline is one pixel wide, centred on the shape's edge.
void draw(QPainter& painter, InterpolationMode mode, const QPointF& centre, double side, const QColor& color,
          bool isSelected);

} // namespace KeyframeGlyph
