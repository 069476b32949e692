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

std::optional<GeneratedImage> stillImage(const FrameDrawing& drawing, const Layer& layer, double workScale)
{
    const auto path = drawing.plan.stillImagePaths.find(RenderPlan::layerKey(drawing.showing, layer.id));
    if (path == drawing.plan.stillImagePaths.end())
        return std::nullopt;
    std::optional<StillImage> still = StillImageCache::shared().image(path->second);
    if (!still || still->pixels.isEmpty())
        return std::nullopt;
    const QSizeF size = still->size();
    // Drawn small, the picture is taken halved as often as it stays at
    // least as fine as the pixels it is worked at (which are at least as
    // fine as the output's). At full size a finer raster stays as it is.
    int halvings = 0;
    for (double scale = still->scale; workScale < 1 && scale * 2 <= 1 / workScale * (1 + 1e-9) && halvings < 16;
         scale *= 2)
        ++halvings;
    if (halvings > 0) {
        std::optional<StillImage> reduced = StillImageCache::shared().reduced(path->second, halvings);
        if (reduced && !reduced->pixels.isEmpty())
            still = std::move(reduced);
    }
    const QRect extent = still->pixels.extent();
    return GeneratedImage(still->pixels.translated(-extent.x(), -extent.y()), size, still->scale);
}

std::optional<GeneratedImage> nestedComposition(const FrameDrawing& drawing, const Layer& layer, const QMTime& t,
                                                const SourceFrames& sourceFrames, double workScale)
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

    // Drawn at the scale its layer is worked at: at a reduced preview a
    // nested composition is drawn small, not drawn whole and then shrunk.
    const double scale = workScale < 1 ? workScale : 1.0;
    FrameDrawing inner{
        drawing.plan, nested->second,     RenderPlan::layerKey(drawing.showing, layer.id), scale, drawing.depth + 1,
        drawing.path, drawing.nestedDraws};
    inner.path.push_back(nested->first);
    imaging::Image frame = composeSingle(inner, layer.sourceTimeForCompositionTime(t), sourceFrames);
    const QSizeF size = nested->second.size.toSizeF();
    if (scale == 1)
        return GeneratedImage(std::move(frame), size);
    const QSize pixels = inner.outputRect().size();
    return GeneratedImage(std::move(frame), size,
                          QSizeF(size.width() / pixels.width(), size.height() / pixels.height()));
}

std::optional<GeneratedImage> sourceIn(const FrameDrawing& drawing, const Layer& layer, const QMTime& t,
                                       const SourceFrames& sourceFrames, double workScale)
{
    switch (layer.content.kind()) {
    case LayerKind::video:
        return footageFrame(drawing, layer, sourceFrames);
    case LayerKind::audio:
    case LayerKind::adjustment:
        return std::nullopt;
    case LayerKind::image:
        return stillImage(drawing, layer, workScale);
    case LayerKind::text:
    case LayerKind::shape:
    case LayerKind::solid:
        return GeneratedImageFactory::shared().image(layer.content, layer.textReveal.doubleValueAt(t, 100), workScale);
    case LayerKind::precomposition:
        return nestedComposition(drawing, layer, t, sourceFrames, workScale);
    }
    return std::nullopt;
}

// Whether a raster of `pixelScale` layer pixels per pixel can be worked on
// as one of 1 / `workScale`: frames decoded small are rounded to whole
// pixels, which leaves their scale a hair off.
bool isWorkRaster(const QSizeF& pixelScale, double workScale)
{
    constexpr double hair = 1e-3;
    const auto near = [&](double scale) { return std::abs(scale * workScale - 1) <= hair; };
    return workScale == 1 ? pixelScale == QSizeF(1, 1) : near(pixelScale.width()) && near(pixelScale.height());
}

} // namespace

double workingScale(const Layer& layer, const std::vector<Layer>& ancestors, const QMTime& t, double renderScale)
{
    if (!(renderScale < 1) || !(renderScale > 0))
        return 1;
    // The linear part of the placement does not depend on the layer's size.
    const double stretch = largestStretch(placementAlong(layer, ancestors, t, QSizeF(1, 1), 1));
    if (!std::isfinite(stretch) || stretch <= 1)
        return renderScale;
    // Raised in steps of a quarter octave, so that a layer whose scale is
    // animated does not make a new picture on every frame.
    const double step = std::exp2(std::ceil(std::log2(stretch) * 4 - 1e-9) / 4);
    return std::min(1.0, renderScale * step);
}

