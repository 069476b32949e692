#include "render/FrameCompositor.h"

#include "effects/EffectStack.h"
#include "platform/image/AffineTransform.h"
#include "platform/image/BlendModes.h"
#include "platform/image/Compositing.h"
#include "platform/image/Opacity.h"
#include "platform/image/ParallelRows.h"
#include "platform/value/PartValues.h"
#include "render/FrameDrawing.h"
#include "render/PlacedPictures.h"

#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace FrameCompositor {
namespace {

// Layers at this opacity or more are drawn as fully opaque.
constexpr double opaqueEnough = 0.999;
constexpr int motionBlurSamples = 8;
// Sample times are whole ticks of this timescale.
constexpr qint32 sampleTimescale = 600000;

std::optional<imaging::BlendKernel> kernelOf(QMBlendMode mode)
{
    switch (mode) {
    case QMBlendMode::multiply:
        return imaging::BlendKernel::multiply;
    case QMBlendMode::screen:
        return imaging::BlendKernel::screen;
    case QMBlendMode::overlay:
        return imaging::BlendKernel::overlay;
    case QMBlendMode::softLight:
        return imaging::BlendKernel::softLight;
    case QMBlendMode::hardLight:
        return imaging::BlendKernel::hardLight;
    case QMBlendMode::darken:
        return imaging::BlendKernel::darken;
    case QMBlendMode::lighten:
        return imaging::BlendKernel::lighten;
    case QMBlendMode::difference:
        return imaging::BlendKernel::difference;
    case QMBlendMode::normal:
    case QMBlendMode::add:
        return std::nullopt;
    }
    return std::nullopt;
}

// The average of the samples over `rect`, each channel summed exactly and
// divided once: eight samples of a 1/8 weight each, without the banding
// that rounding every weighted sample to 8 bits would leave.
imaging::Image averageOf(const std::vector<imaging::Image>& samples, const QRect& rect)
{
    imaging::PixelBuffer out(rect);
    if (out.isNull())
        return {};
    std::vector<imaging::RowReader> readers;
    readers.reserve(samples.size());
    for (const imaging::Image& sample : samples) {
        readers.emplace_back(sample, rect);
        if (readers.back().isNull())
            return {};
    }
    const int width = rect.width();
    const int count = int(samples.size());
    imaging::forEachBand(rect.height(), qint64(width) * count, [&](int first, int end) {
        std::vector<imaging::Pixel> scratch(static_cast<size_t>(width));
        std::vector<quint32> sums(static_cast<size_t>(width) * 4);
        for (int row = first; row < end; ++row) {
            const int y = rect.y() + row;
            std::fill(sums.begin(), sums.end(), 0);
            for (const imaging::RowReader& reader : readers) {
                const imaging::Pixel* pixels = reader.row(y, scratch.data());
                for (int x = 0; x < width; ++x) {
                    const imaging::Pixel p = pixels[x];
                    sums[4 * x] += imaging::alphaOf(p);
                    sums[4 * x + 1] += imaging::redOf(p);
                    sums[4 * x + 2] += imaging::greenOf(p);
                    sums[4 * x + 3] += imaging::blueOf(p);
                }
            }
            imaging::Pixel* target = out.row(y) + 0;
            const quint32 half = quint32(count) / 2;
            for (int x = 0; x < width; ++x) {
                target[x] =
                    imaging::makePixel(int((sums[4 * x + 1] + half) / count), int((sums[4 * x + 2] + half) / count),
                                       int((sums[4 * x + 3] + half) / count), int((sums[4 * x] + half) / count));
            }
        }
    });
    return out.image();
}

// The adjustment layer's effects applied to what lies under its rectangle,
// written into the accumulated frame.
void adjustInPlace(const Layer& layer, imaging::Image& accumulated, const EffectRenderContext& context,
                   const QRect& renderRect)
{
    if (layer.effects.empty())
        return;
    const std::optional<QMSize> size = layer.content.intrinsicSize();
    if (!size)
        return;
    const QSizeF layerSize = size->toSizeF();
    const QRectF covered = (layer.transform.affineTransform(context.time, layerSize)
                            * QTransform::fromScale(context.renderScale, context.renderScale))
                               .mapRect(QRectF(QPointF(0, 0), layerSize));
    const QRect region = wholePixels(covered).intersected(renderRect);
    if (region.isEmpty())
        return;
    // Only the region is kept, so the effects need only what they read of
    // the frame around it (all of it when one of them does not say).
    imaging::Image input = accumulated;
    if (const std::optional<int> reach = EffectStack::reach(layer.effects, context)) {
        const QRect needed = imaging::Image::outset(region, *reach);
        if (!needed.isNull())
            input = accumulated.cropped(needed.intersected(accumulated.extent()));
    }
    const imaging::Image processed = EffectStack::apply(layer.effects, input, context);
    input = {};
    imaging::sourceOverInto(accumulated, processed.cropped(region));
}

// `image` drawn over the accumulated frame in `mode`, into its own pixels.
void blendInPlace(imaging::Image& accumulated, const imaging::Image& image, QMBlendMode mode)
{
    if (mode == QMBlendMode::add)
        imaging::additionInto(accumulated, image);
    else if (const std::optional<imaging::BlendKernel> kernel = kernelOf(mode))
        imaging::blendInto(accumulated, image, *kernel);
    else
        imaging::sourceOverInto(accumulated, image);
}

// The times of the samples motion blur averages for the frame at `t`.
std::vector<QMTime> motionBlurSampleTimes(const Composition& composition, const QMTime& t)
{
    const double shutter = composition.frameDuration().seconds() * composition.motionBlurShutterAngle / 360;
    std::vector<QMTime> times;
    times.reserve(motionBlurSamples);
    for (int i = 0; i < motionBlurSamples; ++i) {
        const double offset = shutter * ((i + 0.5) / motionBlurSamples) - shutter * 0.5;
        times.push_back(
            QMTime::clamp(t + QMTime::fromSeconds(offset, sampleTimescale), QMTime::zero, composition.duration));
    }
    return times;
}

bool hasMotionBlur(const Composition& composition)
{
    return composition.motionBlurEnabled && composition.motionBlurShutterAngle > 1;
}

} // namespace

