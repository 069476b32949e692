#pragma once

// One timeline of a project: a canvas with a size, rate, length and
// background, the stack of layers on it, its markers, work area, stored
// playhead and motion-blur setting, and the editing mode with its sequence
// tracks. A plain value; it refers to other compositions, assets and tracks
// by identifier only.

#include "model/animation/FrameRate.h"
#include "model/animation/QMColor.h"
#include "model/animation/QMPoint.h"
#include "model/animation/QMTime.h"
#include "model/layer/Layer.h"
#include "model/layer/Marker.h"
#include "model/project/EditingMode.h"
#include "model/project/SequenceTrack.h"
#include "platform/value/CowVector.h"

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// The questions asked of layer lists whose answers the lists keep.
namespace LayerQuestion {
struct SoloedVisual;
struct SoloedAudio;
} // namespace LayerQuestion
template <>
struct CowQuestions<Layer> : CowQuestionList<LayerQuestion::SoloedVisual, LayerQuestion::SoloedAudio> {
};

// An aggregate, so that a caller names only the fields it sets:
// `Composition::make({.name = ..., .editingMode = EditingMode::sequence})`.
// Every member has an initialiser so that designated initialisers may leave
// any of them out.
struct Composition {
    QUuid id = QUuid::createUuid();
    QString name = QStringLiteral("Composition 1");
    QMSize size{1920, 1080};
    FrameRate frameRate = FrameRate::fps30;
    QMTime duration = QMTime::fromSeconds(10);
    QMColor backgroundColor = QMColor::black;
    bool isTransparent = false;     // leave the background out (output with alpha)
    double audioSampleRate = 48000; // hertz
    CowVector<Layer> layers{};      // [0] is the top layer, drawn last
    std::vector<Marker> markers{};
    std::optional<QMTimeRange> workArea{}; // none: the whole timeline
    QMTime playheadTime = QMTime::zero;
    bool motionBlurEnabled = false;
    double motionBlurShutterAngle = 180; // degrees
    EditingMode editingMode = EditingMode::layers;
    std::vector<SequenceTrack> tracks{}; // [0] is the top row of the timeline
    bool overlapsCrossfade = true;       // sequence mode: overlapping neighbours crossfade

    // The fields as given, except that a sequence composition given no tracks
    // gets the default tracks.
    static Composition make(Composition fields);

    // Derived values.
    QMTime frameDuration() const { return frameRate.frameDuration(); }
    // One frame: the shortest length that trims, splits, work-area edits and
    // new layers may leave.
    QMTime minimumLayerDuration() const { return frameRate.frameDuration(); }
    qint64 frameCount() const { return frameRate.frameCountFor(duration); }
    Timecode timecode() const { return Timecode(frameRate); }
    QMTimeRange fullRange() const { return {QMTime::zero, duration}; }
    // The work area exactly as stored (not clipped to the duration), else the
    // whole timeline: what playback loops over and export renders.
    QMTimeRange renderRange() const { return workArea.value_or(fullRange()); }
    double aspectRatio() const { return size.aspectRatio(); }
    // The latest end over all layers, enabled or not; zero without layers.
    QMTime contentEnd() const;
    bool hasSoloedVisualLayers() const;
    bool hasSoloedAudioLayers() const;
    // In stack order, the layers that add sound; only the solo ones among
    // them when any of them is solo. Picture and sound solo independently.
    std::vector<Layer> audibleLayers() const;
    // In stack order, the visual layers active at `t`; only the solo ones
    // when a visual layer is solo.
    std::vector<Layer> visibleVisualLayers(const QMTime& t) const;

    // Lookups take the first layer with the identifier, scanning from the top.
    const Layer* layer(const QUuid& id) const;
    std::optional<size_t> indexOf(const QUuid& id) const;
    // indexOf of each identifier, in the order given, found in one walk down
    // the stack however many are asked for.
    std::vector<std::optional<size_t>> indicesOf(const std::vector<QUuid>& ids) const;
    // The position counted from 1 at the top.
    std::optional<size_t> displayIndexOf(const QUuid& id) const;
    // `base`, or `base` followed by a space and the first free number from 2.
    QString uniqueLayerName(const QString& base) const;
    // The ancestors of a layer, nearest first; stops at a missing layer or
    // at the first identifier seen twice.
    std::vector<Layer> parentChain(const QUuid& layerID) const;
    // The same for a layer at hand (one of this composition's), without
    // looking it up: a layer without a parent costs nothing.
    std::vector<Layer> parentChain(const Layer& layer) const;
    bool wouldCreateParentCycle(const QUuid& layerID, const QUuid& candidateParentID) const;

