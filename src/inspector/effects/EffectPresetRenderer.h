#pragma once

// The small pictures of an effect's presets: the picture of a layer to try
// them on (a footage layer's media thumbnail as it is, or any other layer
// drawn alone with its masks, crop and effects, reduced to at most 160 px
// wide), and one effect run on such a picture with given values, over a
// dark grey backdrop and cut to the picture's size. Both give a null image
// when they cannot; neither reports anything. `render` may run on any
// thread; `sourceImage` reads the shared thumbnail service, so it runs on
// the GUI thread. What it draws may be taken there (`sourceRequest`) and
// drawn on any thread (`drawSource`).

#include "effects/EffectDescriptor.h"
#include "model/layer/Layer.h"
#include "render/RenderPlan.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <optional>

struct QMProject;
class ThumbnailService;

namespace EffectPresetRenderer {

// Everything the source picture of a layer is made from, copied out of the
// project: a footage layer's thumbnail, or the layer with what drawing it
// alone needs.
struct SourceRequest {
    std::optional<QImage> thumbnail;
    std::optional<RenderPlan> plan;
    std::optional<Layer> layer;
    QMTime time;
};

inline constexpr double targetWidth = 160;
// The backdrop under every preview: sRGB 0.12, 0.12, 0.13.
QColor backdropColor();

// The size `sourceImage` would give, without drawing anything; none when
// it would give nothing.
std::optional<QSize> sourceSize(const Layer& layer, const QMProject& project, const ThumbnailService& thumbnails);
QImage sourceImage(const Layer& layer, const QMProject& project, const QMTime& time,
                   const ThumbnailService& thumbnails);
// `sourceImage` in two steps: what to draw, read on the GUI thread, and the
// drawing, on any thread.
SourceRequest sourceRequest(const Layer& layer, const QMProject& project, const QMTime& time,
                            const ThumbnailService& thumbnails);
QImage drawSource(const SourceRequest& request);
// The render scale is the source's width over `layerWidth` (1 when that is
// not above 0); the effect runs at time zero, its values already resolved.
QImage render(const QImage& source, const EffectDescriptor& descriptor, const EffectValues& values, double layerWidth);

} // namespace EffectPresetRenderer
