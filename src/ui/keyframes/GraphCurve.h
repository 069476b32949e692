#pragma once

// One plottable channel of one animated property of one layer: a property
// of numbers (or flags, or integers) gives one curve, a property of points
// or sizes gives two, X and Y. A curve is a snapshot of the property made
// when the curve was made; views make their curves afresh from the project
// whenever it changes.
//
// The graph editor plots curves, the timeline's property rows, keyframe
// lanes and clip bars list and draw them, and the toolbar and window read
// their keyframes.

#include "document/PropertyAddress.h"
#include "model/animation/AnimatedProperty.h"
#include "model/animation/GraphComponent.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct Layer;

// A closed range of values, lower ≤ upper; both bounds always finite.
struct GraphValueRange {
    double lower = 0;
    double upper = 1;

    bool operator==(const GraphValueRange&) const = default;
};

struct GraphCurve {
    PropertyAddress address;
    GraphComponent component = GraphComponent::scalar;
    AnimatedProperty property;
    // The stroke of the curve and the colour of its keyframe glyphs.
    QColor color;
    // A name given by whoever made the curve; replaces the address's name.
    std::optional<QString> label;

    GraphCurve(PropertyAddress address, GraphComponent component, AnimatedProperty property, QColor color,
               std::optional<QString> label = std::nullopt);

    // The address's key, "#" and the component's raw name: the key of a
    // hidden curve in the editor state and of a frozen range in the graph.
    QString id() const;
    // The label (else the address's name), then the component's label after a
    // space when it has one: "Position X", "Rotation".
    QString name() const;
    // A mask path's curve: keyframes, but no value that can be plotted.
    bool isMarkerOnly() const;
    // The property's keyframes, in time order.
    const std::vector<Keyframe>& keyframes() const { return property.keyframes; }

    // The plotted component of the property at a time; none when the value
    // has no such component or is not a finite number.
    std::optional<double> valueAt(const QMTime& time) const;
    // The plotted component of a keyframe's stored value; none likewise.
    std::optional<double> keyframeValue(const Keyframe& keyframe) const;

    // The vertical range the curve is scaled to: the keyframe values with a
    // margin of 14 % of their span above and below, or, for a span of at most
    // 0.0001, a margin of a tenth of the largest value but at least 1; 0…1
    // when no keyframe has a value. Bounds that would pass the largest finite
    // number stay at it.
    GraphValueRange valueRange() const;

    // The curve sampled at samples + 1 evenly spaced times from `from` to `to`,
    // both ends included, as one open line through the points `x` and `y`
    // place; a time without a value is skipped. Empty for fewer than two
    // samples or an empty span.
    QPainterPath path(const QMTime& from, const QMTime& to, int samples, const std::function<double(const QMTime&)>& x,
                      const std::function<double(double)>& y) const;

    // A value's place in the range, 0 at the lower and 1 at the upper bound,
    // clamped to 0…1; 0.5 for a range without span. Finite for any finite
    // value and range.
    static double normalise(double value, const GraphValueRange& range);
    // The value at a place in the range; the fraction is clamped to 0…1.
    static double denormalise(double fraction, const GraphValueRange& range);

    // Between an effect's name and its parameter's in an effect curve's
    // label (the timeline splits the label there).
    static QString effectLabelSeparator() { return QStringLiteral(" \u203A "); }

    // Every curve of a layer's animated properties, in the order the graph
    // lists them: transform channels, crop edges, the text reveal of a text
    // layer, volume, pan, effect parameters (effect by effect, parameters by
    // identifier), mask paths, then mask feathers.
    static std::vector<GraphCurve> curves(const Layer& layer);
};
