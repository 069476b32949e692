#pragma once

// What the frame compositor carries down while it draws one frame: the
// plan's maps, the composition being drawn (the root or a nested one), the
// showing it is drawn for, and the guards against compositions that nest
// themselves. Internal to the compositor.

#include "render/FrameCompositor.h"

#include <memory>
#include <vector>

namespace FrameCompositor {

struct FrameDrawing {
    const RenderPlan& plan;
    const Composition& composition;
    std::optional<QUuid> showing; // see RenderPlan::layerKey
    double renderScale = 1;
    int depth = 0;
    // The compositions being drawn, from the root to this one.
    std::vector<QUuid> path;
    // Nested compositions drawn so far for the frame, shared by all levels.
    std::shared_ptr<int> nestedDraws;

    // The drawing of `plan`'s own composition at `depth`.
    static FrameDrawing root(const RenderPlan& plan, int depth);
    QRect outputRect() const;
};

// A rectangle of layer or output pixels (y up) as whole pixels, each edge at
// the nearest pixel boundary; null when empty or beyond any bitmap.
QRect wholePixels(const QRectF& rect);

// placementTransform and effectiveOpacity along a parent chain already
// looked up (nearest parent first), so a frame looks it up once per layer.
QTransform placementAlong(const Layer& layer, const std::vector<Layer>& ancestors, const QMTime& t,
                          const QSizeF& layerSize, double scale);
double opacityAlong(const Layer& layer, const std::vector<Layer>& ancestors, const QMTime& t);

// The largest factor by which the linear part of `transform` stretches any
// direction (its largest singular value).
double largestStretch(const QTransform& transform);

// How many pixels per layer pixel the picture of `layer` is made and worked
// on at (masks, crop, effects) when it is drawn at `renderScale`: one at
// full size; at a reduced preview the preview's scale, raised for a layer
// shown enlarged (in quarter-octave steps) up to one, so that it is as
// sharp as the full frame scaled down.
double workingScale(const Layer& layer, const std::vector<Layer>& ancestors, const QMTime& t, double renderScale);

// The frame at `t`. Layers hidden beneath one that is opaque over the whole
// frame are not drawn (nor their pictures made); drawing them all
// ("drawn") gives the same pixels, for tests to compare. Solids of one
// colour placed at no less than half their size (upright or turned) are
// filled in, only where no opaque one above them hides them, rather than
// placed as pictures; placing them all ("placed") gives the same pixels.
enum class HiddenLayers { skipped, drawn };
enum class SolidLayers { filled, placed };
imaging::Image composeSingle(const FrameDrawing& drawing, const QMTime& t, const SourceFrames& sourceFrames);
imaging::Image composeSingle(const FrameDrawing& drawing, const QMTime& t, const SourceFrames& sourceFrames,
                             HiddenLayers hidden, SolidLayers solids = SolidLayers::filled);
// The layer's picture with its pixels `workScale` per layer pixel (or, when
// nothing works on them, at whatever scale its source has).
std::optional<GeneratedImage> layerImageIn(const FrameDrawing& drawing, const Layer& layer, const QMTime& t,
                                           const SourceFrames& sourceFrames, const EffectRenderContext& context,
                                           double workScale);

} // namespace FrameCompositor
