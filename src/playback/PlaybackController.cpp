/*
 * Sets the controller up around its player, publishes its state and prepares compositions for
 * comparing and building. Each setter here stores the new value before it signals, so a slot that
 * reads the getter sees the new state, and most return early when nothing changed. The static
 * helpers work on copies and leave the project and composition they are given as they were.
 */
#include "playback/PlaybackController.h"

#include "model/project/MediaAssetAccess.h"
#include "platform/media/MediaAccessManager.h"

#include <utility>

PlaybackController::PlaybackController(QObject* parent) : PlaybackController(std::make_unique<Player>(), parent)
{
}

PlaybackController::PlaybackController(std::unique_ptr<Player> player, QObject* parent)
    : QObject(parent), m_player(std::move(player))
{
    m_player->replaceCurrentItem(nullptr);
    m_player->setActionAtItemEnd(Player::ActionAtItemEnd::pause);
    m_player->setVolume(1.0f);
    addTimeObserver();
    // A QTimer repeats by default; without this the fallback would fire again after every interval
    // until stopped.
    m_deferredFallback.setSingleShot(true);
    connect(&m_deferredFallback, &QTimer::timeout, this, &PlaybackController::onDeferredFallback);
}

PlaybackController::~PlaybackController()
{
    // Work still in flight finds its continuation's context gone and does
    // nothing; only the observer must not outlive us on the player.
    if (m_timeObserver)
        m_player->removeTimeObserver(*m_timeObserver);
}

void PlaybackController::setLooping(bool looping)
{
    if (m_isLooping == looping)
        return;
    m_isLooping = looping;
    Q_EMIT isLoopingChanged();
}

void PlaybackController::setPreviewResolution(PreviewResolution resolution)
{
    if (m_previewResolution == resolution)
        return;
    m_previewResolution = resolution;
    Q_EMIT previewResolutionChanged();
    // Runs after the new resolution is stored, and as a non-structural refresh, since the tracks
    // stay the same.
    requestRefresh(false, false);
}

void PlaybackController::setDisplayedTime(const QMTime& time)
{
    if (m_displayedTime == time)
        return;
    m_displayedTime = time;
    Q_EMIT displayedTimeChanged();
}

void PlaybackController::setScrubPreviewImage(QImage image)
{
    // Only null over null is skipped. Pictures are not compared, so a non-null image signals even
    // when it equals the one held.
    if (image.isNull() && m_scrubPreviewImage.isNull())
        return;
    m_scrubPreviewImage = std::move(image);
    Q_EMIT scrubPreviewImageChanged();
}

void PlaybackController::setStageScene(std::optional<StageScene> scene)
{
    if (!scene && !m_stageScene)
        return;
    m_stageScene = std::move(scene);
    Q_EMIT stageSceneChanged();
}

void PlaybackController::setBuilding(bool building)
{
    if (m_isBuilding == building)
        return;
    m_isBuilding = building;
    Q_EMIT isBuildingChanged();
}

void PlaybackController::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

// Zeroes the playhead so that states differing only there compare equal: copies taken with it at 2
// s and at 5 s come out the same.
Composition PlaybackController::normalising(const Composition& composition)
{
    Composition copy = composition;
    copy.playheadTime = QMTime::zero;
    return copy;
}

PlaybackController::NestedCompositions PlaybackController::nestedCompositions(const QMProject& project,
                                                                              const Composition& composition)
{
    NestedCompositions nested;
    const QHash<QUuid, Composition> reachable = project.reachableCompositions(composition.id);
    for (auto it = reachable.begin(); it != reachable.end(); ++it)
        if (it.key() != composition.id)
            nested.emplace(it.key(), normalising(it.value()));
    return nested;
}

// Keeps the layers in order, dropping those whose asset is absent from the project or whose file
// access cannot be restored. Layers without an asset stay unexamined, so media inside a nested
// composition is not checked here.
Composition PlaybackController::stripMissingMedia(const Composition& composition, const QMProject& project)
{
    Composition stripped = composition;
    std::vector<Layer> kept;
    for (const Layer& layer : composition.layers) {
        const std::optional<QUuid> assetID = layer.content.assetID();
        if (!assetID) {
            kept.push_back(layer);
            continue;
        }
        const MediaAsset* asset = project.asset(*assetID);
        if (asset && restoreAccess(MediaAccessManager::shared(), *asset))
            kept.push_back(layer);
    }
    stripped.layers = CowVector<Layer>(std::move(kept));
    return stripped;
}
