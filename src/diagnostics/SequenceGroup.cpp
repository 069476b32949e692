/*
 * Drives a fresh sequence composition through a chain of edits, each building on the one before,
 * and logs the track layout after every step. The clip ids `a` and `b` link the steps, while
 * tracks are looked up by name right before a move. The one pause comes before the clips are
 * added. From there the code runs to its end without suspending, so the `document` reference needs
 * no further check of the context.
 */
#include "diagnostics/SequenceGroup.h"

#include "diagnostics/GroupSetUp.h"
#include "diagnostics/LogText.h"
#include "document/ProjectCodec.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <exception>

namespace StageDiagnostics {

namespace {

// The name must match exactly, case included, and the first of several equal names wins. An absent
// composition and an absent track both give an empty result, on which the callers skip their move.
std::optional<QUuid> sequenceTrackNamed(const ProjectDocument& document, const QString& name)
{
    const Composition* composition = document.activeComposition();
    if (!composition)
        return std::nullopt;
    for (const SequenceTrack& track : composition->tracks) {
        if (track.name == name)
            return track.id;
    }
    return std::nullopt;
}

} // namespace

QString trackLayout(const ProjectDocument& document)
{
    const Composition* composition = document.activeComposition();
    if (!composition)
        return QStringLiteral("none");
    QStringList tracks;
    for (const SequenceTrack& track : composition->tracks) {
        QStringList clips;
        // A track without clips still appears, as "V2:[]", so a clip leaving a track shows up in
        // the line as well as one arriving.
        for (const Layer& layer : composition->layersOnTrack(track.id)) {
            clips.append(layer.name + QLatin1Char(' ') + LogText::number(layer.timeRange.start.seconds())
                         + QLatin1Char('-') + LogText::number(layer.timeRange.end().seconds()));
        }
        tracks.append(track.name + QLatin1String(":[") + clips.join(QLatin1String(", ")) + QLatin1Char(']'));
    }
    return tracks.join(QLatin1Char(' '));
}

QString roundTripText(const ProjectDocument& document, const QUuid& id)
{
    std::optional<QMProject> decoded;
    try {
        // Encoding and decoding share one try block, so a failure on either side ends in the same
        // "mode=?" line instead of leaving the coroutine, where an exception would terminate the
        // program.
        decoded = ProjectCodec::decode(ProjectCodec::encode(document.project()));
    } catch (const std::exception&) {
        // Written as a composition that did not come back.
    }
    const Composition* composition = decoded ? decoded->composition(id) : nullptr;
    if (!composition)
        return QStringLiteral("sequence: roundtrip mode=? tracks=-1 trackIDsKept=false");
    // This is also true for a composition without layers, so the flag has to be read together with
    // the layouts logged earlier.
    const bool kept = std::all_of(composition->layers.begin(), composition->layers.end(),
                                  [](const Layer& layer) { return layer.trackID.has_value(); });
    return QStringLiteral("sequence: roundtrip mode=%1 tracks=%2 trackIDsKept=%3")
        .arg(rawValue(composition->editingMode), LogText::integer(qint64(composition->tracks.size())),
             LogText::flag(kept));
}

SelfTestTask<GroupEnd> runSequenceGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    if (!run.context)
        co_return GroupEnd::stop;
    // A guarded copy that turns null if the window goes away during the pause below, which a plain
    // reference could not show.
    const QPointer<WorkspaceContext> context = run.context;
    UndoManager& none = UndoManager::discarding();
    const std::optional<QUuid> created = openSequence(context->document(), QStringLiteral("Seq Test"));
    // The event loop runs during this second, so the window may be closed meanwhile. The document
    // is therefore fetched again through the context afterwards.
    co_await wait(1s);
    if (!context)
        co_return GroupEnd::stop;
    ProjectDocument& document = context->document();
    const std::optional<QUuid> a = document.addShapeLayer(ShapeContent::ShapeType::rectangle, QMTime::zero, none);
    const std::optional<QUuid> b = document.addShapeLayer(ShapeContent::ShapeType::ellipse, QMTime::zero, none);
    // Only a composition taken away during the pause leaves the clips out.
    if (!a || !b)
        co_return GroupEnd::goOn;
    const QString arrow = QStringLiteral(" → ");

    note([&] {
        const Composition* composition = document.activeComposition();
        return QStringLiteral("sequence: mode=")
             + (composition ? rawValue(composition->editingMode) : QStringLiteral("?"))
             + QStringLiteral(" after add ×2") + arrow + trackLayout(document);
    });

    document.splitLayers({*a}, QMTime::fromSeconds(2), none);
    note([&] {
        const Composition* composition = document.activeComposition();
        // -1 means that no composition is active, which keeps that case apart from an empty one
        // with 0 layers.
        return QStringLiteral("sequence: after split A@2s") + arrow + trackLayout(document)
             + QStringLiteral(" layers=") + LogText::integer(composition ? qint64(composition->layers.size()) : -1);
    });

    // Without a track "V2" the move is left out, but the line below is still written and then
    // shows an unchanged layout.
    if (const std::optional<QUuid> v2 = sequenceTrackNamed(document, QStringLiteral("V2")))
        document.moveLayerToTrack(*b, *v2, none);
    note([&] { return QStringLiteral("sequence: after move B→V2") + arrow + trackLayout(document); });

    QHash<QUuid, QMTime> wanted;
    wanted.insert(*b, QMTime::fromSeconds(1));
    document.shiftLayersInteractively({*b}, wanted);
    note([&] { return QStringLiteral("sequence: B dragged to 1s on V2 (free)") + arrow + trackLayout(document); });

    // B was last asked to go to 1 s. If the split left a head of 0.0-2.0 on V1, B would land
    // inside it, so this line shows how the document resolves the collision.
    if (const std::optional<QUuid> v1 = sequenceTrackNamed(document, QStringLiteral("V1")))
        document.moveLayerToTrack(*b, *v1, none);
    note([&] { return QStringLiteral("sequence: B back to V1 (must not overlap)") + arrow + trackLayout(document); });

    // `*a` is the id the rectangle had before the split, and the line calls the clip that carries
    // it the head. Later clips on the track may move, so the layout is logged again.
    document.rippleDeleteLayers({*a}, none);
    note([&] { return QStringLiteral("sequence: ripple delete A head") + arrow + trackLayout(document); });

    // Without the composition made above the line says so with "?".
    const QUuid composition = created.value_or(QUuid());
    note([&] { return roundTripText(document, composition); });
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