double largestStretch(const QTransform& transform)
{
    const double a = transform.m11(), b = transform.m12(), c = transform.m21(), d = transform.m22();
    const double squares = a * a + b * b + c * c + d * d;
    const double determinant = a * d - b * c;
    return std::sqrt((squares + std::sqrt(std::max(0.0, squares * squares - 4 * determinant * determinant))) / 2);
}

QRect wholePixels(const QRectF& rect)
{
    constexpr double limit = 1 << 30;
    const double left = std::round(rect.left());
    const double bottom = std::round(rect.top()); // y up: top() is the least y
    const double right = std::round(rect.right());
    const double top = std::round(rect.bottom());
    if (!(left > -limit && bottom > -limit && right < limit && top < limit) || right <= left || top <= bottom)
        return {};
    return {int(left), int(bottom), int(right - left), int(top - bottom)};
}

FrameDrawing FrameDrawing::root(const RenderPlan& plan, int depth)
{
    return FrameDrawing{plan,
                        plan.composition,
                        std::nullopt,
                        plan.renderScale,
                        depth,
                        {plan.composition.id},
                        std::make_shared<int>(0)};
}

QRect FrameDrawing::outputRect() const
{
    return QRect(QPoint(0, 0), RenderPlan::outputSize(composition.size, renderScale));
}

imaging::Image composeFrame(const RenderPlan& plan, const QMTime& t, const SourceFrames& sourceFrames)
{
    if (hasMotionBlur(plan.composition))
        return composeWithMotionBlur(plan, t, sourceFrames);
    return composeSingleFrame(plan, t, sourceFrames, 0);
}

