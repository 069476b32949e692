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

imaging::Image composeSingle(const FrameDrawing& drawing, const QMTime& t, const SourceFrames& sourceFrames);
std::optional<GeneratedImage> layerImageIn(const FrameDrawing& drawing, const Layer& layer, const QMTime& t,
                                           const SourceFrames& sourceFrames, const EffectRenderContext& context);

} // namespace FrameCompositor
