// Dragging the playhead: live frames for plans without footage, else one
// coalesced player seek at a time to the newest position.

#include "playback/PlaybackController.h"

#include "playback/FutureContinuation.h"
#include "playback/PlaybackTrace.h"
#include "platform/log/StageDiagnostics.h"
#include "render/LivePreviewRenderer.h"

#include <QPromise>

#include <memory>
#include <utility>

using playback_detail::decimal;
using playback_detail::uptimeNow;
using playback_detail::whenFinished;

void PlaybackController::beginScrub()
{
    m_isScrubbing = true;
    // With live frames the player is left where it was until the drag ends;
    // otherwise a playing player goes on (the timeline pauses it first).
    if (canLiveScrub()) {
        m_player->pause();
        setPlaying(false);
    }
}

void PlaybackController::scrub(const QMTime& time)
{
    if (!m_composition) {
        setCurrentTime(time);
        setDisplayedTime(time);
        return;
    }
    const QMTime target = QMTime::clamp(m_composition->frameRate.snapped(time), QMTime::zero, m_composition->duration);
    setCurrentTime(target);

    if (canLiveScrub()) {
        setDisplayedTime(target);
        // A frame that cannot be drawn shows nothing new; the next movement tries again.
        setScrubPreviewImage(LivePreviewRenderer::shared().image(*m_currentPlan, target));
        return;
    }
    if (m_player->currentItem()) {
        requestScrubSeek(target);
        return;
    }
    setDisplayedTime(target);
}

QFuture<void> PlaybackController::endScrub()
{
    m_pendingScrubTime.reset();
    m_isScrubbing = false;

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> ended = promise->future();
    auto finalSeek = [this, promise] {
        whenFinished(this, seek(m_currentTime, true), [this, promise](bool) {
            setDisplayedTime(m_currentTime);
            setScrubPreviewImage(QImage());
            if (m_onTimeChange)
                m_onTimeChange(m_currentTime);
            promise->finish();
        });
    };
    if (m_scrubDrainRunning)
        m_scrubDrainWaiters.push_back(std::move(finalSeek));
    else
        finalSeek();
    return ended;
}

void PlaybackController::requestScrubSeek(const QMTime& time)
{
    m_pendingScrubTime = time;
    if (m_scrubDrainRunning)
        return; // the running drain picks the new time up
    m_scrubDrainRunning = true;
    // Queued with the controller as context: a controller released before it
    // runs takes the task with it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QMTime tolerance = m_composition ? m_composition->frameDuration() : QMTime(1, 30);
            drainScrub(tolerance);
        },
        Qt::QueuedConnection);
}

void PlaybackController::drainScrub(const QMTime& tolerance)
{
    if (m_pendingScrubTime) {
        const QMTime t = *m_pendingScrubTime;
        m_pendingScrubTime.reset();
        m_isSeeking = true;
        const qint64 generation = m_seekGeneration;
        // Whether the seek finished does not matter: the precise seek at the
        // end of a drag puts the player right. A seek of the controller's
        // made meanwhile has overtaken this one and shows its own time.
        whenFinished(this, m_player->seek(t, tolerance, tolerance), [this, t, tolerance, generation](bool) {
            if (generation == m_seekGeneration) {
                m_isSeeking = false;
                setDisplayedTime(t);
            }
            StageDiagnostics::note([&] {
                return QStringLiteral("refresh: seek landed t=%1 at %2")
                    .arg(decimal(t.seconds()), decimal(uptimeNow()));
            });
            drainScrub(tolerance);
        });
        return;
    }
    if (m_clearsLiveFrameAfterSeek && !m_isScrubbing) {
        m_clearsLiveFrameAfterSeek = false;
        setScrubPreviewImage(QImage());
        setStageScene(std::nullopt);
        StageSceneBuilder::shared().clear();
    }
    m_scrubDrainRunning = false;
    std::vector<std::function<void()>> waiters = std::move(m_scrubDrainWaiters);
    m_scrubDrainWaiters.clear();
    for (auto& waiter : waiters)
        waiter();
}