imaging::Image composeSingleFrame(const RenderPlan& plan, const QMTime& t, const SourceFrames& sourceFrames,
                                  int nestingDepth)
{
    return composeSingle(FrameDrawing::root(plan, nestingDepth), t, sourceFrames);
}

imaging::Image composeWithMotionBlur(const RenderPlan& plan, const QMTime& t, const SourceFrames& sourceFrames)
{
    const QRect output(QPoint(0, 0), plan.renderSize());
    std::vector<imaging::Image> samples;
    samples.reserve(motionBlurSamples);
    for (const QMTime& at : motionBlurSampleTimes(plan.composition, t))
        samples.push_back(composeSingleFrame(plan, at, sourceFrames, 0));
    return averageOf(samples, output);
}

double footageScale(const RenderPlan& plan, std::int32_t track, const QMTime& t)
{
    // A track no footage layer plays (the blank canvas) needs no walk over
    // every layer of the composition.
    if (std::none_of(plan.videoTrackIDs.begin(), plan.videoTrackIDs.end(),
                     [&](const auto& entry) { return entry.second == track; }))
        return 1;
    const Composition& composition = plan.composition;
    for (const Layer& layer : composition.layers) {
        if (layer.content.kind() != LayerKind::video)
            continue;
        const auto found = plan.videoTrackIDs.find(layer.id);
        if (found == plan.videoTrackIDs.end() || found->second != track)
            continue;
        const auto geometry = plan.footageGeometry.find(layer.id);
        const bool masked =
            std::any_of(layer.masks.begin(), layer.masks.end(), [](const LayerMask& m) { return m.isEnabled; });
        if (geometry == plan.footageGeometry.end())
            return 1;
        const QSizeF size = geometry->second.displaySize();
        const std::vector<Layer> ancestors = composition.parentChain(layer);
        const std::vector<QMTime> times =
            hasMotionBlur(composition) ? motionBlurSampleTimes(composition, t) : std::vector<QMTime>{t};
        double stretch = 0;
        if (masked || !layer.effects.empty() || layer.crop.isActive(t)) {
            // Masks, crop and effects work on the layer's pixels at the
            // scale the frame works on them at.
            if (plan.fullSizeLayers)
                return 1;
            for (const QMTime& at : times)
                stretch = std::max(stretch, workingScale(layer, ancestors, at, plan.renderScale));
            return stretch;
        }
        for (const QMTime& at : times)
            stretch = std::max(stretch, largestStretch(placementAlong(layer, ancestors, at, size, plan.renderScale)));
        // A layer shrunk to nothing still gets a picture of a few pixels.
        return std::isfinite(stretch) ? std::clamp(stretch, 1.0 / 64, 1.0) : 1.0;
    }
    return 1;
}

namespace {

// When the layers of each shared part of a composition's layer list can
// show: the earliest start and the latest end, in seconds, of its visual
// layers that are switched on. A frame's walk over the stack skips the
// parts whose span does not hold its time, so that a long list costs the
// parts that show, not every layer. The spans of the last two lists each
// thread drew are kept (with the lists, whose parts they describe) and made
// again only for the parts an edit changed.
class PartSpans {
public:
    using Span = std::pair<double, double>;

