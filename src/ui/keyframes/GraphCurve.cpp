/*
 * Builds the plottable curves of a layer and does the arithmetic that maps them to and from graph
 * space. `curves` walks the layer's properties and passes each to `split`, which drops those
 * without animation and yields one curve or an X and Y pair. Values read from a curve pass through
 * `finite`, so ranges and paths never see a NaN or an infinity. `valueRange` supplies the range
 * that `normalise` and `denormalise` take, and these switch to halved arithmetic when its width is
 * too large for a double.
 */
#include "ui/keyframes/GraphCurve.h"

#include "effects/EffectCatalog.h"
#include "model/layer/Layer.h"
#include "ui/keyframes/KeyframeGlyph.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double largest = std::numeric_limits<double>::max();

// Folds "no such component" and "not a finite number" into one empty result, so callers have a
// single case to test.
std::optional<double> finite(std::optional<double> value)
{
    if (value && std::isfinite(*value))
        return value;
    return std::nullopt;
}

// The one or two curves of one property: X and Y for points and sizes (as
// its first keyframe, else its base value, is), else the whole value.
void split(std::vector<GraphCurve>& curves, const AnimatedProperty& property, const PropertyAddress& address,
           const std::optional<QString>& label = std::nullopt)
{
    // Must come before `front()` below, which needs at least one keyframe.
    if (!property.isAnimated())
        return;
    const PropertyValue& sample = property.keyframes.front().value;
    // The first keyframe decides for the whole property: if it has an X component, both X and Y
    // curves are made.
    if (extract(GraphComponent::x, sample)) {
        for (const GraphComponent component : {GraphComponent::x, GraphComponent::y})
            curves.emplace_back(address, component, property, KeyframeGlyph::color(address, component), label);
    } else {
        curves.emplace_back(address, GraphComponent::scalar, property,
                            KeyframeGlyph::color(address, GraphComponent::scalar), label);
    }
}

} // namespace

GraphCurve::GraphCurve(PropertyAddress address, GraphComponent component, AnimatedProperty property, QColor color,
                       std::optional<QString> label)
    : address(std::move(address)), component(component), property(std::move(property)), color(std::move(color)),
      label(std::move(label))
{
}

QString GraphCurve::id() const
{
    // The component is needed because the X and Y curves of one property share the same address
    // key.
    return address.key() + QLatin1Char('#') + rawValue(component);
}

QString GraphCurve::name() const
{
    const QString base = label ? *label : address.displayName();
    // The `::` reaches the free function; inside this class plain `label` is the member.
    const QString suffix = ::label(component);
    if (suffix.isEmpty())
        return base;
    return QCoreApplication::translate("GraphCurve", "%1 %2", "a curve's property, then X or Y").arg(base, suffix);
}

bool GraphCurve::isMarkerOnly() const
{
    return address.kind() == PropertyAddress::Kind::maskPath;
}

std::optional<double> GraphCurve::valueAt(const QMTime& time) const
{
    return finite(extract(component, property.valueAt(time)));
}

std::optional<double> GraphCurve::keyframeValue(const Keyframe& keyframe) const
{
    return finite(extract(component, keyframe.value));
}

// Keyframe values 10 and 60 have a span of 50 and a margin of 7, giving 3…67. A single value 5 has
// no span, so the margin is max(0.5, 1) = 1, giving 4…6; a single 200 gets a margin of 20, giving
// 180…220. Only keyframe values count, so a curve that overshoots between them can leave the
// range.
GraphValueRange GraphCurve::valueRange() const
{
    std::optional<double> lo;
    std::optional<double> hi;
    for (const Keyframe& keyframe : keyframes()) {
        if (const std::optional<double> value = keyframeValue(keyframe)) {
            lo = lo ? std::min(*lo, *value) : *value;
            hi = hi ? std::max(*hi, *value) : *value;
        }
    }
    // `lo` and `hi` are set together, so testing one covers both. The default range 0…1 is
    // returned.
    if (!lo)
        return {};
    // Far apart values can make the span, the margin or a bound overflow;
    // whatever passes the largest finite number stays at it.
    const double span = *hi - *lo;
    const double margin = span > 0.0001 ? 0.14 * span : std::max(0.1 * std::abs(*hi), 1.0);
    return {std::max(*lo - margin, -largest), std::min(*hi + margin, largest)};
}

