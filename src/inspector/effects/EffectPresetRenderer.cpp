/*
 * Produces small preview images in two stages: a source image of the layer, then that source with
 * an effect applied. The source is the media thumbnail for a layer with an asset, otherwise the
 * layer drawn by the compositor and scaled down. sourceRequest() gathers what the drawing needs
 * and drawSource() works from that request, without the project or the thumbnail service;
 * sourceImage() does both at once. render() takes the source and returns the effect's result over
 * a backdrop.
 */
#include "inspector/effects/EffectPresetRenderer.h"

#include "media/ThumbnailService.h"
#include "model/project/QMProject.h"
#include "render/FrameCompositor.h"
#include "render/LayerBounds.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace EffectPresetRenderer {

namespace {

// The factor that brings `width` to at most the target width.
double reduction(double width)
{
    return std::min(1.0, targetWidth / width);
}

// Both sides use the width's factor, which keeps the proportions. A very flat layer still gets a
// pixel: at a factor of 1/8, a height of 2 gives 0.25, rounds to 0 and is raised to 1.
QSize reducedSize(const QSizeF& size)
{
    const double factor = reduction(size.width());
    return QSize(std::max(1, int(std::lround(size.width() * factor))),
                 std::max(1, int(std::lround(size.height() * factor))));
}

} // namespace

QColor backdropColor()
{
    return QColor::fromRgbF(0.12f, 0.12f, 0.13f);
}

std::optional<QSize> sourceSize(const Layer& layer, const QMProject& project, const ThumbnailService& thumbnails)
{
    if (const std::optional<QUuid> asset = layer.content.assetID()) {
        const std::optional<QImage> thumbnail = thumbnails.thumbnail(*asset);
        if (!thumbnail || thumbnail->isNull())
            return std::nullopt;
        return thumbnail->size();
    }
    if (!project.activeComposition())
        return std::nullopt;
    const std::optional<QSizeF> size = LayerBounds::size(layer, project);
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!size || !(size->width() > 0) || !(size->height() > 0))
        return std::nullopt;
    return reducedSize(*size);
}

QImage sourceImage(const Layer& layer, const QMProject& project, const QMTime& time,
                   const ThumbnailService& thumbnails)
{
    return drawSource(sourceRequest(layer, project, time, thumbnails));
}

SourceRequest sourceRequest(const Layer& layer, const QMProject& project, const QMTime& time,
                            const ThumbnailService& thumbnails)
{
    SourceRequest request;
    request.time = time;
    if (const std::optional<QUuid> asset = layer.content.assetID()) {
        // A missing thumbnail is stored as a null image, so the optional is set and drawSource()
        // returns it instead of trying to draw.
        request.thumbnail = thumbnails.thumbnail(*asset).value_or(QImage());
        return request;
    }
    const Composition* composition = project.activeComposition();
    if (!composition)
        return request;
    std::map<QUuid, Composition> reachable;
    const QHash<QUuid, Composition> compositions = project.reachableCompositions(composition->id);
    for (auto it = compositions.begin(); it != compositions.end(); ++it)
        reachable.emplace(it.key(), it.value());
    request.plan.emplace(*composition, std::move(reachable));
    request.layer = layer;
    return request;
}

QImage drawSource(const SourceRequest& request)
{
    if (request.thumbnail)
        return *request.thumbnail;
    if (!request.plan || !request.layer)
        return {};
    const RenderPlan& plan = *request.plan;
    const EffectRenderContext context(plan.composition.size, request.time, 1);
    const std::optional<GeneratedImage> drawn =
        FrameCompositor::layerImage(*request.layer, plan, request.time, {}, context);
    if (!drawn || !(drawn->size.width() > 0) || !(drawn->size.height() > 0))
        return {};
    // The layer's own rectangle, in its pixels; what an effect spread
    // beyond it is cut off.
    const QRect layerRect(0, 0, std::max(1, int(std::ceil(drawn->size.width() / drawn->pixelScale.width()))),
                          std::max(1, int(std::ceil(drawn->size.height() / drawn->pixelScale.height()))));
    const QImage full = drawn->image.materialized(layerRect).toQImage();
    if (full.isNull())
        return {};
    // The size already has the right proportions up to rounding; keeping the aspect ratio here
    // could make one side shorter than reducedSize() says.
    return full.scaled(reducedSize(drawn->size), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage render(const QImage& source, const EffectDescriptor& descriptor, const EffectValues& values, double layerWidth)
{
    if (source.isNull() || !descriptor.apply)
        return {};
    const imaging::Image input = imaging::Image::fromQImage(source);
    const QRect extent(QPoint(0, 0), source.size());
    // Preview pixels per unit of layer width: a source 160 wide for a layer 1920 wide gives 160 /
    // 1920, about 0.083. Without a positive layer width it is 1.
    const double scale = layerWidth > 0 ? extent.width() / layerWidth : 1;
    const EffectRenderContext context(QMSize(extent.width(), extent.height()), QMTime::zero, scale);
    // Only the source's rectangle is taken, so the result keeps the source's size however far the
    // effect spreads.
    const QImage output = descriptor.apply(input, values, context).materialized(extent).toQImage();

    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(backdropColor());
    // If the effect yields no image, the plain backdrop is returned; a null source or a descriptor
    // without apply gives a null image instead.
    if (!output.isNull()) {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, output);
    }
    return result;
}

} // namespace EffectPresetRenderer
