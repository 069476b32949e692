#pragma once

// What a clip bar shows of its media: in a sequence, the pictures of a video
// clip's first and last source frames at the two ends of the bar, and the
// peak envelope of the sound a clip plays across the whole bar. The pictures
// and peaks come from the shared frame and waveform services, which make
// them in the background; the bar only asks for them and reads what they
// have published, never decoding anything itself.

#include "media/Waveform.h"
#include "model/animation/QMTime.h"

#include <QPolygonF>
#include <QRectF>

#include <cstddef>
#include <optional>
#include <utility>

class ClipFrameService;
class QPainter;
class WaveformService;
struct Composition;
struct Layer;
struct MediaAsset;
struct QMProject;

namespace ClipMediaStrips {

// The clip's video asset; none for any other content or a missing asset.
const MediaAsset* sourceAsset(const Layer& layer, const QMProject& project);
// Source seconds of the head and tail frames: the source start, and 0.05 s
// before the end of the clip's source span (never before the head).
std::optional<std::pair<double, double>> edgeTimes(const Layer& layer, const QMProject& project);

struct EdgeFrameLayout {
    double frameWidth = 0;
    double frameHeight = 0;
    bool showsHead = false;
    bool showsTail = false;
};
EdgeFrameLayout edgeFrameLayout(double width, double barHeight);

// Asks for the two end frames (sequence mode, video clips only).
void requestEdgeFrames(const Layer& layer, const Composition& composition, const QMProject& project,
                       ClipFrameService& frames);
// Asks for the waveform of the clip's asset; the service decides whether it
// has sound.
void requestWaveform(const Layer& layer, const QMProject& project, WaveformService& waveforms);
// The published waveform of a clip whose sound is heard; none otherwise.
const Waveform* waveformFor(const Layer& layer, const WaveformService& waveforms);

// One column a point wide per point of `rect`'s width, symmetric about its
// middle, at least 2 tall, each sampling the peak at its source time; the
// columns' union as one step-shaped outline: the top edge left to right (two
// points per column), then the bottom edge back right to left, so column i's
// top corners are points 2i and 2i+1 and its bottom corners the mirrored
// points from the end. `shown` limits the columns made to those within its
// horizontal span.
QPolygonF waveformOutline(const Waveform& waveform, const QMTimeRange& sourceRange, const QRectF& rect,
                          const std::optional<QRectF>& shown = std::nullopt);

// What a bar of `size` shows of its media as published now: the head and
// tail pictures (by cache key, 0 for none) and the waveform; equal when the
// strips would be drawn the same.
struct ShownMedia {
    qint64 head = 0;
    qint64 tail = 0;
    const Waveform* waveform = nullptr;
    const float* peaks = nullptr;
    std::size_t peakCount = 0;
    QMTime duration;

    bool operator==(const ShownMedia&) const = default;
};
ShownMedia shownMedia(const Layer& layer, const QSizeF& size, bool sequence, const QMProject& project,
                      const ClipFrameService& frames, const WaveformService& waveforms);

// A bar's last outline, kept in the bar's own coordinates so that a bar
// which moves or repaints unchanged reuses it; made again when the
// waveform, the source range, the bar's size or its shown columns change.
struct WaveformCache {
    const Waveform* waveform = nullptr;
    const float* peaks = nullptr;
    std::size_t peakCount = 0;
    QMTime duration;
    QMTimeRange sourceRange;
    QSizeF size;
    int first = 0;
    int last = 0;
    QPolygonF outline;
};

// Paints both strips for a bar at `bar` (painter coordinates): the frames
// when `sequence`, then the waveform's columns that lie in `shown`, reusing
// `cache` when given.
void paint(QPainter& painter, const Layer& layer, const QRectF& bar, const QRectF& shown, bool sequence,
           const QMProject& project, const ClipFrameService& frames, const WaveformService& waveforms,
           WaveformCache* cache = nullptr);

} // namespace ClipMediaStrips
