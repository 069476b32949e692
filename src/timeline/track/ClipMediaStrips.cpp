/*
 * Draws a clip's media inside its bar: a video's frames at the head and tail in a sequence, and
 * the waveform over them. The request functions ask the services for media, and painting uses only
 * what those services already hold, skipping the rest. edgeTimes and edgeFrameLayout are shared by
 * requesting, painting and shownMedia, so these agree on times and sizes. shownMedia condenses
 * what paint would show into comparable values, and has to follow the same conditions as paint.
 */
#include "timeline/track/ClipMediaStrips.h"

#include "media/ClipFrameService.h"
#include "media/WaveformService.h"
#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "model/project/QMProject.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ClipMediaStrips {

namespace {

// Null when the layer's content refers to no asset, so callers test the result before using it.
const MediaAsset* assetOf(const Layer& layer, const QMProject& project)
{
    const std::optional<QUuid> id = layer.content.assetID();
    return id ? project.asset(*id) : nullptr;
}

void paintFrame(QPainter& painter, const QImage& image, const QRectF& frame, double opacity)
{
    // Filled, cropped to the frame rather than letterboxed.
    const QSizeF scaled = QSizeF(image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    // Centred, so the overhang is equal on both sides: a 1920 by 1080 image in a 30 by 30 frame
    // becomes about 53.3 by 30 and loses about 11.7 on the left and right.
    const QRectF target(frame.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    painter.save();
    QPainterPath clip;
    const double radius = QMTheme::Radius::small - 1;
    clip.addRoundedRect(frame, radius, radius);
    // Intersecting keeps a clip the caller has already set; replacing it would let frames spill
    // outside it. The opacity is multiplied for the same reason.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(target, image);
    painter.restore();
}

} // namespace

const MediaAsset* sourceAsset(const Layer& layer, const QMProject& project)
{
    const MediaAsset* asset = assetOf(layer, project);
    return asset && asset->kind == MediaKind::video ? asset : nullptr;
}

std::optional<std::pair<double, double>> edgeTimes(const Layer& layer, const QMProject& project)
{
    if (!sourceAsset(layer, project))
        return std::nullopt;
    const double head = layer.sourceStart.seconds();
    // The tail is taken 0.05 s before the clip's end: a source start of 2 s and a duration of 3 s
    // give 2 and 4.95. A clip shorter than 0.05 s uses its head time twice.
    return std::pair{head, head + std::max(0.0, layer.timeRange.duration.seconds() - 0.05)};
}

// Frames are 16:9 but never wider than half the bar less 2. A bar 200 wide and 38 high gets 64 by
// 36 frames at both ends; at a width of 100 the frame shrinks to 48 and the tail is dropped, as
// 100 is not above 120. On a very narrow bar frameWidth can be negative, so check showsHead before
// using it.
EdgeFrameLayout edgeFrameLayout(double width, double barHeight)
{
    EdgeFrameLayout layout;
    layout.frameHeight = std::max(0.0, barHeight - 2);
    layout.frameWidth = std::min(layout.frameHeight * 16 / 9, width * 0.5 - 2);
    layout.showsHead = layout.frameWidth >= 12;
    layout.showsTail = layout.showsHead && width > 2 * layout.frameWidth + 24;
    return layout;
}

void requestEdgeFrames(const Layer& layer, const Composition& composition, const QMProject& project,
                       ClipFrameService& frames)
{
    if (!composition.isSequence())
        return;
    const MediaAsset* asset = sourceAsset(layer, project);
    const std::optional<std::pair<double, double>> times = edgeTimes(layer, project);
    if (!asset || !times)
        return;
    // Both times are requested whatever the bar's width, so widening the bar later needs no new
    // request for its tail.
    frames.request(*asset, times->first);
    frames.request(*asset, times->second);
}

void requestWaveform(const Layer& layer, const QMProject& project, WaveformService& waveforms)
{
    if (const MediaAsset* asset = assetOf(layer, project))
        waveforms.requestWaveform(*asset);
}

// Null for a layer that contributes no audio, even if its asset has a waveform. The pointer leads
// into the service's container, so it should be fetched anew for each use rather than kept and
// followed.
const Waveform* waveformFor(const Layer& layer, const WaveformService& waveforms)
{
    if (!layer.contributesAudio())
        return nullptr;
    const std::optional<QUuid> id = layer.content.assetID();
    if (!id)
        return nullptr;
    const auto it = waveforms.waveforms().constFind(*id);
    return it == waveforms.waveforms().constEnd() ? nullptr : &*it;
}

namespace {

bool drawsWaveform(const Waveform& waveform, const QRectF& rect)
{
    return !waveform.peaks.empty() && waveform.duration.isPositive() && rect.width() > 1
        && std::isfinite(rect.width());
}

int columnCount(const QRectF& rect)
{
    // Capped while still a double, since casting a huge width to int would be undefined. A width
    // of 100.7 gives 100 columns.
    return std::max(1, int(std::min(rect.width(), 1e6)));
}

// The columns [first, last) of `rect` that lie within `shown`'s span.
std::pair<int, int> columnSpan(const QRectF& rect, const std::optional<QRectF>& shown)
{
    const int columns = columnCount(rect);
    if (!shown)
        return {0, columns};
    // Rounded outwards so that partly visible columns are included: a span from 10.3 to 20.2 gives
    // columns 10 up to 21. A span wholly to one side clamps to an empty range.
    return {int(std::clamp(std::floor(shown->left() - rect.left()), 0.0, double(columns))),
            int(std::clamp(std::ceil(shown->right() - rect.left()), 0.0, double(columns)))};
}

} // namespace

QPolygonF waveformOutline(const Waveform& waveform, const QMTimeRange& sourceRange, const QRectF& rect,
                          const std::optional<QRectF>& shown)
{
    QPolygonF outline;
    if (!drawsWaveform(waveform, rect))
        return outline;
    // Counted over the whole rect, not the shown part, so a column keeps its time and height
    // however the bar is cut by the view.
    const int columns = columnCount(rect);
    const auto [first, last] = columnSpan(rect, shown);
    if (first >= last)
        return outline;
    const double total = waveform.duration.seconds();
    const double start = sourceRange.start.seconds();
    const double span = sourceRange.duration.seconds();
    const double middle = rect.center().y();
    const int count = last - first;
    // Top corners go in from the front, bottom corners from the back.
    outline.resize(4 * qsizetype(count));
    for (int i = first; i < last; ++i) {
        const double t = start + double(i) / columns * span;
        const double peak = waveform.peakAtFraction(t / total);
        // Silence keeps a height of 1 each way, so the strip never vanishes in quiet passages.
        const double h = std::max(1.0, peak * rect.height() / 2);
        const double left = rect.left() + i;
        const qsizetype k = i - first;
        outline[2 * k] = QPointF(left, middle - h);
        outline[2 * k + 1] = QPointF(left + 1, middle - h);
        // Filling from the back closes the shape in one loop. For two columns the top takes points
        // 0 to 3 from left to right, and the bottom takes 4 to 7 from right to left.
        outline[4 * count - 1 - 2 * k] = QPointF(left, middle + h);
        outline[4 * count - 2 - 2 * k] = QPointF(left + 1, middle + h);
    }
    return outline;
}

ShownMedia shownMedia(const Layer& layer, const QSizeF& size, bool sequence, const QMProject& project,
                      const ClipFrameService& frames, const WaveformService& waveforms)
{
    ShownMedia shown;
    if (sequence) {
        const MediaAsset* asset = sourceAsset(layer, project);
        const std::optional<std::pair<double, double>> times = edgeTimes(layer, project);
        const EdgeFrameLayout layout = edgeFrameLayout(size.width(), size.height());
        if (asset && times && layout.showsHead) {
            // The image's cache key stands for its content, so a frame that arrives or is replaced
            // changes the result without comparing pixels.
            if (const std::optional<QImage> head = frames.frame(asset->id, times->first))
                shown.head = head->cacheKey();
            if (layout.showsTail) {
                if (const std::optional<QImage> tail = frames.frame(asset->id, times->second))
                    shown.tail = tail->cacheKey();
            }
        }
    }
    if (const Waveform* waveform = waveformFor(layer, waveforms)) {
        shown.waveform = waveform;
        // The data pointer, count and duration are kept beside the waveform's address, because new
        // peaks could be stored at the same address.
        shown.peaks = waveform->peaks.data();
        shown.peakCount = waveform->peaks.size();
        shown.duration = waveform->duration;
    }
    return shown;
}

void paint(QPainter& painter, const Layer& layer, const QRectF& bar, const QRectF& shown, bool sequence,
           const QMProject& project, const ClipFrameService& frames, const WaveformService& waveforms,
           WaveformCache* cache)
{
    if (sequence) {
        const MediaAsset* asset = sourceAsset(layer, project);
        const std::optional<std::pair<double, double>> times = edgeTimes(layer, project);
        const EdgeFrameLayout layout = edgeFrameLayout(bar.width(), bar.height());
        if (asset && times && layout.showsHead) {
            const double opacity = layer.isEnabled ? 0.85 : 0.35;
            const QSizeF size(layout.frameWidth, layout.frameHeight);
            if (const std::optional<QImage> head = frames.frame(asset->id, times->first))
                paintFrame(painter, *head, QRectF(bar.topLeft() + QPointF(1, 1), size), opacity);
            if (layout.showsTail) {
                if (const std::optional<QImage> tail = frames.frame(asset->id, times->second))
                    paintFrame(painter, *tail,
                               QRectF(QPointF(bar.right() - 1 - layout.frameWidth, bar.top() + 1), size), opacity);
            }
        }
    }
    const Waveform* waveform = waveformFor(layer, waveforms);
    // Inset by 3 at the top and bottom, and tested after the inset because this is the rect the
    // outline fills.
    const QRectF area = bar.adjusted(0, 3, 0, -3);
    if (!waveform || !drawsWaveform(*waveform, area))
        return;
    const QMTimeRange source{layer.sourceStart, layer.timeRange.duration};
    // Made in the bar's own coordinates, so a moved bar reuses it.
    const QRectF local(QPointF(0, 0), area.size());
    const QRectF localShown = shown.translated(-area.topLeft());
    // The visible columns are part of the cache's key. With the area's left at 50 and a view from
    // 120.4 to 300, columns 70 up to 250 are made; scrolling to other columns makes the outline
    // again.
    const auto [first, last] = columnSpan(local, localShown);
    WaveformCache made;
    // Without a cache the outline goes into a local one that lasts for this call, so the code
    // below has a single path.
    WaveformCache& kept = cache ? *cache : made;
    // The kept pointers are compared but never followed, so a stale one does no harm here.
    // Anything added to what shapes the outline must be added to this test and to the assignments
    // below, or an old shape will be drawn.
    if (!cache || kept.waveform != waveform || kept.peaks != waveform->peaks.data()
        || kept.peakCount != waveform->peaks.size() || kept.duration != waveform->duration
        || !(kept.sourceRange == source) || kept.size != area.size() || kept.first != first || kept.last != last) {
        kept.waveform = waveform;
        kept.peaks = waveform->peaks.data();
        kept.peakCount = waveform->peaks.size();
        kept.duration = waveform->duration;
        kept.sourceRange = source;
        kept.size = area.size();
        kept.first = first;
        kept.last = last;
        kept.outline = waveformOutline(*waveform, source, local, localShown);
    }
    if (kept.outline.isEmpty())
        return;
    // One fill for the whole strip: the columns abut, so their union is a
    // single step-shaped outline.
    painter.save();
    // Every edge is straight along an axis: filled without antialiasing,
    // the edges land on whole pixels at a fraction of the cost.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Moves the outline from the bar's own coordinates to its place in the painter, undoing the
    // shift applied to `shown` above.
    painter.translate(area.topLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.32f));
    painter.drawPolygon(kept.outline);
    painter.restore();
}

} // namespace ClipMediaStrips
