#pragma once

// Colour arithmetic of the colour controls, in double precision: HSB (the
// HSV model of sRGB) to and from RGB, the six-digit hex text and its reading,
// and the checkerboard drawn behind translucent colours. QColor is left out
// on purpose: it keeps 16 bits per channel, and a colour the user did not
// edit must come back with exactly the components it had.

#include "model/animation/QMColor.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>

namespace ColorMath {

struct Hsb {
    double hue = 0; // fraction of a turn, 0 ≤ hue < 1, 0 being red
    double saturation = 0;
    double brightness = 0;
    double alpha = 1;
};

// The standard HSV to RGB conversion; inputs are held to 0…1 (hue wraps).
QMColor fromHsb(const Hsb& hsb);
// The standard RGB to HSV conversion of a colour held to 0…1; a grey gives
// hue and saturation 0, black also brightness 0.
Hsb toHsb(const QMColor& color);

// "RRGGBB": each of red, green, blue held to 0…1 (not finite counts as 0),
// × 255, rounded half away from zero; no "#", no alpha.
QString hex(const QMColor& color);
// Six hex digits after trimming and one optional "#"; red, green and blue
// in 0…1, alpha 1.
std::optional<QMColor> parseHex(const QString& text);

// The value text of a 0…1 amount: × 100, rounded half away from zero.
QString percentText(double value);

// The filled cells of a checkerboard of `cell`-sized squares laid from the
// rectangle's top-left corner (always filled), cut at its edges.
QPainterPath checkerboardPath(const QRectF& rect, double cell = 5);
inline constexpr double checkerboardCell = 5;
// The fill of the checkerboard cells: the system grey at 35 % opacity.
QColor checkerboardColor();

} // namespace ColorMath
