#pragma once

// One plottable channel of one animated property of one layer: a number
// property gives one curve, a point or size property two (X, then Y). A
// curve is a snapshot of the property as it was when the curve was made;
// views make their curves afresh from the current layer on every rebuild.
// The graph editor plots curves, the timeline's property rows and clip lanes
// draw their keyframes, and the inspector and the toolbar list keyframe
// times from them.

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

// The closed value range a curve is scaled to vertically.
struct GraphValueRange {
    double lower = 0;
    double upper = 1;

    bool operator==(const GraphValueRange&) const = default;
};

struct GraphCurve {
    PropertyAddress address;
    GraphComponent component;
    AnimatedProperty property;
    QColor color;
    // Replaces the address's display name when present.
    std::optional<QString> label;

    GraphCurve(PropertyAddress address, GraphComponent component, AnimatedProperty property, QColor color,
               std::optional<QString> label = std::nullopt);

    // The address's key, "#" and the component's raw value: the key under
    // which the editor state remembers a hidden curve.
    QString id() const;
    // The label, else the address's display name, then a space and the
    // component's label when it has one ("Position X").
    QString name() const;
    // Mask paths are shapes: their curves have keyframes but no values.
    bool isMarkerOnly() const { return address.kind() == PropertyAddress::Kind::maskPath; }
    const std::vector<Keyframe>& keyframes() const { return property.keyframes; }

    // The property at `time`, reduced to the component; none when the value
    // has no such component.
    std::optional<double> valueAt(const QMTime& time) const;
    std::optional<double> keyframeValue(const Keyframe& keyframe) const;
    // The keyframe values with a margin around them (0…1 without values).
    GraphValueRange valueRange() const;
    // The curve sampled at samples + 1 evenly spaced times from `from` to
    // `to` into straight segments, mapped to view coordinates by `x` and
    // `y`; times without a value are skipped. Empty for fewer than two
    // samples or an empty span.
    QPainterPath path(const QMTime& from, const QMTime& to, int samples, const std::function<double(const QMTime&)>& x,
                      const std::function<double(double)>& y) const;

    // Between a value and its place in the range (0 at the lower bound, 1 at
    // the upper), both clamped; an empty range puts every value at 0.5.
    static double normalise(double value, const GraphValueRange& range);
    static double denormalise(double fraction, const GraphValueRange& range);

    // Between an effect's name and its parameter's in an effect curve's label.
    static QString effectLabelSeparator() { return QStringLiteral(" \u203A "); }

    // Every plottable curve of the layer's animated properties, in this
    // order: transform channels, crop edges, text reveal (text layers),
    // audio volume, audio pan, effect parameters (effect by effect, each
    // parameter labelled "<effect> › <parameter>"), mask paths, mask
    // feathers.
    static std::vector<GraphCurve> curves(const Layer& layer);
};
