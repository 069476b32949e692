#pragma once

// Draws one output frame of a composition: its background, then every
// visible layer from the bottom of the stack up, each with its masks, crop,
// effects, placement, opacity and blend mode, adjustment layers applied to
// everything beneath them, and motion blur of eight sub-frames when it is
// switched on. The one drawing road of playback, export and still previews.
// Stateless; any thread may call it, and each frame uses every core.
//
// Output pixels have their origin at the bottom-left, y up; the output
// rectangle is (0, 0, plan.renderSize()).

#include "effects/EffectDescriptor.h"
#include "model/layer/QMBlendMode.h"
#include "render/GeneratedImage.h"
#include "render/RenderPlan.h"

#include <QTransform>

#include <cstdint>
#include <map>
#include <optional>

namespace FrameCompositor {

// Decoded frames by media-timeline track; may be empty (footage layers
// whose frame is missing are left out).
using SourceFrames = std::map<std::int32_t, imaging::Image>;

// Nested compositions are drawn down to this many levels below the root.
inline constexpr int maxNestingDepth = 8;
// At most this many nested compositions are drawn for one frame: a project
// whose compositions nest each other many times over must not stall the
// drawing of a frame.
inline constexpr int maxNestedDrawsPerFrame = 256;

// The frame at `t`, cropped to the output rectangle: with motion blur when
// the composition asks for it with a shutter angle above 1 degree.
imaging::Image composeFrame(const RenderPlan& plan, const QMTime& t, const SourceFrames& sourceFrames);
// One frame without motion blur, cropped to the output rectangle.
imaging::Image composeSingleFrame(const RenderPlan& plan, const QMTime& t, const SourceFrames& sourceFrames,
                                  int nestingDepth = 0);
imaging::Image composeWithMotionBlur(const RenderPlan& plan, const QMTime& t, const SourceFrames& sourceFrames);

// The composition's background colour over `rect`; nothing when it is transparent.
imaging::Image backgroundImage(const Composition& composition, const QRect& rect);
// `image` drawn over `accumulated` in `mode`.
imaging::Image blend(const imaging::Image& image, const imaging::Image& accumulated, QMBlendMode mode);
// Every channel of the premultiplied image scaled by `factor`.
imaging::Image applyOpacity(double factor, const imaging::Image& image);

// The share of its stored size (above 0, at most 1) at which the frames of
// video track `track` must be decoded for the frame of `plan` at `t` to show
// them as sharp as the stored frames would: the largest stretch from its
// layer's pixels to output pixels (the preview's scale, the layer's and its
// parents' scales), over the motion-blur samples when there are any. When
// the layer's pixels are worked on before placement (masks, crop, effects),
// the scale they are worked at: 1 at full size and for a plan of full-size
// layers, the preview's (or more for an enlarged layer) at a reduced one. 1
// when the track shows footage of a nested composition, and for any other
// track.
double footageScale(const RenderPlan& plan, std::int32_t track, const QMTime& t);

// A layer's picture at `t` in its own pixels (origin bottom-left, y up):
// its source, then its masks, crop and effects. None when it has nothing to
// draw.
std::optional<GeneratedImage> layerImage(const Layer& layer, const RenderPlan& plan, const QMTime& t,
                                         const SourceFrames& sourceFrames, const EffectRenderContext& context,
                                         int nestingDepth = 0);
// The unprocessed source of a layer.
std::optional<GeneratedImage> sourceImage(const Layer& layer, const RenderPlan& plan, const QMTime& t,
                                          const SourceFrames& sourceFrames, int nestingDepth = 0);
// Layer pixels to composition pixels times `scale`, through the layer's
// transform and its parents' pivot transforms.
QTransform placementTransform(const Layer& layer, const Composition& composition, const QMTime& t,
                              const QSizeF& layerSize, double scale);
// The layer's opacity and fades times those of its parents, 0…1.
double effectiveOpacity(const Layer& layer, const Composition& composition, const QMTime& t);

} // namespace FrameCompositor
