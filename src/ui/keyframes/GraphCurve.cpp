#include "ui/keyframes/GraphCurve.h"

#include "effects/EffectCatalog.h"
#include "model/layer/Layer.h"
#include "ui/keyframes/KeyframeGlyph.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// The one or two curves of one property: X and Y when its values are points
// or sizes, else one scalar curve. The first keyframe decides, else the base.
void appendSplit(std::vector<GraphCurve>& curves, const AnimatedProperty& property, const PropertyAddress& address,
                 const std::optional<QString>& label = std::nullopt)
{
    if (!property.isAnimated())
        return;
    const PropertyValue& sample = property.keyframes.front().value;
    if (extract(GraphComponent::x, sample)) {
        for (const GraphComponent component : {GraphComponent::x, GraphComponent::y})
            curves.emplace_back(address, component, property, KeyframeGlyph::color(address, component), label);
    } else {
        curves.emplace_back(address, GraphComponent::scalar, property,
                            KeyframeGlyph::color(address, GraphComponent::scalar), label);
    }
}

QString effectParameterLabel(const EffectInstance& effect, const QString& parameterID)
{
    const EffectDescriptor* descriptor = EffectCatalog::descriptor(effect.effectID);
    const QString effectName = descriptor ? descriptor->name : QCoreApplication::translate("GraphCurve", "Effect");
    const EffectParameterDescriptor* parameter = descriptor ? descriptor->parameter(parameterID) : nullptr;
    const QString parameterName = parameter ? parameter->name : parameterID;
    // Not a translated pattern: the timeline splits the label at the separator.
    return effectName + GraphCurve::effectLabelSeparator() + parameterName;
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
    return address.key() + QLatin1Char('#') + rawValue(component);
}

QString GraphCurve::name() const
{
    const QString base = label.value_or(address.displayName());
    const QString suffix = ::label(component);
    return suffix.isEmpty() ? base : base + QLatin1Char(' ') + suffix;
}

std::optional<double> GraphCurve::valueAt(const QMTime& time) const
{
    return extract(component, property.valueAt(time));
}

std::optional<double> GraphCurve::keyframeValue(const Keyframe& keyframe) const
{
    return extract(component, keyframe.value);
}

GraphValueRange GraphCurve::valueRange() const
{
    std::optional<double> lo;
    std::optional<double> hi;
    for (const Keyframe& keyframe : property.keyframes) {
        const std::optional<double> value = keyframeValue(keyframe);
        if (!value)
            continue;
        lo = lo ? std::min(*lo, *value) : *value;
        hi = hi ? std::max(*hi, *value) : *value;
    }
    if (!lo)
        return {0, 1};
    const double span = *hi - *lo;
    const double margin = span > 0.0001 ? 0.14 * span : std::max(0.1 * std::abs(*hi), 1.0);
    return {*lo - margin, *hi + margin};
}

QPainterPath GraphCurve::path(const QMTime& from, const QMTime& to, int samples,
                              const std::function<double(const QMTime&)>& x,
                              const std::function<double(double)>& y) const
{
    QPainterPath result;
    if (samples <= 1 || !(from < to))
        return result;
    const double span = (to - from).seconds();
    bool started = false;
    for (int i = 0; i <= samples; ++i) {
        const QMTime t = from + QMTime::fromSeconds(span * (double(i) / double(samples)));
        const std::optional<double> value = valueAt(t);
        if (!value)
            continue;
        const QPointF point(x(t), y(*value));
        if (started) {
            result.lineTo(point);
        } else {
            result.moveTo(point);
            started = true;
        }
    }
    return result;
}

double GraphCurve::normalise(double value, const GraphValueRange& range)
{
    const double span = range.upper - range.lower;
    if (!(span > 0))
        return 0.5;
    return std::clamp((value - range.lower) / span, 0.0, 1.0);
}

double GraphCurve::denormalise(double fraction, const GraphValueRange& range)
{
    return range.lower + (range.upper - range.lower) * std::clamp(fraction, 0.0, 1.0);
}

std::vector<GraphCurve> GraphCurve::curves(const Layer& layer)
{
    std::vector<GraphCurve> curves;
    const QUuid& id = layer.id;
    for (const LayerTransform::Channel channel : allCases<LayerTransform::Channel>())
        appendSplit(curves, layer.transform[channel], PropertyAddress::transform(id, channel));
    for (const LayerCrop::Edge edge : allCases<LayerCrop::Edge>())
        appendSplit(curves, layer.crop[edge], PropertyAddress::crop(id, edge));
    if (layer.kind() == LayerKind::text)
        appendSplit(curves, layer.textReveal, PropertyAddress::textReveal(id));
    appendSplit(curves, layer.audio.volume, PropertyAddress::audioVolume(id));
    appendSplit(curves, layer.audio.pan, PropertyAddress::audioPan(id));
    for (const EffectInstance& effect : layer.effects) {
        // The parameters map is ordered by identifier, plain string order.
        for (const auto& [parameterID, property] : effect.parameters) {
            if (property.isAnimated())
                appendSplit(curves, property, PropertyAddress::effectParameter(id, effect.id, parameterID),
                            effectParameterLabel(effect, parameterID));
        }
    }
    for (const LayerMask& mask : layer.masks)
        appendSplit(curves, mask.path, PropertyAddress::maskPath(id, mask.id), mask.name);
    for (const LayerMask& mask : layer.masks)
        appendSplit(curves, mask.feather, PropertyAddress::maskFeather(id, mask.id),
                    QCoreApplication::translate("GraphCurve", "%1 Feather").arg(mask.name));
    return curves;
}
