#pragma once

// A behaviour: a ready-made animation (a fade, a slide, a focus pull, a type-on)
// described relative to a layer, so that it can be stamped onto any layer as
// ordinary keyframes. Keys are placed by progress through a timing window of
// the layer; values are absolute or offsets from the layer's own value.
// All of these are plain values, fixed once built; a behaviour leaves the
// program's memory only as its identifier.

#include "model/animation/EnumTraits.h"
#include "model/animation/Easing.h"
#include "model/animation/PropertyValue.h"
#include "model/animation/QMTime.h"
#include "model/layer/Layer.h"
#include "model/layer/LayerContent.h"
#include "model/layer/LayerCrop.h"
#include "model/layer/LayerTransform.h"

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

// The groups of the catalog, in the order the behaviours panel shows them.
// The raw value doubles as the category's identifier.
enum class BehaviorCategory { entrance, exit, emphasis, motion, opacity, scale, rotation, crop, effects, audio, text };

template <>
struct EnumTraits<BehaviorCategory> {
    static constexpr EnumCase<BehaviorCategory> cases[] = {
        {BehaviorCategory::entrance, "entrance", "Entrance"},
        {BehaviorCategory::exit, "exit", "Exit"},
        {BehaviorCategory::emphasis, "emphasis", "Emphasis"},
        {BehaviorCategory::motion, "motion", "Motion"},
        {BehaviorCategory::opacity, "opacity", "Opacity"},
        {BehaviorCategory::scale, "scale", "Scale"},
        {BehaviorCategory::rotation, "rotation", "Rotation"},
        {BehaviorCategory::crop, "crop", "Crop"},
        {BehaviorCategory::effects, "effects", "Effects"},
        {BehaviorCategory::audio, "audio", "Audio"},
        {BehaviorCategory::text, "text", "Text"},
    };
};

// The symbol shown for the category, and for its behaviours that name no
// symbol of their own.
QString systemImage(BehaviorCategory category);

// How a track's key values meet the property they drive.
enum class BehaviorValueMode {
    absolute, // written unchanged
    offset,   // added to the property's value at the layer's start
};

template <>
struct EnumTraits<BehaviorValueMode> {
    static constexpr EnumCase<BehaviorValueMode> cases[] = {
        {BehaviorValueMode::absolute, "absolute", "Absolute"},
        {BehaviorValueMode::offset, "offset", "Offset"},
    };
};

// Where in a layer a behaviour's keys land: a window of some seconds at the
// layer's start or at its end, or the whole layer.
struct BehaviorTiming {
    enum class Kind { leading, trailing, fullLayer };

    Kind kind = Kind::leading;
    // The window's requested length; not used by fullLayer.
    double seconds = 0.7;

    static BehaviorTiming leading(double seconds) { return {Kind::leading, seconds}; }
    static BehaviorTiming trailing(double seconds) { return {Kind::trailing, seconds}; }
    static BehaviorTiming fullLayer() { return {Kind::fullLayer, 0}; }

    // The seconds of a whole-layer timing play no part.
    bool operator==(const BehaviorTiming& other) const
    {
        return kind == other.kind && (kind == Kind::fullLayer || seconds == other.seconds);
    }
    void hashInto(Hasher& h) const;
};

// The layer property a track drives: the same property as the layer
// property address of the same name, without the layer. Mask paths, mask
// feathers and effect parameters are not channels.
class BehaviorChannel {
public:
    enum class Kind { transform, crop, audioVolume, audioPan, textReveal };

    static BehaviorChannel transform(LayerTransform::Channel channel)
    {
        return BehaviorChannel(Kind::transform, channel, LayerCrop::Edge::left);
    }
    static BehaviorChannel crop(LayerCrop::Edge edge)
    {
        return BehaviorChannel(Kind::crop, LayerTransform::Channel::position, edge);
    }
    static BehaviorChannel audioVolume() { return BehaviorChannel(Kind::audioVolume); }
    static BehaviorChannel audioPan() { return BehaviorChannel(Kind::audioPan); }
    static BehaviorChannel textReveal() { return BehaviorChannel(Kind::textReveal); }

    Kind kind() const { return m_kind; }
    // The payloads; absent for the other cases.
    std::optional<LayerTransform::Channel> transformChannel() const;
    std::optional<LayerCrop::Edge> cropEdge() const;

