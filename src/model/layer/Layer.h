#pragma once

// One layer of a composition in layers mode, or one clip on a track in
// sequence mode: what it shows, where it lies in time, how it is switched,
// faded, composited and heard, and how the timeline labels it.

#include "model/layer/AudioProperties.h"
#include "model/layer/EffectInstance.h"
#include "model/layer/LayerContent.h"
#include "model/layer/LayerCrop.h"
#include "model/layer/LayerLabelColor.h"
#include "model/layer/LayerMask.h"
#include "model/layer/LayerTransform.h"
#include "model/layer/Marker.h"
#include "model/layer/QMBlendMode.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct QMProject;

struct Layer {
    QUuid id;
    QString name;
    LayerContent content;
    QMTimeRange timeRange;
    QMTime sourceStart; // source time shown at the layer's start
    bool isEnabled = true;
    bool isLocked = false;
    bool isSolo = false;
    bool usesSourceAudio = true; // video only: whether the clip's own sound plays
    QMTime fadeIn;
    QMTime fadeOut;
    QMBlendMode blendMode = QMBlendMode::normal;
    LayerTransform transform;
    LayerCrop crop;
    std::vector<LayerMask> masks;
    std::vector<EffectInstance> effects; // in the order they apply
    AudioProperties audio;
    std::optional<QUuid> parentLayerID;
    LayerLabelColor labelColor = LayerLabelColor::none;
    std::vector<Marker> markers;
    bool isExpandedInTimeline = false;
    std::optional<QUuid> trackID;                                    // sequence mode: the track holding the clip
    AnimatedProperty textReveal = AnimatedProperty::fromDouble(100); // percent of the text shown
    bool crossfadeIn = false;  // fadeIn is an automatic crossfade with the previous clip
    bool crossfadeOut = false; // fadeOut is an automatic crossfade with the next clip

    // Without a label colour, the colour suggested for the content's kind.
    Layer(QString name, LayerContent content, QMTimeRange timeRange,
          std::optional<LayerLabelColor> labelColor = std::nullopt, QUuid id = QUuid());

    LayerKind kind() const { return content.kind(); }
    bool isVisual() const { return content.isVisual(); }
    // Whether the layer adds sound to the mix.
    bool contributesAudio() const;
    // Whether the layer's timing is baked into the assembled media timeline
    // (footage and nested compositions); other layers are placed in time by
    // the per-frame render plan alone, so moving them needs no rebuild.
    bool affectsCompositionStructure() const;
    // The nested composition's name for a nested-composition layer whose
    // composition the project holds; the layer's own name otherwise.
    QString displayName(const QMProject& project) const;

    // Timing. Keyframe times are composition times: moving shifts them,
    // trimming and splitting leave them where they are.
    bool isActive(const QMTime& t) const { return isEnabled && timeRange.contains(t); }
    QMTime sourceTimeForCompositionTime(const QMTime& t) const { return sourceStart + (t - timeRange.start); }
    // The 0…1 factor by which the fades scale opacity and gain at `t`.
    double fadeMultiplier(const QMTime& t) const;
    void moveBy(const QMTime& delta, const QMTime& notBefore = QMTime::zero);
    void moveTo(const QMTime& start, const QMTime& notBefore = QMTime::zero);
    void shiftKeyframes(const QMTime& delta);
    void alignKeyframes(const FrameRate& rate);
    void trimStart(const QMTime& newStart, const QMTime& minimumDuration);
    void trimEnd(const QMTime& newEnd, const QMTime& minimumDuration, std::optional<QMTime> maximumSourceEnd);
    void clampFadesToDuration();
    void setFadeIn(const QMTime& length);
    void setFadeOut(const QMTime& length);

    struct SplitResult;
    // Nothing when the cut lies within `minimumDuration` of either end.
    std::optional<SplitResult> split(const QMTime& at, const QMTime& minimumDuration) const;

    // Every animated property the layer carries, each visited once.
    void forEachAnimatedProperty(const std::function<void(AnimatedProperty&)>& visit);
    void forEachAnimatedProperty(const std::function<void(const AnimatedProperty&)>& visit) const;
    // Whether any of those properties has keyframes.
    bool isAnimated() const;

    bool operator==(const Layer&) const = default;
    void hashInto(Hasher& h) const;
};

struct Layer::SplitResult {
    Layer head; // keeps the identifier and the fade-in
    Layer tail; // a new identifier, keeps the fade-out
};

QM_DECLARE_HASH(Layer)

QJsonValue toJson(const Layer& layer);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const Layer& layer);
template <>
Layer fromJson<Layer>(const json::Value& json);
