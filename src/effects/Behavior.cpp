/*
 * Holds the working parts of the behaviour types: the category symbols, the hashes, the checked
 * payload access of a channel, and the placing of keys in time. A behaviour's timing turns a key's
 * progress into a time on a given layer, so the same behaviour fits layers of different lengths.
 * Each hash visits the fields that equality compares, so equal values hash alike, and containers
 * of variable length are preceded by their size where they are walked by hand.
 */
#include "effects/Behavior.h"

#include <algorithm>

QString systemImage(BehaviorCategory category)
{
    switch (category) {
    case BehaviorCategory::entrance:
        return QStringLiteral("arrow.down.right.circle");
    case BehaviorCategory::exit:
        return QStringLiteral("arrow.up.right.circle");
    case BehaviorCategory::emphasis:
        return QStringLiteral("sparkles");
    case BehaviorCategory::motion:
        return QStringLiteral("point.topleft.down.to.point.bottomright.curvepath");
    case BehaviorCategory::opacity:
        return QStringLiteral("circle.lefthalf.filled");
    case BehaviorCategory::scale:
        return QStringLiteral("arrow.up.left.and.arrow.down.right");
    case BehaviorCategory::rotation:
        return QStringLiteral("rotate.right");
    case BehaviorCategory::crop:
        return QStringLiteral("crop");
    case BehaviorCategory::effects:
        return QStringLiteral("wand.and.stars");
    case BehaviorCategory::audio:
        return QStringLiteral("speaker.wave.2");
    case BehaviorCategory::text:
        return QStringLiteral("textformat");
    }
    // Reached only by a value outside the enumeration, since each named category returns above.
    return {};
}

void BehaviorTiming::hashInto(Hasher& h) const
{
    h.add(int(kind));
    // Equality ignores the seconds of a whole-layer timing, so they must stay out of the hash.
    // Otherwise two fullLayer timings holding 0 and 3 seconds would be equal yet hash differently.
    if (kind != Kind::fullLayer)
        h.add(seconds);
}

std::optional<LayerTransform::Channel> BehaviorChannel::transformChannel() const
{
    if (m_kind == Kind::transform)
        return m_channel;
    return std::nullopt;
}

std::optional<LayerCrop::Edge> BehaviorChannel::cropEdge() const
{
    if (m_kind == Kind::crop)
        return m_edge;
    return std::nullopt;
}

bool BehaviorChannel::operator==(const BehaviorChannel& other) const
{
    // Compares the payloads through the optional accessors, so the placeholder channel or edge
    // that the other kinds carry never decides the result. For two audioPan channels both
    // optionals are empty and the kind alone counts.
    return m_kind == other.m_kind && transformChannel() == other.transformChannel() && cropEdge() == other.cropEdge();
}

void BehaviorChannel::hashInto(Hasher& h) const
{
    // The kind goes in first, because a transform channel and a crop edge may have the same number
    // and must still feed different input to the hash.
    h.add(int(m_kind));
    if (m_kind == Kind::transform)
        h.add(int(m_channel));
    else if (m_kind == Kind::crop)
        h.add(int(m_edge));
}

void BehaviorKey::hashInto(Hasher& h) const
{
    h.add(progress);
    h.add(value);
    h.add(int(mode));
    h.add(handles);
}

void BehaviorTrack::hashInto(Hasher& h) const
{
    h.add(channel);
    h.add(int(valueMode));
    h.add(keys);
}

void BehaviorEffect::hashInto(Hasher& h) const
{
    h.add(effectID);
    h.add(quint64(parameters.size()));
    // The map iterates in identifier order, so equal parameter sets are added in the same sequence
    // however they were filled.
    for (const auto& [parameterID, keys] : parameters) {
        h.add(parameterID);
        h.add(keys);
    }
}

