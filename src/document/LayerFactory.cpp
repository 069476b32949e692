/*
 * Computes a layer's time range and transform from its content and the composition, without
 * changing either. Footage passes through duration() for its length and fittedTransform() for its
 * scale, while generated layers share generatedLayer(), which fills the time left in the
 * composition. The two end rules differ: footage starting past the end keeps its length, whereas a
 * generated layer shrinks to the minimum.
 */
#include "document/LayerFactory.h"

#include "model/project/ProjectDefaults.h"

#include <algorithm>

namespace LayerFactory {

namespace {

// Centred in the composition; content larger than the composition is scaled
// down uniformly to fit inside it, never up.
LayerTransform fittedTransform(const QMSize& contentSize, const Composition& composition)
{
    LayerTransform transform = LayerTransform::centered(composition.size);
    // Content without a positive width and height keeps the centred transform unscaled, which also
    // avoids dividing by zero.
    if (contentSize.width > 0 && contentSize.height > 0) {
        // The smaller ratio wins so both sides fit: 3840x2160 in 1920x1080 gives 0.5, stored as 50
        // percent, while 640x360 gives 3, capped at 1 and stored as 100.
        const double factor = std::min(
            1.0, std::min(composition.size.width / contentSize.width, composition.size.height / contentSize.height));
        transform.scale = AnimatedProperty::fromPoint(factor * 100, factor * 100);
    }
    return transform;
}

// `length`, cut at the composition's end when more than one frame of room
// is left there; a start in the last frame or past the end keeps it whole.
QMTime cutAtEnd(const QMTime& length, const Composition& composition, const QMTime& start)
{
    // In a 10 s composition, a 5 s length starting at 8 s is cut to 2 s; starting at 12 s the room
    // is negative and all 5 s stay.
    const QMTime room = composition.duration - start;
    return room > composition.minimumLayerDuration() ? std::min(length, room) : length;
}

// From `start` to the composition's end, but at least one frame.
QMTime durationToEnd(const Composition& composition, const QMTime& start)
{
    const QMTime room = composition.duration - start;
    return room > composition.minimumLayerDuration() ? room : composition.minimumLayerDuration();
}

Layer generatedLayer(const Composition& composition, const QString& baseName, LayerContent content,
                     const QMTime& start)
{
    Layer layer(composition.uniqueLayerName(baseName), std::move(content),
                QMTimeRange(start, durationToEnd(composition, start)));
    layer.transform = LayerTransform::centered(composition.size);
    return layer;
}

} // namespace

QMTime duration(const MediaAsset& asset, const Composition& composition, const QMTime& start,
                const QMTime& sourceStart, const std::optional<QMTime>& sourceDuration)
{
    QMTime length = ProjectDefaults::stillDuration();
    if (!asset.isStill()) {
        // An in-point at or past the asset's end leaves zero here rather than a negative length.
        length = std::max(QMTime::zero, asset.duration - sourceStart);
        // A requested duration can only shorten: with 6 s left, a request for 2 s gives 2 s and
        // one for 9 s gives 6 s.
        if (sourceDuration)
            length = std::min(std::max(QMTime::zero, *sourceDuration), length);
    }
    // Catches an asset with nothing left as well as a zero or negative request, so the length is
    // not empty before the cut.
    if (!length.isPositive())
        length = ProjectDefaults::stillDuration();
    return cutAtEnd(length, composition, start);
}

Layer layer(const MediaAsset& asset, const Composition& composition, const QMTime& start, const QMTime& sourceStart,
            const std::optional<QMTime>& sourceDuration)
{
    // The inner max keeps the upper bound from falling below zero when an asset reports a negative
    // duration.
    const QMTime inPoint = asset.isStill()
                             ? QMTime::zero
                             : QMTime::clamp(sourceStart, QMTime::zero, std::max(asset.duration, QMTime::zero));
    // Takes the clamped in-point, not the raw one: a start of -2 s on a 10 s asset would otherwise
    // yield 12 s of length.
    const QMTimeRange range(start, duration(asset, composition, start, inPoint, sourceDuration));

    switch (asset.kind) {
    case MediaKind::video: {
        Layer result(asset.name, LayerContent::video(asset.id), range);
        result.sourceStart = inPoint;
        result.transform = fittedTransform(asset.naturalSize, composition);
        return result;
    }
    case MediaKind::audio: {
        Layer result(asset.name, LayerContent::audio(asset.id), range);
        result.sourceStart = inPoint;
        return result;
    }
    // Leaves the switch so that the image layer below is also the result for a value outside the
    // enumerators.
    case MediaKind::image:
        break;
    }
    Layer result(asset.name, LayerContent::image(asset.id), range);
    result.transform = fittedTransform(asset.naturalSize, composition);
    return result;
}

Layer textLayer(const Composition& composition, const QMTime& start)
{
    TextContent text;
    // Text scales with the composition's height but not below 24: a height of 1080 gives 86.4, a
    // height of 200 would give 16 and is raised to 24.
    text.fontSize = std::max(24.0, composition.size.height * 0.08);
    return generatedLayer(composition, ProjectDefaults::textLayerName(), LayerContent::text(text), start);
}

Layer shapeLayer(ShapeContent::ShapeType type, const Composition& composition, const QMTime& start)
{
    ShapeContent shape;
    shape.type = type;
    // Based on the shorter side, so the square fits either orientation; 1920x1080 and 1080x1920
    // both give 432.
    const double side = std::min(composition.size.width, composition.size.height) * 0.4;
    shape.size = QMSize(side, side);
    return generatedLayer(composition, displayName(type), LayerContent::shape(shape), start);
}

Layer solidLayer(const QMColor& color, const Composition& composition, const QMTime& start)
{
    return generatedLayer(composition, ProjectDefaults::solidLayerName(),
                          LayerContent::solid(SolidContent(color, composition.size)), start);
}

Layer adjustmentLayer(const Composition& composition, const QMTime& start)
{
    return generatedLayer(composition, QStringLiteral("Adjustment"), LayerContent::adjustment(composition.size),
                          start);
}

Layer precompositionLayer(const QUuid& compositionID, const Composition& nested, const Composition& host,
                          const QMTime& start)
{
    // A nested composition with no positive duration gets the host's minimum, so the layer's range
    // is not empty.
    const QMTime length = nested.duration.isPositive() ? nested.duration : host.minimumLayerDuration();
    Layer layer(host.uniqueLayerName(nested.name), LayerContent::precomposition(compositionID),
                QMTimeRange(start, cutAtEnd(length, host, start)));
    layer.transform = fittedTransform(nested.size, host);
    return layer;
}

Layer detachedAudioLayer(const Layer& source, const QUuid& assetID)
{
    // The name is not checked for uniqueness, since no composition is passed in.
    Layer layer(source.name + QStringLiteral(" Audio"), LayerContent::audio(assetID), source.timeRange);
    // Copied along with the time range, so the detached sound starts at the same source time as
    // the original layer.
    layer.sourceStart = source.sourceStart;
    layer.audio = source.audio;
    return layer;
}

} // namespace LayerFactory
