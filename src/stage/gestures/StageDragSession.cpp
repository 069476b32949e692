/*
 * Carries each drag step along one of two paths: held in the stage interaction for live preview,
 * or written to the document through the pacer. The commit brings both together, first flushing
 * the paced step, then writing the held edits, then closing the interaction. Guides are kept here
 * too, and setting them notifies the listener.
 */
#include "stage/gestures/StageDragSession.h"

#include "document/ProjectDocument.h"
#include "playback/PlaybackController.h"
#include "stage/StageInteraction.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "ui/WorkspaceContext.h"
#include "ui/controls/ModifierKeys.h"
#include "ui/state/EditorState.h"

#include <QElapsedTimer>
#include <QGuiApplication>

StageInputSources StageInputSources::standard(WorkspaceContext& context)
{
    StageInputSources sources;
    sources.modifiers = [] { return ModifierKeys::current(); };
    sources.now = [] {
        // One clock serves all standard sources and starts at the first reading, so only
        // differences between readings mean anything.
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return double(clock.nsecsElapsed()) / 1e9;
    };
    // The callbacks keep this pointer, so the player must outlive the sources.
    PlaybackController* playback = &context.playback();
    sources.canPreviewLive = [playback](const Composition& composition, const QMTime& t) {
        return playback->canPreviewLive(composition, t);
    };
    sources.smartGuidesEnabled = [] { return ViewerControlsSettings::shared().smartGuidesEnabled(); };
    sources.isPlaying = [playback] { return playback->isPlaying(); };
    return sources;
}

// The pacer's callbacks look the sources up through the session at each call, so a source replaced
// later takes effect; the session must stay at its address for as long as the pacer is used.
StageDragSession::StageDragSession(WorkspaceContext& context, StageInteraction& interaction)
    : m_context(context), m_interaction(interaction), m_sources(StageInputSources::standard(context)),
      m_pacer({[this] { return m_sources.isPlaying(); }, [this] { return composition.frameDuration().seconds(); },
               [this] { return m_sources.now(); }})
{
}

Composition StageDragSession::liveComposition() const
{
    return m_interaction.applying(composition);
}

void StageDragSession::setGuides(SmartGuides::Result guides)
{
    m_guides = std::move(guides);
    if (onGuidesChanged)
        onGuidesChanged();
}

void StageDragSession::clearGuides()
{
    // An offset without visible guides still counts as something to clear; with neither, the
    // listener is not told.
    if (m_guides.isEmpty() && m_guides.offset.isNull())
        return;
    setGuides(SmartGuides::Result());
}

void StageDragSession::write(const PropertyValue& value, const PropertyAddress& address)
{
    const bool animation = m_context.editor().isAnimationModeEnabled();
    // Once the interaction is active, steps stay on the held path even if the live preview is no
    // longer possible.
    if (m_interaction.isActive() || m_sources.canPreviewLive(composition, time)) {
        // An older paced step must reach the document before the newer value is held, not after
        // it.
        m_pacer.flush();
        m_interaction.set(value, address, time, animation);
        return;
    }
    // While playing, the played frames show the step: the player draws the
    // edited document at its next frame, and nothing here draws one itself.
    m_pacer.step([this, value, address, t = time, animation] {
        // May run later than the step, so the time and animation mode are those captured when the
        // step was made.
        m_context.document().setPropertyValueInteractively(value, address, t, animation);
    });
}

void StageDragSession::commit(const QString& actionName)
{
    ProjectDocument& document = m_context.document();
    m_pacer.flush();
    if (m_interaction.isActive()) {
        // Must come before the interaction is cleared, because the live composition is built from
        // its held values.
        m_context.playback().showStageScene(liveComposition(), time);
        const bool animation = m_context.editor().isAnimationModeEnabled();
        // Copied: the writes below announce revisions that may reach the
        // interaction's readers.
        const std::vector<StageInteraction::Edit> held = m_interaction.edits();
        for (const auto& [address, value] : held)
            document.setPropertyValueInteractively(value, address, time, animation);
        m_interaction.clear();
    }
    // Closed last, so that the flushed step and the held edits belong to the same undo step.
    document.endInteraction(actionName, m_context.undoManager());
}
