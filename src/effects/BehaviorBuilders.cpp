/*
 * Builds the recurring tracks and effects from a few numbers and a curve, so that catalog entries
 * stay short. The private helpers turn plain values into Bézier keys at progress 0 and 1, and the
 * public builders add the channel and say whether the values replace the layer's own or are added
 * to them.
 */
#include "effects/BehaviorCatalogLists.h"

namespace BehaviorBuilders {

namespace {

BehaviorKey curveKey(double progress, PropertyValue value, BezierHandles curve)
{
    return BehaviorKey(progress, std::move(value), InterpolationMode::bezier, curve);
}

// The shape most tracks share: one eased segment from `from` to `to` over the
// whole window. The closing key carries the curve too, though nothing
// follows it.
std::vector<BehaviorKey> twoKeys(PropertyValue from, PropertyValue to, BezierHandles curve)
{
    // `from` and `to` are moved into separate keys, while the curve is copied into both.
    return {curveKey(0, std::move(from), curve), curveKey(1, std::move(to), curve)};
}

} // namespace

BehaviorTrack opacityTrack(double from, double to, BezierHandles curve)
{
    return BehaviorTrack(BehaviorChannel::transform(LayerTransform::Channel::opacity), BehaviorValueMode::absolute,
                         twoKeys(PropertyValue::fromDouble(from), PropertyValue::fromDouble(to), curve));
}

// The values are added to the layer's own position, so ending at zero brings the layer to rest
// where it was placed. From (0, 200) to zero, a layer at y 500 moves from 700 to 500.
BehaviorTrack positionOffset(QMPoint from, QMPoint to, BezierHandles curve)
{
    return BehaviorTrack(BehaviorChannel::transform(LayerTransform::Channel::position), BehaviorValueMode::offset,
                         twoKeys(PropertyValue::fromPoint(from), PropertyValue::fromPoint(to), curve));
}

BehaviorTrack scaleCurve(const std::vector<ScaleKey>& keys)
{
    std::vector<BehaviorKey> result;
    result.reserve(keys.size());
    for (const ScaleKey& key : keys)
        result.push_back(curveKey(key.progress, PropertyValue::fromPoint({key.value, key.value}), key.handles));
    return BehaviorTrack(BehaviorChannel::transform(LayerTransform::Channel::scale), BehaviorValueMode::absolute,
                         std::move(result));
}

BehaviorTrack rotationAbsolute(double from, double to, BezierHandles curve)
{
    return BehaviorTrack(BehaviorChannel::transform(LayerTransform::Channel::rotation), BehaviorValueMode::absolute,
                         twoKeys(PropertyValue::fromDouble(from), PropertyValue::fromDouble(to), curve));
}

BehaviorTrack typeOn(BezierHandles curve)
{
    // Not made with twoKeys, because the closing key here is linear and has no handles. The curve
    // on the first key shapes the whole reveal.
    return BehaviorTrack(BehaviorChannel::textReveal(), BehaviorValueMode::absolute,
                         {curveKey(0, PropertyValue::fromDouble(0), curve),
                          BehaviorKey(1, PropertyValue::fromDouble(100), InterpolationMode::linear)});
}

BehaviorEffect blur(double from, double to, BezierHandles curve)
{
    // Both strings must match the identifiers under which the effect catalog declares the Gaussian
    // blur and its radius slider.
    return BehaviorEffect(
        QStringLiteral("blur.gaussian"),
        {{QStringLiteral("radius"), twoKeys(PropertyValue::fromDouble(from), PropertyValue::fromDouble(to), curve)}});
}

} // namespace BehaviorBuilders
