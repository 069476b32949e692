/*
 * Walks the compositions of a project, gathers one line of text for each broken rule it meets,
 * then tries to encode the whole project and adds a line if that throws. One Checker serves all
 * compositions in turn: it first sets the label that its reports begin with, then goes through the
 * layers and, for a sequence, through the tracks and clips. The lines collect in a list owned by
 * the calling function, and a broken layer does not stop the checks of the next one.
 */
#include "document/ProjectInvariants.h"

#include "document/ProjectCodec.h"

#include <QSet>

#include <exception>

namespace {

// The slack allowed where the model rounds a time to its default timescale,
// as the crossfade allowance does.
constexpr double roundingSlack = 2.0 / QMTime::defaultTimescale;

// Ten significant digits without trailing zeros: two and a half seconds reads "2.5 s", a third of
// a second "0.3333333333 s".
QString describe(const QMTime& t)
{
    return QString::number(t.seconds(), 'g', 10) + QStringLiteral(" s");
}

// Keeps only a reference to the caller's list, so that list must outlive the checker.
class Checker {
public:
    explicit Checker(QStringList& violations) : m_violations(violations) {}

    void check(const Composition& composition)
    {
        // Set before anything can be reported, because every report puts this label in front; it
        // stays until the next composition replaces it.
        m_where = QStringLiteral("composition \"%1\"").arg(composition.name);
        QSet<QUuid> ids;
        for (const Layer& layer : composition.layers) {
            // Tested before the insertion, so the first holder of an identifier passes and each
            // later one is reported: three layers with one identifier give two lines.
            if (ids.contains(layer.id))
                report(layer, QStringLiteral("shares its identifier with another layer"));
            ids.insert(layer.id);
            checkLayer(composition, layer);
        }
        if (composition.isSequence())
            checkSequence(composition);
    }

private:
    void report(const QString& what) { m_violations << m_where + QStringLiteral(": ") + what; }
    void report(const Layer& layer, const QString& what)
    {
        // The name is filled in before `what` is joined on, so a "%1" inside `what` is never taken
        // for a placeholder.
        report(QStringLiteral("layer \"%1\" ").arg(layer.name) + what);
    }

    void checkLayer(const Composition& composition, const Layer& layer)
    {
        const QMTime& duration = layer.timeRange.duration;
        // Only a sequence keeps its clips at or after zero; a layer may begin
        // before its composition does.
        if (composition.isSequence() && layer.timeRange.start < QMTime::zero)
            report(layer, QStringLiteral("starts before zero, at ") + describe(layer.timeRange.start));
        if (!duration.isPositive())
            report(layer, QStringLiteral("lasts ") + describe(duration));
        const auto checkFade = [&](const QMTime& fade, const char* which) {
            // Both ends are allowed: a fade of zero and a fade as long as the layer pass.
            if (fade < QMTime::zero || duration < fade) {
                report(layer, QStringLiteral("has a %1 of %2, outside 0 … its length %3")
                                  .arg(QLatin1String(which), describe(fade), describe(duration)));
            }
        };
        checkFade(layer.fadeIn, "fade-in");
        checkFade(layer.fadeOut, "fade-out");
        // Each fade may fit alone and still fail here: in a layer of 2 s, fades of 1.5 s and 1 s
        // add up to 2.5 s.
        if (duration < layer.fadeIn + layer.fadeOut) {
            report(layer, QStringLiteral("has fades of %1 and %2, together longer than its length %3")
                              .arg(describe(layer.fadeIn), describe(layer.fadeOut), describe(duration)));
        }

        // A link to a missing layer counts as no parent (ripple deletion
        // leaves such links), but a chain of parents must end.
        if (layer.parentLayerID)
            checkParentChain(composition, layer);

        layer.forEachAnimatedProperty([&](const AnimatedProperty& property) {
            for (size_t i = 1; i < property.keyframes.size(); ++i) {
                const QMTime& earlier = property.keyframes[i - 1].time;
                const QMTime& later = property.keyframes[i].time;
                // Equal times fail too, since two keyframes of one property may not share a time.
                if (!(earlier < later)) {
                    report(layer, QStringLiteral("has keyframes out of order: %1 before %2")
                                      .arg(describe(earlier), describe(later)));
                    // Leaves only this property's callback, so a property gives at most one line
                    // and the layer's other properties are still checked.
                    return;
                }
            }
        });
    }