    // Layers mode: at `index` (clamped; none = the top) with its times as
    // given. Sequence mode: on `track` (else its own track, else the default
    // one), at the nearest free frame-aligned start, then the sequence order
    // is restored; the index plays no part.
    void insert(Layer layer, std::optional<qint64> index = std::nullopt, std::optional<QUuid> track = std::nullopt);
    // Sequence mode: places the clip as insert() does and appends it, but
    // leaves the sequence order alone, so that a caller placing many clips
    // restores it once (normalizeSequenceOrder()) after the last: the
    // outcome is the same as inserting them one by one.
    void appendToSequence(Layer layer, std::optional<QUuid> track = std::nullopt);
    // Copies of the layers with these identifiers (one for each time one is
    // named), bottom-most first: each with a new identifier, the next free
    // name (uniqueLayerName) and solo off, and right above its source in
    // layers mode, on its source's track in sequence mode. Parent links are
    // not remapped. The copies' identifiers, in that order.
    std::vector<QUuid> duplicateLayers(const std::vector<QUuid>& ids);
    // Removes every layer with the identifier and unparents its children.
    void remove(const QUuid& id);
    // remove() of each identifier, in one pass over the stack: every layer
    // with one of them goes, and every layer whose parent is one of them
    // (named by a layer or not) loses its parent link. Whether anything
    // changed.
    bool removeLayers(const QSet<QUuid>& ids);
    // Applies `change` to the first layer with the identifier, if any.
    template <class F>
    void update(const QUuid& id, F&& change)
    {
        if (const auto index = indexOf(id))
            change(layers.mutableAt(*index));
    }
    // Moves a layer to `index` in the stack (clamped to the list).
    void move(const QUuid& id, qint64 index);
    // Moves the layers with these identifiers, in their stacking order, as
    // one block to `index` counted in the stack without them (clamped), in
    // one pass: no layer is copied. Whether the order changed.
    bool moveLayers(const QSet<QUuid>& ids, qint64 index);

    // Sequence mode: tracks, default tracks and the placement of clips.
    bool isSequence() const { return editingMode == EditingMode::sequence; }
    // "V3", "V2", "V1", "A1", top to bottom, with new identifiers on every call.
    static std::vector<SequenceTrack> defaultTracks();
    const SequenceTrack* track(const QUuid& id) const;
    std::optional<size_t> trackIndexOf(const QUuid& id) const;
    // The clips that name the track, by start time (stable for equal starts).
    std::vector<Layer> layersOnTrack(const QUuid& trackID) const;
    // Audio: the top audio track, else the last track. Anything else: the
    // bottom non-audio track, else the first track. None without tracks.
    std::optional<QUuid> defaultTrackID(const Layer& layer) const;
    // The latest end among the track's clips; zero for none.
    QMTime trackEnd(const QUuid& trackID) const;
    // How far two clips of these lengths may overlap: half the shorter one,
    // or zero when crossfades are off.
    QMTime maximumOverlap(const QMTime& a, const QMTime& b) const;
    // A start for a clip of `duration` on the track, as near to `wanted` as
    // the clips that collide with the wish allow, or none; not frame-snapped.
    std::optional<QMTime> fittedStart(const QMTime& duration, const QMTime& wanted, const QUuid& trackID,
                                      const std::optional<QUuid>& excluding = std::nullopt,
                                      bool allowingCrossfade = true) const;
    // The same, looking only at the layers at `trackClips`: the positions of
    // the track's clips in `layers`, ascending (or more layers besides), for
    // a caller that places many clips and lists each track's clips once.
    std::optional<QMTime> fittedStart(const QMTime& duration, const QMTime& wanted, const QUuid& trackID,
                                      const std::optional<QUuid>& excluding, bool allowingCrossfade,
                                      const std::vector<size_t>& trackClips) const;
    // Sequence mode only: installs default tracks when there are none, puts
    // clips without a valid track on their default track, orders the stack by
    // track then by descending start, and refreshes the crossfades.
    void normalizeSequenceOrder();
    // The same after an edit that only moved the clips at `movedClips` along
    // their tracks (no clip changed track, came or went), in a stack that
    // was in order before: only those tracks' clips are checked and their
    // crossfades refreshed, with the outcome of the whole pass, so that a
    // drag's step costs what its tracks hold. A stack found otherwise (a
    // moved clip past a neighbour, on no known track, its track's clips not
    // between the tracks above and below) gets the whole pass.
    void normalizeSequenceOrder(const std::vector<size_t>& movedClips);
    // The stretch [begin, end) of `layers` around the clip at `index` that
    // holds the clips of its track, in a sequence's stack kept in order
    // (each track's clips together, the top track's first); `track` is the
    // track's index. None for a clip on no known track.
    struct TrackStretch {
        size_t track = 0;
        size_t begin = 0;
        size_t end = 0;
    };
    std::optional<TrackStretch> trackStretchAround(size_t index) const;
    // Sequence mode with crossfades on: writes the overlap of neighbouring
    // clips as their fades, and clears the automatic fades of clips that no
    // longer overlap. Fades the user set are never touched.
    void applySequenceCrossfades();

    bool operator==(const Composition&) const = default;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(Composition)

QJsonValue toJson(const Composition& composition);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const Composition& composition);
// Requires "id", "n", "sz", "fr" and "d"; other keys default when absent or
// null. A size that is not finite is corrupt data. The result is in normal
// sequence order.
template <>
Composition fromJson<Composition>(const json::Value& json);