std::optional<GeneratedImage> layerImageIn(const FrameDrawing& drawing, const Layer& layer, const QMTime& t,
                                           const SourceFrames& sourceFrames, const EffectRenderContext& context,
                                           double workScale)
{
    std::optional<GeneratedImage> source = sourceIn(drawing, layer, t, sourceFrames, workScale);
    if (!source || source->image.isEmpty())
        return std::nullopt;
    GeneratedImage& result = *source;
    // A picture starts at the origin; a nested composition's frame is
    // already in its own pixels, where what it draws may lie anywhere.
    QRect extent = result.image.extent();
    if (!result.image.isInfinite() && (extent.x() != 0 || extent.y() != 0)
        && layer.content.kind() != LayerKind::precomposition) {
        result.image = result.image.translated(-extent.x(), -extent.y());
        extent = result.image.extent();
    }

    const bool masked =
        std::any_of(layer.masks.begin(), layer.masks.end(), [](const LayerMask& m) { return m.isEnabled; });
    const bool cropped = layer.crop.isActive(t);
    const bool processed = masked || cropped || !layer.effects.empty();
    if (!processed) {
        // A picture nothing works on is placed as it is, at whatever scale
        // its source has.
        const QRect rect = result.hasLayerPixels() ? wholePixels(QRectF(QPointF(0, 0), result.size))
                         : result.image.isInfinite()
                             ? QRect(QPoint(0, 0), extent.size())
                             : QRect(0, 0, extent.x() + extent.width(), extent.y() + extent.height());
        if (rect.isNull())
            return std::nullopt;
        result.image = result.image.cropped(rect);
        return result;
    }
    // Masks, crop and effects work on a raster of `workScale` pixels per
    // layer pixel: the layer's own pixels at full size, fewer at a reduced
    // preview, with every length (paths, feathers, radii) scaled alike.
    if (!isWorkRaster(result.pixelScale, workScale)) {
        result.image =
            imaging::transformed(result.image, result.toLayerPixels() * QTransform::fromScale(workScale, workScale));
        result.pixelScale = QSizeF(1 / workScale, 1 / workScale);
    }
    const QSizeF scale(1 / result.pixelScale.width(), 1 / result.pixelScale.height());
    const QTransform toRaster = QTransform::fromScale(scale.width(), scale.height());
    const QRect rasterRect =
        wholePixels(QRectF(0, 0, result.size.width() * scale.width(), result.size.height() * scale.height()));
    if (rasterRect.isNull())
        return std::nullopt;
    result.image = result.image.cropped(rasterRect);
    if (masked) {
        // The matte cut to the picture's extent meets it where it lies.
        if (const std::optional<imaging::Image> matte = MaskRasterizer::image(layer.masks, t, result.size, scale))
            result.image = MaskRasterizer::apply(matte->cropped(result.image.extent()), result.image);
    }
    if (cropped)
        result.image = result.image.cropped(wholePixels(toRaster.mapRect(layer.crop.sourceRect(t, result.size))));
    if (!layer.effects.empty()) {
        // Effects measure in the picture's own pixels, whatever the output's
        // size (an export smaller than the composition draws layers at full size).
        EffectRenderContext atRaster = context;
        atRaster.renderScale = (scale.width() + scale.height()) / 2;
        result.image = EffectStack::apply(layer.effects, result.image, atRaster);
    }
    return result;
}

std::optional<GeneratedImage> layerImage(const Layer& layer, const RenderPlan& plan, const QMTime& t,
                                         const SourceFrames& sourceFrames, const EffectRenderContext& context,
                                         int nestingDepth)
{
    return layerImageIn(FrameDrawing::root(plan, nestingDepth), layer, t, sourceFrames, context, 1);
}

std::optional<GeneratedImage> sourceImage(const Layer& layer, const RenderPlan& plan, const QMTime& t,
                                          const SourceFrames& sourceFrames, int nestingDepth)
{
    return sourceIn(FrameDrawing::root(plan, nestingDepth), layer, t, sourceFrames, 1);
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
    return placementAlong(layer, composition.parentChain(layer), t, layerSize, scale);
}

double effectiveOpacity(const Layer& layer, const Composition& composition, const QMTime& t)
{
    return opacityAlong(layer, composition.parentChain(layer), t);
}

} // namespace FrameCompositor