    // Follows the links upward from one layer, remembering each identifier met. It ends at a layer
    // without a parent, at a link that finds no layer, or at the first repeat, so it cannot run
    // forever.
    void checkParentChain(const Composition& composition, const Layer& layer)
    {
        QSet<QUuid> seen{layer.id};
        const Layer* current = &layer;
        while (current->parentLayerID) {
            // `seen` starts with the layer itself, so a layer that is its own parent is caught at
            // the first step. A layer outside the loop whose chain leads into it is reported as
            // well: C to A to B to A gives a line for C.
            if (seen.contains(*current->parentLayerID)) {
                report(layer, QStringLiteral("has a chain of parents that loops"));
                return;
            }
            seen.insert(*current->parentLayerID);
            current = composition.layer(*current->parentLayerID);
            if (!current)
                return;
        }
    }

    void checkSequence(const Composition& composition)
    {
        if (composition.tracks.empty()) {
            report(QStringLiteral("is a sequence without tracks"));
            // Stops here, as otherwise every clip would also be reported for being on no track.
            return;
        }
        QSet<QUuid> trackIDs;
        for (const SequenceTrack& track : composition.tracks) {
            if (trackIDs.contains(track.id))
                report(QStringLiteral("track \"%1\" shares its identifier with another track").arg(track.name));
            trackIDs.insert(track.id);
        }

        // The stack: by track from the top, then by descending start.
        std::optional<std::pair<size_t, QMTime>> previous;
        for (const Layer& layer : composition.layers) {
            const auto trackIndex = layer.trackID ? composition.trackIndexOf(*layer.trackID) : std::nullopt;
            if (!trackIndex) {
                report(layer, QStringLiteral("is on no track of the sequence"));
                // A clip without a rank cannot be compared, so the next clip starts the order
                // afresh.
                previous.reset();
                continue;
            }
            const std::pair<size_t, QMTime> rank{*trackIndex, layer.timeRange.start};
            // On one track, starts of 5 s, 2 s, 2 s pass, since equal starts are in order; 2 s
            // then 5 s fails. A higher track index may follow with any start, but a lower one may
            // not.
            if (previous
                && (rank.first < previous->first
                    || (rank.first == previous->first && previous->second < rank.second))) {
                report(layer, QStringLiteral("is out of the sequence's stacking order"));
            }
            // Kept even after a report, so each clip is measured against its direct neighbour:
            // starts of 5 s, 7 s, 6 s give one line, for the clip at 7 s.
            previous = rank;
        }

        for (const SequenceTrack& track : composition.tracks) {
            const std::vector<Layer> clips = composition.layersOnTrack(track.id);
            for (size_t i = 1; i < clips.size(); ++i) {
                const Layer& a = clips[i - 1];
                const Layer& b = clips[i];
                // Positive when b begins before a ends: a ending at 10 s and b starting at 9 s
                // overlap by 1 s. A gap between them gives a negative value.
                const QMTime overlap = a.timeRange.end() - b.timeRange.start;
                const QMTime allowed = composition.maximumOverlap(a.timeRange.duration, b.timeRange.duration);
                if (overlap.seconds() > allowed.seconds() + roundingSlack) {
                    report(b, QStringLiteral("overlaps \"%1\" on track \"%2\" by %3, more than the %4 allowed")
                                  .arg(a.name, track.name, describe(overlap), describe(allowed)));
                }
            }
        }
    }

    QStringList& m_violations;
    QString m_where;
};

} // namespace

QStringList projectInvariantViolations(const QMProject& project)
{
    QStringList violations;
    Checker checker(violations);
    for (const Composition& composition : project.compositions)
        checker.check(composition);
    try {
        // The encoded result is dropped; only whether encoding throws matters here.
        ProjectCodec::encode(project);
    } catch (const std::exception& error) {
        violations << QStringLiteral("the project does not save: ") + QString::fromUtf8(error.what());
    }
    return violations;
}