    // The case and its payload, if any.
    bool operator==(const BehaviorChannel& other) const;
    void hashInto(Hasher& h) const;

private:
    explicit BehaviorChannel(Kind kind, LayerTransform::Channel channel = LayerTransform::Channel::position,
                             LayerCrop::Edge edge = LayerCrop::Edge::left)
        : m_kind(kind), m_channel(channel), m_edge(edge)
    {
    }

    Kind m_kind;
    LayerTransform::Channel m_channel; // meaningful for transform only
    LayerCrop::Edge m_edge;            // meaningful for crop only
};

// One key of a track, placed by progress through the timing window (0 its
// start, 1 its end; clamped to 0…1 when placed). Mode and handles shape the
// segment that follows the key.
struct BehaviorKey {
    double progress = 0;
    PropertyValue value;
    InterpolationMode mode = InterpolationMode::easeInOut;
    std::optional<BezierHandles> handles;

    BehaviorKey(double progress, PropertyValue value, InterpolationMode mode = InterpolationMode::easeInOut,
                std::optional<BezierHandles> handles = std::nullopt)
        : progress(progress), value(std::move(value)), mode(mode), handles(handles)
    {
    }

    bool operator==(const BehaviorKey&) const = default;
    void hashInto(Hasher& h) const;
};

// The keys for one channel, in the order listed.
struct BehaviorTrack {
    BehaviorChannel channel;
    BehaviorValueMode valueMode = BehaviorValueMode::absolute;
    std::vector<BehaviorKey> keys;

    BehaviorTrack(BehaviorChannel channel, BehaviorValueMode mode, std::vector<BehaviorKey> keys)
        : channel(channel), valueMode(mode), keys(std::move(keys))
    {
    }
    BehaviorTrack(BehaviorChannel channel, std::vector<BehaviorKey> keys)
        : BehaviorTrack(channel, BehaviorValueMode::absolute, std::move(keys))
    {
    }

    bool operator==(const BehaviorTrack&) const = default;
    void hashInto(Hasher& h) const;
};

// An effect of the effect catalog that the behaviour adds to the layer, with
// keys for some of its parameters (by parameter identifier).
struct BehaviorEffect {
    using Parameters = std::map<QString, std::vector<BehaviorKey>>;

    QString effectID;
    Parameters parameters;

    explicit BehaviorEffect(QString effectID, Parameters parameters = {})
        : effectID(std::move(effectID)), parameters(std::move(parameters))
    {
    }

    bool operator==(const BehaviorEffect&) const = default;
    void hashInto(Hasher& h) const;
};

struct Behavior {
    QString id; // "<category>.<hyphenated-name>", stable
    QString name;
    QString summary; // one line, shown with the name and searched
    BehaviorCategory category;
    QString systemImage;
    // The layer kinds it may be stamped on; empty means every kind.
    std::set<LayerKind> applicableKinds;
    BehaviorTiming timing;
    std::vector<BehaviorTrack> tracks;
    std::vector<BehaviorEffect> effects;
    // When present, the layer's fade lengths in seconds are set to these.
    std::optional<double> fadeInSeconds;
    std::optional<double> fadeOutSeconds;

    // Without a symbol, the category's symbol is shown.
    Behavior(QString id, QString name, QString summary, BehaviorCategory category,
             std::optional<QString> systemImage = std::nullopt, std::set<LayerKind> applicableKinds = visualKinds(),
             BehaviorTiming timing = BehaviorTiming::leading(0.7), std::vector<BehaviorTrack> tracks = {},
             std::vector<BehaviorEffect> effects = {}, std::optional<double> fadeInSeconds = std::nullopt,
             std::optional<double> fadeOutSeconds = std::nullopt);

    // Every kind but audio.
    static const std::set<LayerKind>& visualKinds();
    // Every kind.
    static const std::set<LayerKind>& allKinds();

    bool applies(LayerKind kind) const;

    // Where a key of this progress lands on `layer`, in composition time, not
    // yet snapped to frames. Every window is at least 1/30 s long and, unless
    // the layer is shorter than that, no longer than the layer.
    QMTime timeForProgress(double progress, const Layer& layer) const;

    bool operator==(const Behavior&) const = default;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(BehaviorTiming)
QM_DECLARE_HASH(BehaviorChannel)
QM_DECLARE_HASH(BehaviorKey)
QM_DECLARE_HASH(BehaviorTrack)
QM_DECLARE_HASH(BehaviorEffect)
QM_DECLARE_HASH(Behavior)