QPainterPath GraphCurve::path(const QMTime& from, const QMTime& to, int samples,
                              const std::function<double(const QMTime&)>& x,
                              const std::function<double(double)>& y) const
{
    QPainterPath path;
    // Leaves early so that the loop never runs on an empty or reversed span.
    if (samples <= 1 || QMTime::compareExact(to, from) <= 0)
        return path;
    const double span = (to - from).seconds();
    bool started = false;
    for (int i = 0; i <= samples; ++i) {
        // Each time is computed from `from` rather than by adding steps, so rounding doesn't build
        // up. Four samples over 2 s give 0, 0.5, 1, 1.5 and 2 s.
        const QMTime t = from + QMTime::fromSeconds(span * (double(i) / double(samples)));
        const std::optional<double> value = valueAt(t);
        // A skipped time leaves no gap: the next point with a value is joined straight to the last
        // one drawn.
        if (!value)
            continue;
        const QPointF point(x(t), y(*value));
        if (started) {
            path.lineTo(point);
        } else {
            path.moveTo(point);
            started = true;
        }
    }
    return path;
}

double GraphCurve::normalise(double value, const GraphValueRange& range)
{
    // Written as a negation so that a NaN bound also counts as a range without span, which avoids
    // dividing by zero or NaN. In the range 3…67 the value 35 gives 32 / 64 = 0.5.
    if (!(range.upper > range.lower) || std::isnan(value))
        return 0.5;
    const double span = range.upper - range.lower;
    // Halves keep a range as wide as all finite numbers from overflowing.
    const double fraction = std::isfinite(span) ? (value - range.lower) / span
                                                : (value / 2 - range.lower / 2) / (range.upper / 2 - range.lower / 2);
    return std::clamp(fraction, 0.0, 1.0);
}

double GraphCurve::denormalise(double fraction, const GraphValueRange& range)
{
    // NaN is handled apart because `std::clamp` would let it through. In the range 3…67 a fraction
    // of 0.25 gives 3 + 64 × 0.25 = 19.
    const double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    if (!(range.upper > range.lower))
        return range.lower;
    const double span = range.upper - range.lower;
    double value;
    if (std::isfinite(span)) {
        value = range.lower + span * f;
    } else {
        const double half = range.upper / 2 - range.lower / 2;
        // Adds the half span twice instead of doubling it first, which would overflow. From the
        // lowest to the largest finite number, a fraction of 1 goes from the lower bound to 0 and
        // then to the upper bound.
        value = (range.lower + half * f) + half * f;
    }
    // Rounding in the sum may land just outside the range, so the bounds are enforced once more.
    return std::clamp(value, range.lower, range.upper);
}

std::vector<GraphCurve> GraphCurve::curves(const Layer& layer)
{
    std::vector<GraphCurve> curves;
    for (const LayerTransform::Channel channel : allCases<LayerTransform::Channel>())
        split(curves, layer.transform[channel], PropertyAddress::transform(layer.id, channel));
    for (const LayerCrop::Edge edge : allCases<LayerCrop::Edge>())
        split(curves, layer.crop[edge], PropertyAddress::crop(layer.id, edge));
    if (layer.kind() == LayerKind::text)
        split(curves, layer.textReveal, PropertyAddress::textReveal(layer.id));
    split(curves, layer.audio.volume, PropertyAddress::audioVolume(layer.id));
    split(curves, layer.audio.pan, PropertyAddress::audioPan(layer.id));
    for (const EffectInstance& effect : layer.effects) {
        const EffectDescriptor* descriptor = EffectCatalog::descriptor(effect.effectID);
        // An effect the catalog doesn't know still gets its curves, under a general name and with
        // raw parameter identifiers.
        const QString effectName = descriptor ? descriptor->name : QCoreApplication::translate("GraphCurve", "Effect");
        // The parameters map is ordered by identifier.
        for (const auto& [parameterID, property] : effect.parameters) {
            const EffectParameterDescriptor* parameter = descriptor ? descriptor->parameter(parameterID) : nullptr;
            // Not a translated pattern: the timeline splits the label at the separator.
            const QString label = effectName + effectLabelSeparator() + (parameter ? parameter->name : parameterID);
            split(curves, property, PropertyAddress::effectParameter(layer.id, effect.id, parameterID), label);
        }
    }
    // Two passes over the masks, so that every path comes before the first feather instead of the
    // two alternating mask by mask.
    for (const LayerMask& mask : layer.masks)
        split(curves, mask.path, PropertyAddress::maskPath(layer.id, mask.id), mask.name);
    for (const LayerMask& mask : layer.masks) {
        split(curves, mask.feather, PropertyAddress::maskFeather(layer.id, mask.id),
              QCoreApplication::translate("GraphCurve", "%1 Feather", "a mask's name").arg(mask.name));
    }
    return curves;
}