    // A copy: drawing a nested composition may make the spans of another.
    static std::vector<Span> of(const Composition& composition)
    {
        thread_local std::array<Entry, 2> kept;
        thread_local size_t next = 0;
        Entry* entry = nullptr;
        for (Entry& candidate : kept)
            if (candidate.id == composition.id && !candidate.id.isNull())
                entry = &candidate;
        if (!entry) {
            entry = &kept[next];
            next = (next + 1) % kept.size();
            *entry = Entry();
            entry->id = composition.id;
        }
        const CowVector<Layer>& layers = composition.layers;
        return entry->spans.of(layers, [&](size_t first, size_t end) {
            Span span{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
            for (size_t i = first; i < end; ++i) {
                const Layer& layer = layers[i];
                if (!layer.isVisual() || !layer.isEnabled)
                    continue;
                span.first = std::min(span.first, layer.timeRange.start.seconds());
                span.second = std::max(span.second, layer.timeRange.end().seconds());
            }
            return span;
        });
    }

    // Times are compared in whole ticks of the finer of two timescales, so
    // a span is widened well past what rounding between them can move.
    static bool holds(const Span& span, double at) { return at >= span.first - margin && at < span.second + margin; }

private:
    static constexpr double margin = 1.0;

    struct Entry {
        QUuid id;
        PartValues<Layer, Span> spans;
    };
};

} // namespace

namespace {

// A layer's picture placed in the frame, and the opacity it is drawn at;
// for a solid filled in, the colour placed instead of a picture.
struct PlacedLayer {
    imaging::Image placed;
    double opacity = 1;
    std::optional<imaging::PlacedColour> fill;
};

std::optional<PlacedLayer> placedLayer(const FrameDrawing& drawing, const Layer& layer, const QMTime& t,
                                       const SourceFrames& sourceFrames, const EffectRenderContext& context,
                                       const QRect& output)
{
    const Composition& composition = drawing.composition;
    const std::vector<Layer> ancestors = composition.parentChain(layer);
    // Drawn at no opacity, a layer leaves the frame as it is: its picture
    // is not made at all.
    const double opacity = opacityAlong(layer, ancestors, t);
    if (!(opacity > 0))
        return std::nullopt;
    const double workScale =
        drawing.plan.fullSizeLayers ? 1.0 : workingScale(layer, ancestors, t, drawing.renderScale);
    std::optional<GeneratedImage> picture = layerImageIn(drawing, layer, t, sourceFrames, context, workScale);
    if (!picture)
        return std::nullopt;
    QTransform placement = placementAlong(layer, ancestors, t, picture->size, drawing.renderScale);
    if (!picture->hasLayerPixels())
        placement = picture->toLayerPixels() * placement;
    imaging::Image placed = PlacedPictures::placed(picture->image, placement, output);
    if (placed.isEmpty())
        return std::nullopt;
    return PlacedLayer{std::move(placed), opacity, std::nullopt};
}

// A solid drawn normally whose picture is one colour (nothing cuts into
// it or works on it), placed at no less than half its size: the colour
// placed as its picture would be (upright or turned), to be filled in.
// None for any other layer, which is drawn from its placed picture.
std::optional<PlacedLayer> placedFill(const FrameDrawing& drawing, const Layer& layer, const QMTime& t,
                                      const EffectRenderContext& context, const QRect& output)
{
    if (!layer.content.solidContent() || layer.blendMode != QMBlendMode::normal || !layer.effects.empty()
        || std::any_of(layer.masks.begin(), layer.masks.end(), [](const LayerMask& m) { return m.isEnabled; }))
        return std::nullopt;
    const std::vector<Layer> ancestors = drawing.composition.parentChain(layer);
    const double opacity = opacityAlong(layer, ancestors, t);
    if (!(opacity > 0))
        return std::nullopt;
    const double workScale =
        drawing.plan.fullSizeLayers ? 1.0 : workingScale(layer, ancestors, t, drawing.renderScale);
    const std::optional<GeneratedImage> picture = layerImageIn(drawing, layer, t, {}, context, workScale);
    if (!picture || picture->image.kind() != imaging::Image::Kind::Constant || picture->image.isInfinite())
        return std::nullopt;
    QTransform placement = placementAlong(layer, ancestors, t, picture->size, drawing.renderScale);
    if (!picture->hasLayerPixels())
        placement = picture->toLayerPixels() * placement;
    std::optional<imaging::PlacedColour> fill = imaging::placedColour(picture->image, placement, output);
    if (!fill)
        return std::nullopt;
    return PlacedLayer{{}, opacity, std::move(fill)};
}

// The rectangle a solid's own transform takes it to (its parents' not
// included), in output pixels; asked for once per layer of a frame.
class SolidReaches {
public:
    SolidReaches(const Composition& composition, const std::vector<size_t>& showing, const QMTime& t, double scale)
        : m_composition(composition), m_showing(showing), m_t(t), m_scale(scale), m_reaches(showing.size())
    {
    }

