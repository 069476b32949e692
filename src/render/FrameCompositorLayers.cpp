// The pixels of one layer for the frame compositor, and where and how
// strongly they are drawn.

#include "effects/EffectStack.h"
#include "model/layer/MaskRasterizer.h"
#include "platform/image/AffineTransform.h"
#include "render/FrameDrawing.h"
#include "render/GeneratedImageFactory.h"
#include "render/StillImageCache.h"

#include <algorithm>
#include <cmath>

namespace FrameCompositor {
namespace {

std::optional<GeneratedImage> footageFrame(const FrameDrawing& drawing, const Layer& layer,
                                           const SourceFrames& sourceFrames)
{
    const QUuid key = RenderPlan::layerKey(drawing.showing, layer.id);
    const auto track = drawing.plan.videoTrackIDs.find(key);
    if (track == drawing.plan.videoTrackIDs.end())
        return std::nullopt;
    const auto frame = sourceFrames.find(track->second);
    if (frame == sourceFrames.end() || frame->second.isEmpty() || frame->second.isInfinite())
        return std::nullopt;
    const auto geometry = drawing.plan.footageGeometry.find(key);
    const QRect extent = frame->second.extent();
    if (geometry == drawing.plan.footageGeometry.end())
        return GeneratedImage(frame->second, QSizeF(extent.size()));
    const FootageGeometry& footage = geometry->second;
    const QSizeF stored = footage.naturalSize;
    if (QSizeF(extent.size()) == stored || !(stored.width() > 0 && stored.height() > 0)) {
        imaging::Image upright = imaging::transformed(frame->second, footage.uprightTransform());
        if (upright.isEmpty())
            return std::nullopt;
        return GeneratedImage(std::move(upright), footage.displaySize());
    }
    // A frame decoded smaller than stored (footage shown small) is turned
    // upright at its own size: its pixels stand for several stored pixels,
    // across and up as the turn takes them.
    const double across = stored.width() / extent.width();
    const double up = stored.height() / extent.height();
    const QTransform& turn = footage.preferredTransform;
    const bool swapsAxes = std::abs(turn.m12()) > std::abs(turn.m11());
    const QSizeF pixelScale = swapsAxes ? QSizeF(up, across) : QSizeF(across, up);
    const QTransform toUpright = QTransform::fromScale(across, up) * footage.uprightTransform()
                               * QTransform::fromScale(1 / pixelScale.width(), 1 / pixelScale.height());
    imaging::Image upright = imaging::transformed(frame->second, toUpright);
    if (upright.isEmpty())
        return std::nullopt;
    return GeneratedImage(std::move(upright), footage.displaySize(), pixelScale);
}

std::optional<GeneratedImage> stillImage(const FrameDrawing& drawing, const Layer& layer)
{
    const auto path = drawing.plan.stillImagePaths.find(RenderPlan::layerKey(drawing.showing, layer.id));
    if (path == drawing.plan.stillImagePaths.end())
        return std::nullopt;
    const std::optional<StillImage> still = StillImageCache::shared().image(path->second);
    if (!still || still->pixels.isEmpty())
        return std::nullopt;
    const QRect extent = still->pixels.extent();
    return GeneratedImage(still->pixels.translated(-extent.x(), -extent.y()), still->size(), still->scale);
}

std::optional<GeneratedImage> nestedComposition(const FrameDrawing& drawing, const Layer& layer, const QMTime& t,
                                                const SourceFrames& sourceFrames)
{
    if (drawing.depth >= maxNestingDepth)
        return std::nullopt;
    const auto nested = drawing.plan.compositionsByID.find(*layer.content.compositionID());
    if (nested == drawing.plan.compositionsByID.end())
        return std::nullopt;
    // A composition that shows itself, directly or through others, is
    // drawn empty where it comes round again; and however the compositions
    // of a project nest each other, a frame draws only so many of them.
    if (std::find(drawing.path.begin(), drawing.path.end(), nested->first) != drawing.path.end()
        || *drawing.nestedDraws >= maxNestedDrawsPerFrame)
        return std::nullopt;
    ++*drawing.nestedDraws;

    FrameDrawing inner{
        drawing.plan, nested->second,     RenderPlan::layerKey(drawing.showing, layer.id), 1, drawing.depth + 1,
        drawing.path, drawing.nestedDraws};
    inner.path.push_back(nested->first);
    imaging::Image frame = composeSingle(inner, layer.sourceTimeForCompositionTime(t), sourceFrames);
    return GeneratedImage(std::move(frame), nested->second.size.toSizeF());
}

std::optional<GeneratedImage> sourceIn(const FrameDrawing& drawing, const Layer& layer, const QMTime& t,
                                       const SourceFrames& sourceFrames)
{
    switch (layer.content.kind()) {
    case LayerKind::video:
        return footageFrame(drawing, layer, sourceFrames);
    case LayerKind::audio:
    case LayerKind::adjustment:
        return std::nullopt;
    case LayerKind::image:
        return stillImage(drawing, layer);
    case LayerKind::text:
    case LayerKind::shape:
    case LayerKind::solid:
        return GeneratedImageFactory::shared().image(layer.content, layer.textReveal.doubleValueAt(t, 100));
    case LayerKind::precomposition:
        return nestedComposition(drawing, layer, t, sourceFrames);
    }
    return std::nullopt;
}

} // namespace

std::optional<GeneratedImage> layerImageIn(const FrameDrawing& drawing, const Layer& layer, const QMTime& t,
                                           const SourceFrames& sourceFrames, const EffectRenderContext& context)
{
    std::optional<GeneratedImage> source = sourceIn(drawing, layer, t, sourceFrames);
    if (!source || source->image.isEmpty())
        return std::nullopt;
    GeneratedImage& result = *source;
    const QRect extent = result.image.extent();
    if (!result.image.isInfinite() && (extent.x() != 0 || extent.y() != 0))
        result.image = result.image.translated(-extent.x(), -extent.y());

    const bool masked =
        std::any_of(layer.masks.begin(), layer.masks.end(), [](const LayerMask& m) { return m.isEnabled; });
    const bool cropped = layer.crop.isActive(t);
    const bool processed = masked || cropped || !layer.effects.empty();
    if (!result.hasLayerPixels()) {
        // A finer or coarser raster is placed as it is, unless masks, crop
        // or effects must work on it in layer pixels.
        if (!processed) {
            result.image = result.image.cropped(QRect(QPoint(0, 0), result.image.extent().size()));
            return result;
        }
        result.image = imaging::transformed(result.image, result.toLayerPixels());
        result.pixelScale = QSizeF(1, 1);
    }
    const QRect layerRect = wholePixels(QRectF(QPointF(0, 0), result.size));
    if (layerRect.isNull())
        return std::nullopt;
    result.image = result.image.cropped(layerRect);
    if (masked) {
        if (const std::optional<imaging::Image> matte = MaskRasterizer::image(layer.masks, t, result.size))
            result.image = MaskRasterizer::apply(*matte, result.image);
    }
    if (cropped)
        result.image = result.image.cropped(wholePixels(layer.crop.sourceRect(t, result.size)));
    if (!layer.effects.empty())
        result.image = EffectStack::apply(layer.effects, result.image, context);
    return result;
}

std::optional<GeneratedImage> layerImage(const Layer& layer, const RenderPlan& plan, const QMTime& t,
                                         const SourceFrames& sourceFrames, const EffectRenderContext& context,
                                         int nestingDepth)
{
    return layerImageIn(FrameDrawing::root(plan, nestingDepth), layer, t, sourceFrames, context);
}

std::optional<GeneratedImage> sourceImage(const Layer& layer, const RenderPlan& plan, const QMTime& t,
                                          const SourceFrames& sourceFrames, int nestingDepth)
{
    return sourceIn(FrameDrawing::root(plan, nestingDepth), layer, t, sourceFrames);
}

QTransform placementAlong(const Layer& layer, const std::vector<Layer>& ancestors, const QMTime& t,
                          const QSizeF& layerSize, double scale)
{
    QTransform placement = layer.transform.affineTransform(t, layerSize);
    for (const Layer& ancestor : ancestors)
        placement *= ancestor.transform.pivotTransform(t);
    if (scale != 1)
        placement *= QTransform::fromScale(scale, scale);
    return placement;
}

double opacityAlong(const Layer& layer, const std::vector<Layer>& ancestors, const QMTime& t)
{
    const auto own = [&](const Layer& l) {
        return l.transform.opacity.doubleValueAt(t, 100) / 100 * l.fadeMultiplier(t);
    };
    double opacity = own(layer);
    for (const Layer& ancestor : ancestors)
        opacity *= own(ancestor);
    return std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
}

QTransform placementTransform(const Layer& layer, const Composition& composition, const QMTime& t,
                              const QSizeF& layerSize, double scale)
{
    return placementAlong(layer, composition.parentChain(layer.id), t, layerSize, scale);
}

double effectiveOpacity(const Layer& layer, const Composition& composition, const QMTime& t)
{
    return opacityAlong(layer, composition.parentChain(layer.id), t);
}

} // namespace FrameCompositor
