// What the stage may show without the player while paused: live frames and
// sprite scenes of the current plan, and the self-test's view of the state.

#include "playback/PlaybackController.h"

#include "playback/PlaybackTrace.h"

#include <QStringList>

using playback_detail::decimal;

bool PlaybackController::canLiveScrub() const
{
    return m_currentPlan && m_currentPlan->videoTrackIDs.empty();
}

bool PlaybackController::canPreviewLive(const Composition& composition, const QMTime& t) const
{
    return StageSceneBuilder::isEnabled() && !m_isPlaying && m_currentPlan
        && StageSceneBuilder::canRepresent(composition, *m_currentPlan, t);
}

void PlaybackController::showStageScene(const Composition& composition, const QMTime& t)
{
    if (!m_currentPlan || m_isPlaying || !StageSceneBuilder::isEnabled())
        return;
    RenderPlan plan = *m_currentPlan;
    plan.composition = composition;
    ++m_stagePicturesDrawn;
    std::optional<StageScene> scene = StageSceneBuilder::shared().scene(plan, t);
    if (!scene)
        return;
    // The scene may be of another time than the playhead (the end of a
    // drag); the picture is still said to show the playhead's frame.
    setDisplayedTime(m_currentTime);
    setStageScene(std::move(scene));
    setScrubPreviewImage(QImage());
    m_needsPlayerCatchUp = true;
}

QString PlaybackController::debugIsCurrent(const QMProject& project, const Composition& composition) const
{
    const CompositionSignature signature(normalising(composition), project);
    auto truth = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    QStringList layers;
    if (m_currentPlan)
        for (const Layer& layer : m_currentPlan->composition.layers)
            layers << QStringLiteral("\"%1 %2-%3\"")
                          .arg(layer.name, decimal(layer.timeRange.start.seconds()),
                               decimal(layer.timeRange.end().seconds()));
    return QStringLiteral("structuralMatch=%1 building=%2 pendingBuild=%3 item=%4 planLayers=[%5] tracks=%6")
        .arg(truth(m_renderedSignature && *m_renderedSignature == signature), truth(m_isBuilding),
             truth(m_pendingBuild.has_value()), truth(m_player->currentItem() != nullptr),
             layers.join(QStringLiteral(", ")))
        .arg(m_currentPlan ? qint64(m_currentPlan->videoTrackIDs.size()) : qint64(-1));
}
