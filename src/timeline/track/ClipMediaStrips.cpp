#include "timeline/track/ClipMediaStrips.h"

#include "media/ClipFrameService.h"
#include "media/WaveformService.h"
#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "model/project/QMProject.h"
#include "ui/theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ClipMediaStrips {

namespace {

const MediaAsset* assetOf(const Layer& layer, const QMProject& project)
{
    const std::optional<QUuid> id = layer.content.assetID();
    return id ? project.asset(*id) : nullptr;
}

void paintFrame(QPainter& painter, const QImage& image, const QRectF& frame, double opacity)
{
    // Filled, cropped to the frame rather than letterboxed.
    const QSizeF scaled = QSizeF(image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(frame.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    painter.save();
    QPainterPath clip;
    const double radius = QMTheme::Radius::small - 1;
    clip.addRoundedRect(frame, radius, radius);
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
    return std::pair{head, head + std::max(0.0, layer.timeRange.duration.seconds() - 0.05)};
}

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
    frames.request(*asset, times->first);
    frames.request(*asset, times->second);
}

void requestWaveform(const Layer& layer, const QMProject& project, WaveformService& waveforms)
{
    if (const MediaAsset* asset = assetOf(layer, project))
        waveforms.requestWaveform(*asset);
}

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

QPainterPath waveformPath(const Waveform& waveform, const QMTimeRange& sourceRange, const QRectF& rect,
                          const std::optional<QRectF>& shown)
{
    QPainterPath path;
    if (waveform.peaks.empty() || !waveform.duration.isPositive() || !(rect.width() > 1)
        || !std::isfinite(rect.width()))
        return path;
    const int columns = std::max(1, int(std::min(rect.width(), 1e6)));
    const double total = waveform.duration.seconds();
    const double start = sourceRange.start.seconds();
    const double span = sourceRange.duration.seconds();
    int first = 0;
    int last = columns;
    if (shown) {
        first = int(std::clamp(std::floor(shown->left() - rect.left()), 0.0, double(columns)));
        last = int(std::clamp(std::ceil(shown->right() - rect.left()), 0.0, double(columns)));
    }
    for (int i = first; i < last; ++i) {
        const double t = start + double(i) / columns * span;
        const double peak = waveform.peakAtFraction(t / total);
        const double h = std::max(1.0, peak * rect.height() / 2);
        path.addRect(QRectF(rect.left() + i, rect.center().y() - h, 1, 2 * h));
    }
    return path;
}

void paint(QPainter& painter, const Layer& layer, const QRectF& bar, const QRectF& shown, bool sequence,
           const QMProject& project, const ClipFrameService& frames, const WaveformService& waveforms)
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
    if (const Waveform* waveform = waveformFor(layer, waveforms)) {
        const QRectF area = bar.adjusted(0, 3, 0, -3);
        const QPainterPath path =
            waveformPath(*waveform, QMTimeRange{layer.sourceStart, layer.timeRange.duration}, area, shown);
        painter.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.32f));
    }
}

} // namespace ClipMediaStrips
