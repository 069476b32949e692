#pragma once

// Which control a property row shows for its property and how it is tuned:
// one number field, a slider with a field, X and Y fields, degrees, a colour
// swatch or a switch. The sections that build rows choose a kind for each;
// the row never guesses it from the value.

#include "ui/controls/NumericField.h"

#include <QString>

#include <optional>
#include <variant>

struct PropertyEditorKind {
    using Range = NumericField::Range;

    // One number field; read as a number, written as a double.
    struct Number {
        std::optional<Range> range; // clamps typed, dragged and stepped values; none: unbounded
        double sensitivity = 1;     // change per pixel of horizontal drag
        std::optional<QString> suffix;
        qint64 decimals = 1;
    };
    // A slider over the range beside a field clamped to it, one decimal.
    struct Slider {
        Range range;
        std::optional<QString> suffix;
    };
    // Two unbounded fields, X then Y; read as a point, written as a point.
    struct Point {
        std::optional<QString> suffix;
        double sensitivity = 1;
        qint64 decimals = 1;
    };
    // One unbounded field in degrees: 0.5 per pixel, "°", one decimal.
    struct Angle {};
    // A colour swatch with opacity; written as a colour.
    struct Color {};
    // A switch; written as a flag.
    struct Toggle {};

    std::variant<Number, Slider, Point, Angle, Color, Toggle> editor;

    // Ranges are kept in order: a reversed pair is swapped.
    static PropertyEditorKind number(std::optional<Range> range, double sensitivity, std::optional<QString> suffix,
                                     qint64 decimals);
    static PropertyEditorKind slider(Range range, std::optional<QString> suffix);
    static PropertyEditorKind point(std::optional<QString> suffix, double sensitivity, qint64 decimals);
    static PropertyEditorKind angle() { return {Angle{}}; }
    static PropertyEditorKind color() { return {Color{}}; }
    static PropertyEditorKind toggle() { return {Toggle{}}; }

    // Opacity in percent: a slider over 0…100, "%".
    static PropertyEditorKind opacity();
    // Two axes in percent (scale): "%", 0.5 per pixel, one decimal.
    static PropertyEditorKind percentPoint();
    // Composition pixels (position): "px", 1 per pixel, one decimal.
    static PropertyEditorKind pixelPoint();
    // Fractions of the layer size (anchor): no unit, 0.002 per pixel, three decimals.
    static PropertyEditorKind unitPoint();
};
