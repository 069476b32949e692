/*
 * Moves, trims, fades and splits a layer on its timeline. The edits share timeRange, sourceStart
 * and the two fades: a move carries the keyframes along, whereas a trim or split leaves them at
 * their times, and cutting at the front advances sourceStart instead. Trims and splits finish with
 * clampFadesToDuration(), since a shorter layer may no longer hold its fades. The keyframe
 * operations and isAnimated() go through one walk over the layer's animated properties.
 */
#include "model/layer/Layer.h"

#include <algorithm>
#include <limits>

namespace {

double clamp01(double v)
{
    return std::min(std::max(v, 0.0), 1.0);
}

QMTime later(const QMTime& a, const QMTime& b)
{
    return a < b ? b : a;
}

} // namespace

double Layer::fadeMultiplier(const QMTime& t) const
{
    if (!timeRange.contains(t))
        return 0;
    double m = 1;
    // A fade of zero length is skipped, which also avoids dividing by zero. For a layer from 0 to
    // 10 s with a 2 s fade-in and a 4 s fade-out, t = 1 gives 1/2 and t = 9 gives 1/4; where fades
    // overlap, the factors multiply.
    if (fadeIn.isPositive()) {
        const double elapsed = (t - timeRange.start).seconds();
        const double length = fadeIn.seconds();
        if (elapsed < length)
            m = clamp01(elapsed / length);
    }
    if (fadeOut.isPositive()) {
        const double remaining = (timeRange.end() - t).seconds();
        const double length = fadeOut.seconds();
        if (remaining < length)
            m *= clamp01(remaining / length);
    }
    return m;
}

void Layer::moveBy(const QMTime& delta, const QMTime& notBefore)
{
    QMTime newStart = timeRange.start + delta;
    if (newStart < notBefore)
        newStart = notBefore;
    // Keyframes must follow the distance really moved, not the one requested. With a start of 2, a
    // delta of -5 and notBefore 0, the layer and its keyframes both move by -2.
    const QMTime applied = newStart - timeRange.start;
    if (applied.isZero())
        return;
    timeRange.start = newStart;
    shiftKeyframes(applied);
}

void Layer::moveTo(const QMTime& start, const QMTime& notBefore)
{
    moveBy(start - timeRange.start, notBefore);
}

namespace {

// One walk for both forms: `LayerT` is Layer or const Layer.
template <class LayerT, class Visit>
void visitAnimatedProperties(LayerT& layer, const Visit& visit)
{
    // Listed once: every walk over the layers of a large project asks.
    static const std::vector<LayerTransform::Channel> channels = allCases<LayerTransform::Channel>();
    static const std::vector<LayerCrop::Edge> edges = allCases<LayerCrop::Edge>();
    for (LayerTransform::Channel channel : channels)
        visit(layer.transform[channel]);
    for (LayerCrop::Edge edge : edges)
        visit(layer.crop[edge]);
    for (auto& mask : layer.masks) {
        visit(mask.path);
        visit(mask.feather);
    }
    visit(layer.audio.volume);
    visit(layer.audio.pan);
    for (auto& effect : layer.effects) {
        for (auto& [name, parameter] : effect.parameters)
            visit(parameter);
    }
    // An animated property left out of this walk would keep its old keyframe times when the layer
    // moves, and isAnimated() would miss it.
    visit(layer.textReveal);
}

} // namespace

void Layer::forEachAnimatedProperty(const std::function<void(AnimatedProperty&)>& visit)
{
    visitAnimatedProperties(*this, visit);
}

void Layer::forEachAnimatedProperty(const std::function<void(const AnimatedProperty&)>& visit) const
{
    visitAnimatedProperties(*this, visit);
}

bool Layer::isAnimated() const
{
    bool animated = false;
    visitAnimatedProperties(*this, [&animated](const AnimatedProperty& p) { animated = animated || p.isAnimated(); });
    return animated;
}

void Layer::shiftKeyframes(const QMTime& delta)
{
    if (delta.isZero())
        return;
    forEachAnimatedProperty([&](AnimatedProperty& p) { p.shiftKeyframes(delta); });
}

void Layer::alignKeyframes(const FrameRate& rate)
{
    forEachAnimatedProperty([&](AnimatedProperty& p) { p.alignKeyframes(rate); });
}