// Inside the initialisers the bare name systemImage means the optional parameter, which hides the
// free function, hence the leading `::` on the fallback call. Only an absent symbol falls back to
// the category's; a present but empty string is kept.
Behavior::Behavior(QString id, QString name, QString summary, BehaviorCategory category,
                   std::optional<QString> systemImage, std::set<LayerKind> applicableKinds, BehaviorTiming timing,
                   std::vector<BehaviorTrack> tracks, std::vector<BehaviorEffect> effects,
                   std::optional<double> fadeInSeconds, std::optional<double> fadeOutSeconds)
    : id(std::move(id)), name(std::move(name)), summary(std::move(summary)), category(category),
      systemImage(systemImage ? std::move(*systemImage) : ::systemImage(category)),
      applicableKinds(std::move(applicableKinds)), timing(timing), tracks(std::move(tracks)),
      effects(std::move(effects)), fadeInSeconds(fadeInSeconds), fadeOutSeconds(fadeOutSeconds)
{
}

const std::set<LayerKind>& Behavior::visualKinds()
{
    // Filled on the first call and shared by reference afterwards. It is derived from the full
    // list of kinds, so a newly listed kind counts as visual unless it is excluded here.
    static const std::set<LayerKind> kinds = [] {
        std::set<LayerKind> result;
        for (LayerKind kind : allCases<LayerKind>()) {
            if (kind != LayerKind::audio)
                result.insert(kind);
        }
        return result;
    }();
    return kinds;
}

const std::set<LayerKind>& Behavior::allKinds()
{
    static const std::set<LayerKind> kinds = [] {
        const std::vector<LayerKind> cases = allCases<LayerKind>();
        return std::set<LayerKind>(cases.begin(), cases.end());
    }();
    return kinds;
}

bool Behavior::applies(LayerKind kind) const
{
    // The empty test must stay: an empty set stands for every kind, while contains alone would
    // reject them all.
    return applicableKinds.empty() || applicableKinds.contains(kind);
}

// Clamps the progress, fits the window to the layer, then measures from the window's start. For a
// layer that starts at 10 s and lasts 4 s, a trailing window of 1 s starts at 13 s, so progress
// 0.25 lands at 13.25 s.
QMTime Behavior::timeForProgress(double progress, const Layer& layer) const
{
    // Even a window of no seconds, or on a layer of no length, spans 1/30 s,
    // so that its first and last keys stay apart.
    constexpr double minimumWindow = 1.0 / 30.0;
    const double p = std::min(std::max(progress, 0.0), 1.0);
    const double usable = std::max(layer.timeRange.duration.seconds(), minimumWindow);
    const QMTime start = layer.timeRange.start;
    switch (timing.kind) {
    case BehaviorTiming::Kind::leading: {
        // The minimum is applied before the cap, and the cap is itself at least 1/30 s, so the
        // window cannot shrink below that. A request for 10 s on a 4 s layer gives 4 s.
        const double window = std::min(std::max(timing.seconds, minimumWindow), usable);
        return start + QMTime::fromSeconds(window * p);
    }
    case BehaviorTiming::Kind::trailing: {
        const double window = std::min(std::max(timing.seconds, minimumWindow), usable);
        // Counted back from the layer's end, so progress 1 lands on that end. On a layer shorter
        // than 1/30 s the window therefore begins before the layer does.
        const QMTime windowStart = layer.timeRange.end() - QMTime::fromSeconds(window);
        return windowStart + QMTime::fromSeconds(window * p);
    }
    case BehaviorTiming::Kind::fullLayer:
        return start + QMTime::fromSeconds(usable * p);
    }
    return start;
}

void Behavior::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(name);
    h.add(summary);
    h.add(int(category));
    h.add(systemImage);
    h.add(quint64(applicableKinds.size()));
    for (LayerKind kind : applicableKinds)
        h.add(int(kind));
    h.add(timing);
    h.add(tracks);
    h.add(effects);
    h.add(fadeInSeconds);
    h.add(fadeOutSeconds);
}