    const QRectF& operator[](size_t k)
    {
        if (!m_reaches[k]) {
            const Layer& layer = m_composition.layers[m_showing[k]];
            const SolidContent* solid = layer.content.solidContent();
            const QSizeF size = solid ? solid->size.toSizeF() : QSizeF();
            m_reaches[k] = (layer.transform.affineTransform(m_t, size) * QTransform::fromScale(m_scale, m_scale))
                               .mapRect(QRectF(QPointF(0, 0), size));
        }
        return *m_reaches[k];
    }

private:
    const Composition& m_composition;
    const std::vector<size_t>& m_showing;
    QMTime m_t;
    double m_scale;
    std::vector<std::optional<QRectF>> m_reaches;
};

// Whether the layer may hide everything beneath it, before its picture is
// made: an opaque solid drawn normally, with nothing that cuts into it,
// whose rectangle (`reach`) reaches over the whole frame.
bool mayCoverFrame(const Layer& layer, const QMTime& t, const QRect& output, const QRectF& reach)
{
    const SolidContent* solid = layer.content.solidContent();
    if (!solid || layer.blendMode != QMBlendMode::normal || !(solid->color.alpha >= 1) || !layer.effects.empty()
        || layer.crop.isActive(t)
        || std::any_of(layer.masks.begin(), layer.masks.end(), [](const LayerMask& m) { return m.isEnabled; }))
        return false;
    // The layer's own transform only: a parent's moves it further, which
    // the exact test of the placed picture then sees.
    return layer.parentLayerID || reach.contains(QRectF(output));
}

// The rectangle of output pixels a filled layer leaves exactly its colour,
// opaque: what it hides beneath it. Null when it hides nothing.
QRect opaqueRect(const PlacedLayer& layer)
{
    if (!layer.fill || layer.opacity < opaqueEnough || imaging::alphaOf(layer.fill->colour) != 255)
        return {};
    return layer.fill->fullRect();
}

// Whether every pixel of the frame's `output` is an opaque pixel of `placed`.
bool coversFrame(const PlacedLayer& layer, const QRect& output)
{
    if (layer.fill)
        return opaqueRect(layer).contains(output);
    if (layer.opacity < opaqueEnough || !layer.placed.extent().contains(output))
        return false;
    switch (layer.placed.kind()) {
    case imaging::Image::Kind::Constant:
        return imaging::alphaOf(layer.placed.constantColour()) == 255;
    case imaging::Image::Kind::Bitmap:
        if (layer.placed.isKnownOpaque())
            return true;
        for (int y = output.top(); y <= output.bottom(); ++y) {
            const imaging::Pixel* row = layer.placed.pixelsAt(output.left(), y);
            for (int x = 0; x < output.width(); ++x) {
                if (imaging::alphaOf(row[x]) != 255)
                    return false;
            }
        }
        return true;
    default:
        return false;
    }
}

// The layers from `first` up that are filled in, by their place in
// `showing`: the parts of each one's extent that opaque filled layers above
// it hide (up to the nearest adjustment layer, whose effects may read the
// pixels around what they change), those that one of them hides whole (a
// copy laid exactly over its original, solids stacked on a grid), and the
// fills themselves, made to tell, kept for drawing up to a bound.
struct Fills {
    std::vector<bool> filled;
    std::vector<bool> covered;
    std::vector<QRegion> hidden;
    std::vector<std::optional<PlacedLayer>> kept;
};

struct RectHash {
    size_t operator()(const QRect& r) const { return qHashMulti(0, r.x(), r.y(), r.width(), r.height()); }
};

Fills fillsOf(const FrameDrawing& drawing, const std::vector<size_t>& showing, size_t first, const QMTime& t,
              const EffectRenderContext& context, const QRect& output)
{
    // The rectangles the hiding region is kept to, so that many small
    // solids cost no more than a few.
    constexpr int hidingRectangles = 64;
    // The opaque rectangles above looked up whole, to tell the layers they
    // hide whole.
    constexpr size_t hidingExtents = size_t(1) << 16;
    // The row and column shares of the fills kept for drawing (2 bytes
    // each); beyond it a fill is made again when it is drawn.
    constexpr size_t keptShares = size_t(1) << 20;
    const Composition& composition = drawing.composition;
    Fills fills{std::vector<bool>(showing.size()), std::vector<bool>(showing.size()),
                std::vector<QRegion>(showing.size()), std::vector<std::optional<PlacedLayer>>(showing.size())};
    size_t shares = 0;
    QRegion above;
    std::unordered_set<QRect, RectHash> opaqueAbove;
    for (size_t k = showing.size(); k-- > first;) {
        const Layer& layer = composition.layers[showing[k]];
        if (layer.kind() == LayerKind::adjustment) {
            above = QRegion();
            opaqueAbove.clear();
            continue;
        }
        if (!layer.content.solidContent() || layer.blendMode != QMBlendMode::normal)
            continue;
        std::optional<PlacedLayer> fill = placedFill(drawing, layer, t, context, output);
        if (!fill)
            continue;
        fills.filled[k] = true;
        if (opaqueAbove.count(fill->fill->extent)) {
            fills.covered[k] = true;
            continue;
        }
        fills.hidden[k] = above;
        const QRect opaque = opaqueRect(*fill);
        if (!opaque.isEmpty() && above.rectCount() < hidingRectangles)
            above += opaque;
        if (!opaque.isEmpty() && opaqueAbove.size() < hidingExtents)
            opaqueAbove.insert(opaque);
        const size_t size = fill->fill->entries();
        if (shares + size <= keptShares) {
            shares += size;
            fills.kept[k] = std::move(fill);
        }
    }
    return fills;
}

} // namespace

imaging::Image composeSingle(const FrameDrawing& drawing, const QMTime& t, const SourceFrames& sourceFrames)
{
    return composeSingle(drawing, t, sourceFrames, HiddenLayers::skipped, SolidLayers::filled);
}

imaging::Image composeSingle(const FrameDrawing& drawing, const QMTime& t, const SourceFrames& sourceFrames,
                             HiddenLayers hidden, SolidLayers solids)
{
    const Composition& composition = drawing.composition;
    const QRect output = drawing.outputRect();
    imaging::Image accumulated = backgroundImage(composition, output);
    const EffectRenderContext context(composition.size, t, drawing.renderScale);
    const bool anySolo = composition.hasSoloedVisualLayers();

    const std::vector<PartSpans::Span> spans = PartSpans::of(composition);
    const double at = t.seconds();
    // The layers that show at `t`, from the bottom of the stack (the last
    // layer) up.
    std::vector<size_t> showing;
    const auto shows = [&](const PartSpans::Span& span) { return PartSpans::holds(span, at); };
    PartValues<Layer, PartSpans::Span>::walkBackward(spans, composition.layers.size(), shows, [&](size_t i) {
        const Layer& layer = composition.layers[i];
        if (layer.isVisual() && layer.isEnabled && layer.timeRange.contains(t) && (!anySolo || layer.isSolo))
            showing.push_back(i);
    });
    // The topmost layer opaque over the whole frame hides every one beneath
    // it (adjustments included, which change only what it hides): the frame
    // is drawn from it up. Its picture, made to tell, is kept for drawing.
    size_t first = 0;
    std::optional<PlacedLayer> cover;
    SolidReaches reaches(composition, showing, t, drawing.renderScale);
    if (hidden == HiddenLayers::skipped) {
        for (size_t k = showing.size(); k-- > 0;) {
            const Layer& layer = composition.layers[showing[k]];
            if (!layer.content.solidContent() || !mayCoverFrame(layer, t, output, reaches[k]))
                continue;
            std::optional<PlacedLayer> placed;
            if (solids == SolidLayers::filled)
                placed = placedFill(drawing, layer, t, context, output);
            if (!placed)
                placed = placedLayer(drawing, layer, t, sourceFrames, context, output);
            if (placed && coversFrame(*placed, output)) {
                first = k;
                cover = std::move(placed);
                break;
            }
        }
    }
    // Solids filled in are drawn only where no opaque solid above hides them.
    Fills fills;
    if (solids == SolidLayers::filled)
        fills = fillsOf(drawing, showing, first, t, context, output);
    for (size_t k = first; k < showing.size(); ++k) {
        const Layer& layer = composition.layers[showing[k]];
        if (layer.kind() == LayerKind::adjustment) {
            adjustInPlace(layer, accumulated, context, output);
            continue;
        }
        if (solids == SolidLayers::filled && fills.covered[k])
            continue;
        std::optional<PlacedLayer> placed;
        if (cover && k == first)
            placed = std::move(cover);
        else if (solids == SolidLayers::filled && fills.kept[k])
            placed = std::move(fills.kept[k]);
        else if (solids == SolidLayers::filled && fills.filled[k])
            placed = placedFill(drawing, layer, t, context, output);
        if (!placed)
            placed = placedLayer(drawing, layer, t, sourceFrames, context, output);
        if (!placed)
            continue;
        if (placed->fill) {
            const imaging::PlacedColour& fill = *placed->fill;
            std::vector<QRect> parts = {fill.extent};
            if (!fills.hidden[k].isEmpty() && fills.hidden[k].intersects(fill.extent)) {
                const QRegion shown = QRegion(fill.extent).subtracted(fills.hidden[k]);
                parts.assign(shown.begin(), shown.end());
            }
            imaging::sourceOverInto(accumulated, fill, placed->opacity < opaqueEnough ? placed->opacity : 1.0, parts);
            continue;
        }
        if (placed->opacity < opaqueEnough)
            placed->placed = applyOpacity(placed->opacity, placed->placed);
        blendInPlace(accumulated, placed->placed, layer.blendMode);
    }
    return accumulated.cropped(output);
}

imaging::Image backgroundImage(const Composition& composition, const QRect& rect)
{
    if (composition.isTransparent)
        return {};
    const QMColor& c = composition.backgroundColor;
    const auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    const double alpha = std::isfinite(c.alpha) ? std::clamp(c.alpha, 0.0, 1.0) : 1.0;
    const auto channel = [&](double v) { return int(std::lround(unit(v) * alpha * 255)); };
    const imaging::Pixel colour =
        imaging::makePixel(channel(c.red), channel(c.green), channel(c.blue), int(std::lround(alpha * 255)));
    return imaging::Image::constant(colour).cropped(rect);
}

imaging::Image blend(const imaging::Image& image, const imaging::Image& accumulated, QMBlendMode mode)
{
    if (mode == QMBlendMode::add)
        return imaging::additionCompositing(image, accumulated);
    if (const std::optional<imaging::BlendKernel> kernel = kernelOf(mode))
        return imaging::blended(image, accumulated, *kernel);
    return imaging::sourceOverCompositing(image, accumulated);
}

imaging::Image applyOpacity(double factor, const imaging::Image& image)
{
    return imaging::withOpacity(image, factor);
}

} // namespace FrameCompositor
