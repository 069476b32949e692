// Taking a new project state: nothing, a new look over the same player
// item, a picture drawn live during an interaction, or a new assembly.

#include "playback/PlaybackController.h"

#include "playback/FutureContinuation.h"
#include "playback/PlaybackTrace.h"
#include "platform/log/StageDiagnostics.h"
#include "render/LivePreviewRenderer.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

using playback_detail::decimal;
using playback_detail::uptimeNow;
using playback_detail::whenFinished;

// A state goes one of four ways: parked until the interaction ends or the fallback timer fires,
// dropped because the picture is the same, passed on at once through requestRefresh, or joined to
// one coalesced refresh.
void PlaybackController::update(const QMProject& project, const Composition& composition, bool deferStructuralRebuild)
{
    const Composition normalised = normalising(composition);
    const CompositionSignature signature = m_signer.sign(normalised, project);
    const bool structural = !m_renderedSignature || !(*m_renderedSignature == signature) || !m_player->currentItem();

    // Only the newest parked state is kept, and the timer is not restarted while it runs, so a
    // steady run of edits cannot put the rebuild off for ever. m_project and m_composition stay as
    // they were.
    if (structural && deferStructuralRebuild) {
        m_deferredStructural = ProjectState{project, composition};
        if (!m_deferredFallback.isActive())
            m_deferredFallback.start(m_deferredRebuildDelay);
        return;
    }
    // This state is newer than a parked one, which the timer would otherwise bring back over it.
    m_deferredStructural.reset();
    m_deferredFallback.stop();

    // The composition alone is not enough: an edit inside a composition it
    // nests leaves it equal but changes the picture.
    if (!structural && m_lastRenderedComposition && *m_lastRenderedComposition == normalised && m_lastRenderedNested
        && *m_lastRenderedNested == nestedCompositions(project, composition)) {
        // The picture is the same, but the last one was drawn live and the player still holds an
        // older look; the end of the interaction brings it up to date.
        if (m_needsPlayerCatchUp && !deferStructuralRebuild) {
            m_project = project;
            m_composition = composition;
            requestRefresh(false, false);
        }
        return;
    }

    m_project = project;
    m_composition = composition;

    if (structural || !deferStructuralRebuild) {
        StageDiagnostics::note([&] {
            return QStringLiteral("update: player refresh structural=%1")
                .arg(structural ? QStringLiteral("true") : QStringLiteral("false"));
        });
        // A coalesced refresh already queued finds another generation and returns, since the
        // refresh below takes the newest state.
        ++m_visualRefreshGeneration;
        m_visualRefreshScheduled = false;
        m_pendingVisualRefresh = false;
        requestRefresh(structural, false);
    } else {
        scheduleCoalescedVisualRefresh();
    }
}

void PlaybackController::onDeferredFallback()
{
    if (!m_deferredStructural)
        return;
    // Moved out first: update() takes references and resets m_deferredStructural, which would
    // destroy the state it is reading.
    ProjectState state = std::move(*m_deferredStructural);
    m_deferredStructural.reset();
    StageDiagnostics::note([] { return QStringLiteral("update: forcing deferred structural rebuild"); });
    update(state.project, state.composition, false);
}

void PlaybackController::scheduleCoalescedVisualRefresh()
{
    m_pendingVisualRefresh = true;
    // Of three edits in one turn the first queues the call; the others find it queued, and the
    // refresh reads the composition the last one left.
    if (m_visualRefreshScheduled)
        return;
    m_visualRefreshScheduled = true;
    const quint64 generation = m_visualRefreshGeneration;
    // Queued behind whatever the event loop already holds, so every edit of
    // this turn is served by one refresh.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != m_visualRefreshGeneration || !m_visualRefreshScheduled)
                return;
            m_visualRefreshScheduled = false;
            if (m_pendingVisualRefresh) {
                m_pendingVisualRefresh = false;
                requestRefresh(false, true);
            }
        },
        Qt::QueuedConnection);
}

void PlaybackController::requestRefresh(bool structural, bool live)
{
    if (!m_project || !m_composition)
        return;
    // While a build runs, even a new look goes into the next build: finishRebuild will replace
    // m_currentPlan with the one of the older state, and a look set here would be lost.
    if (!structural && !m_buildRunning && m_player->currentItem() && m_currentPlan) {
        RenderPlan plan = *m_currentPlan;
        plan.composition = *m_composition;
        plan.compositionsByID.clear();
        const QHash<QUuid, Composition> reachable = m_project->reachableCompositions(m_composition->id);
        for (auto it = reachable.begin(); it != reachable.end(); ++it)
            plan.compositionsByID.emplace(it.key(), it.value());
        plan.renderScale = scale(m_previewResolution);
        m_currentPlan = plan;
        m_lastRenderedComposition = normalising(*m_composition);
        m_lastRenderedNested = nestedCompositions(*m_project, *m_composition);

        if (!live || !canLiveScrub() || m_isPlaying) {
            m_player->setVideoComposition(CompositionAssembler::makeVideoComposition(
                plan, CompositionAssembler::timelineDuration(*m_composition)));
            if (m_needsPlayerCatchUp) {
                m_needsPlayerCatchUp = false;
                m_clearsLiveFrameAfterSeek = true;
            }
            invalidateDisplayedFrame();
            return;
        }

        const double t0 = uptimeNow();
        ++m_stagePicturesDrawn;
        setDisplayedTime(m_currentTime);
        bool sprites = false;
        if (StageSceneBuilder::isEnabled()) {
            if (std::optional<StageScene> scene = StageSceneBuilder::shared().scene(plan, m_currentTime)) {
                setStageScene(std::move(scene));
                setScrubPreviewImage(QImage());
                sprites = true;
            }
        }
        if (!sprites) {
            setScrubPreviewImage(LivePreviewRenderer::shared().image(plan, m_currentTime));
            setStageScene(std::nullopt);
        }
        StageDiagnostics::note([&] {
            const qint64 ms = qint64((uptimeNow() - t0) * 1000);
            return (sprites ? QStringLiteral("refresh: sprite scene in %1 ms")
                            : QStringLiteral("refresh: live frame in %1 ms"))
                .arg(ms);
        });
        // The player was not given this look, and the flag makes update() refresh it after the
        // interaction even when the next state is equal.
        m_needsPlayerCatchUp = true;
        return;
    }

    // There is a single slot: with A being built, B and then C arriving, B is overwritten and C is
    // built next.
    m_pendingBuild = ProjectState{*m_project, *m_composition};
    if (!m_buildRunning) {
        // Set before the queued call, so a second request in this turn does not start a second
        // chain of builds.
        m_buildRunning = true;
        setBuilding(true);
        // Started from the event loop, like any other task of the controller.
        QMetaObject::invokeMethod(
            this, [this] { drainBuilds(); }, Qt::QueuedConnection);
    }
}