// Moves the in point while the end stays put, so start and sourceStart gain what the duration
// loses. With start 2, duration 8, sourceStart 1 and a request of 0, the first step gives start 0,
// duration 10 and sourceStart -1; the correction then gives 1, 9 and 0, and the end is still 10.
void Layer::trimStart(const QMTime& newStartRequest, const QMTime& minimumDuration)
{
    const QMTime end = timeRange.end();
    const QMTime newStart = QMTime::clamp(newStartRequest, QMTime::zero, end - minimumDuration);
    const QMTime d = newStart - timeRange.start;
    timeRange.start = newStart;
    timeRange.duration = timeRange.duration - d;
    sourceStart = sourceStart + d;
    if (sourceStart < QMTime::zero) {
        // The in point cannot reach before the beginning of the source.
        const QMTime x = sourceStart * -1.0;
        timeRange.start = timeRange.start + x;
        timeRange.duration = timeRange.duration - x;
        sourceStart = QMTime::zero;
    }
    clampFadesToDuration();
}

void Layer::trimEnd(const QMTime& newEndRequest, const QMTime& minimumDuration, std::optional<QMTime> maximumSourceEnd)
{
    const QMTime shortest = timeRange.start + minimumDuration;
    QMTime newEnd = later(newEndRequest, shortest);
    if (maximumSourceEnd) {
        // The time at which the source runs out: start 2, sourceStart 3 and a source end of 10
        // give 9. The minimum duration wins if this limit comes earlier than `shortest`.
        const QMTime limit = timeRange.start + (*maximumSourceEnd - sourceStart);
        if (newEnd > limit)
            newEnd = later(limit, shortest);
    }
    timeRange.duration = newEnd - timeRange.start;
    clampFadesToDuration();
}

void Layer::clampFadesToDuration()
{
    const QMTime& duration = timeRange.duration;
    if (fadeIn + fadeOut > duration) {
        // Both fades shrink by one ratio, keeping their proportion: 3 s and 1 s in a 2 s layer
        // become 1.5 s and 0.5 s. The tiny lower bound keeps the divisor from being zero.
        const double ratio =
            duration.seconds() / std::max((fadeIn + fadeOut).seconds(), std::numeric_limits<double>::denorm_min());
        fadeIn = QMTime::fromSeconds(fadeIn.seconds() * ratio);
        fadeOut = QMTime::fromSeconds(fadeOut.seconds() * ratio);
    }
    // One fade can still exceed the duration when the sum does not, if the other is negative, or
    // after rounding.
    if (fadeIn > duration)
        fadeIn = duration;
    if (fadeOut > duration)
        fadeOut = duration;
}

void Layer::setFadeIn(const QMTime& length)
{
    // The other fade keeps its length and this one gets the room left: in a 5 s layer with a 2 s
    // fade-out, a request for 4 s gives 3 s. The fade set first therefore has priority.
    fadeIn = QMTime::clamp(length, QMTime::zero, later(QMTime::zero, timeRange.duration - fadeOut));
}

void Layer::setFadeOut(const QMTime& length)
{
    fadeOut = QMTime::clamp(length, QMTime::zero, later(QMTime::zero, timeRange.duration - fadeIn));
}

std::optional<Layer::SplitResult> Layer::split(const QMTime& at, const QMTime& minimumDuration) const
{
    const QMTime end = timeRange.end();
    // Both parts must be strictly longer than the minimum: for a layer from 0 to 10 with a minimum
    // of 1, a cut at 1 or 9 is refused.
    if (!(at > timeRange.start + minimumDuration && at < end - minimumDuration))
        return std::nullopt;
    Layer head = *this;
    head.timeRange.duration = at - timeRange.start;
    head.fadeOut = QMTime::zero;
    // The head keeps the original id and fade-in, and that fade may be longer than what is left
    // before the cut.
    head.clampFadesToDuration();

    Layer tail = *this;
    tail.id = QUuid::createUuid();
    tail.timeRange = QMTimeRange::fromStartEnd(at, end);
    // The tail continues in the source where the head stops: start 2, sourceStart 1 and a cut at 5
    // give 4.
    tail.sourceStart = sourceStart + (at - timeRange.start);
    tail.fadeIn = QMTime::zero;
    tail.clampFadesToDuration();
    return SplitResult{std::move(head), std::move(tail)};
}