void PlaybackController::invalidateDisplayedFrame()
{
    // A paused player with no seek pending draws nothing when its look changes, so a seek to the
    // time it already has is asked for.
    if (!m_player->currentItem() || m_isPlaying)
        return;
    StageDiagnostics::note([&] {
        return QStringLiteral("refresh: seek requested t=%1 at %2")
            .arg(decimal(m_currentTime.seconds()), decimal(uptimeNow()));
    });
    requestScrubSeek(m_currentTime);
}

void PlaybackController::drainBuilds()
{
    if (m_pendingBuild) {
        // The slot is emptied first, free for a state that arrives during the build. Each path
        // through rebuild must end in done(), or m_buildRunning stays set and later refreshes only
        // overwrite the slot.
        ProjectState state = std::move(*m_pendingBuild);
        m_pendingBuild.reset();
        rebuild(std::move(state), [this] { drainBuilds(); });
        return;
    }
    m_buildRunning = false;
    setBuilding(false);
}

QFuture<PlaybackController::Attempt>
PlaybackController::assembleInBackground(Composition composition, QMProject project, double renderScale) const
{
    // The assembler is a plain value: the worker keeps its own copy, so a
    // controller that goes away meanwhile leaves it nothing dangling.
    return QtConcurrent::run([assembler = m_assembler, composition = std::move(composition),
                              project = std::move(project), renderScale]() -> Attempt {
        try {
            return {
                std::make_shared<const AssembledComposition>(assembler.assemble(composition, project, renderScale)),
                std::nullopt};
        } catch (const CompositionAssemblyError& error) {
            return {nullptr, error.description()};
        } catch (const std::exception& error) {
            return {nullptr, QString::fromUtf8(error.what())};
        }
    });
}

// Tries the whole state, then once more with stripMissingMedia applied. The first error goes along
// even if the second attempt succeeds, so the message still tells of the failure.
void PlaybackController::rebuild(ProjectState state, std::function<void()> done)
{
    // Started before the state moves into the continuation.
    QFuture<Attempt> assembling = assembleInBackground(state.composition, state.project, scale(m_previewResolution));
    whenFinished(
        this, std::move(assembling), [this, state = std::move(state), done = std::move(done)](Attempt first) mutable {
            if (first.result) {
                finishRebuild(std::move(state), std::move(first), std::nullopt, std::move(done));
                return;
            }
            const std::optional<QString> error = first.error;
            QFuture<Attempt> retrying = assembleInBackground(stripMissingMedia(state.composition, state.project),
                                                             state.project, scale(m_previewResolution));
            whenFinished(this, std::move(retrying),
                         [this, state = std::move(state), error, done = std::move(done)](Attempt second) mutable {
                             finishRebuild(std::move(state), std::move(second), error, std::move(done));
                         });
        });
}

void PlaybackController::finishRebuild(ProjectState state, Attempt attempt, std::optional<QString> error,
                                       std::function<void()> done)
{
    setErrorMessage(std::move(error));
    // After two failures the old item and signature stay, so a state whose signature differs from
    // theirs still counts as structural when sent again, and is tried anew.
    if (!attempt.result) {
        done();
        return;
    }
    m_currentPlan = attempt.result->plan;
    m_audioTapRetention = attempt.result->audioTapRetention;
    // Player::replaceCurrentItem goes back to zero, so the seek below returns it to this time.
    const QMTime t = m_currentTime;
    m_player->replaceCurrentItem(attempt.result);
    const Composition normalised = normalising(state.composition);
    // Signed from the state that was built, not from m_composition, which may have moved on, so
    // that update() compares with what the player really holds.
    m_renderedSignature = m_signer.sign(normalised, state.project);
    m_lastRenderedComposition = normalised;
    m_lastRenderedNested = nestedCompositions(state.project, state.composition);

    observeEnd();

    // A live picture stays up until this seek is answered. done() waits for it too, so the next
    // build does not replace the item under it, and runs whatever the result.
    whenFinished(this, seek(t, true), [this, done = std::move(done)](bool) {
        if (m_needsPlayerCatchUp && !m_isScrubbing) {
            m_needsPlayerCatchUp = false;
            setScrubPreviewImage(QImage());
            setStageScene(std::nullopt);
            StageSceneBuilder::shared().clear();
        }
        done();
    });
}
