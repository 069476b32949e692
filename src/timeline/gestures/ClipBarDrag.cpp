/*
 * Moves or trims clips from a stream of pointer positions. `m_press` says that a press is held and
 * `m_mode` that it has become a drag with a document interaction open. `begin` sets the mode,
 * records the origins and opens the interaction; `step` then writes through it, and `release` or
 * `cancel` closes it. Both closers test `m_mode` first, which keeps each opening matched by one
 * closing.
 */
#include "timeline/gestures/ClipBarDrag.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "timeline/TimelinePanelState.h"
#include "timeline/track/ClipDragTargets.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <cmath>
#include <utility>

using ClipBarGeometry::DragMode;

// Records the press and nothing else, so a plain click leaves document and selection untouched
// here.
void ClipBarDrag::press(const QUuid& clipID, const QPointF& content)
{
    m_clipID = clipID;
    m_press = content;
}

bool ClipBarDrag::move(const QPointF& content)
{
    if (!m_press)
        return false;
    const QPointF translation = content - *m_press;
    if (!m_mode) {
        // The straight distance counts: (2, 2) is about 2.8 and still a click, (2, 3) is about 3.6
        // and starts the drag. Once a mode is set the test is skipped, so coming back to the press
        // point does not end the drag.
        if (std::hypot(translation.x(), translation.y()) < minimumDistance)
            return false;
        // The press point, not the current one, chooses the mode, since the pointer may have left
        // the end that was grabbed.
        begin(m_press->x());
    }
    step(translation);
    return true;
}

void ClipBarDrag::begin(double pressX)
{
    const Composition& composition = m_state.composition();
    const Layer* clip = composition.layer(m_clipID);
    if (!clip) {
        // Without its clip the press is dropped, so later moves do not try again.
        m_press.reset();
        return;
    }
    const TimelineMetrics metrics = m_state.metrics();
    m_originStart = clip->timeRange.start;
    m_originEnd = clip->timeRange.end();
    m_originTrackIndex.reset();
    if (clip->trackID)
        m_originTrackIndex = composition.trackIndexOf(*clip->trackID);
    const double width = metrics.width(clip->timeRange.duration);
    m_mode = ClipBarGeometry::modeForPress(pressX - metrics.x(m_originStart), width);

    // Must come before `movingIDs`, which reads the selection. An unselected clip is selected on
    // its own; a clip already selected takes the rest of the selection along.
    SelectionState& selection = m_context.editor().selection();
    if (!selection.selectedLayerIDs().contains(m_clipID))
        selection.selectLayer(m_clipID, false);
    m_originStarts.clear();
    m_moving = ClipDragTargets::movingIDs(composition, m_clipID, selection.selectedLayerIDs());
    for (const QUuid& id : m_moving) {
        if (const Layer* layer = composition.layer(id))
            m_originStarts.insert(id, layer->timeRange.start);
    }
    // Built once, before the first write, and after `m_moving` is filled, because the targets
    // depend on which clips move.
    m_targets = ClipDragTargets::SnapTargetIndex(ClipDragTargets::snapTargets(composition, m_moving));
    // Comes after the early return above, so a failed begin leaves no interaction open.
    m_context.document().beginInteraction();
}

// `translation` is the whole distance since the press, not since the last step. Going 40 points
// right and 30 back therefore gives a shift of 10, with no rounding carried from step to step.
void ClipBarDrag::step(const QPointF& translation)
{
    if (!m_mode)
        return;
    // Read afresh: earlier steps changed the composition.
    const Composition& composition = m_state.composition();
    const Layer* clip = composition.layer(m_clipID);
    if (!clip || clip->isLocked)
        return;
    const TimelineMetrics metrics = m_state.metrics();
    const QMTime delta = metrics.timeDelta(translation.x());
    const std::vector<QUuid>& moving = m_moving;
    const ClipDragTargets::SnapTargetIndex& targets = m_targets;
    const bool snapping = m_context.editor().timelineView().isSnappingEnabled();
    const auto report = [&](const TimelineMetrics::SnapResult& result) {
        m_state.setSnapGuideTime(result.target ? std::optional<QMTime>(result.target->time) : std::nullopt);
    };
    ProjectDocument& document = m_context.document();

    if (*m_mode == DragMode::trimStart || *m_mode == DragMode::trimEnd) {
        const bool start = *m_mode == DragMode::trimStart;
        const TimelineMetrics::SnapResult result =
            targets.snap(metrics, (start ? m_originStart : m_originEnd) + delta, snapping);
        report(result);
        if (start)
            document.trimLayerStartInteractively(m_clipID, result.time);
        else
            document.trimLayerEndInteractively(m_clipID, result.time);
        return;
    }
    if (*m_mode != DragMode::move)
        return;

    const TimelineMetrics::SnapResult result =
        ClipDragTargets::snapEitherEdge(metrics, targets, snapping, m_originStart, m_originEnd, delta);
    report(result);
    // The snapped start gives one shift for all clips, which keeps their spacing: a start of 2 s
    // that lands on 3 s sends a clip from 7 s to 8 s.
    const QMTime shift = result.time - m_originStart;
    QHash<QUuid, QMTime> wanted;
    for (auto it = m_originStarts.cbegin(); it != m_originStarts.cend(); ++it)
        wanted.insert(it.key(), it.value() + shift);
    // The write replaces the composition `composition` refers to.
    const bool sequence = composition.isSequence();
    document.shiftLayersInteractively(moving, wanted);

    if (!sequence || moving.size() != 1 || !m_originTrackIndex)
        return;
    // The composition as the move left it.
    const Composition& moved = m_state.composition();
    // Rows are counted from the track the clip had when the drag began, so returning to the
    // original height brings it back there.
    const std::optional<int> rows = ClipDragTargets::rowsFor(translation.y(), m_state.rowHeight());
    if (!rows || moved.tracks.empty())
        return;
    const SequenceTrack& target =
        moved.tracks[ClipDragTargets::targetTrackIndex(*m_originTrackIndex, *rows, moved.tracks.size())];
    // Most pointer moves stay within a row; the track is written only when it differs.
    const Layer* now = moved.layer(m_clipID);
    if (!now || now->trackID != target.id)
        document.moveLayerToTrackInteractively(m_clipID, target.id);
}

bool ClipBarDrag::release()
{
    m_press.reset();
    if (!m_mode)
        return false;
    // The mode is emptied before the interaction closes, so a later `release` or `cancel` finds
    // nothing to end.
    const DragMode mode = *std::exchange(m_mode, std::nullopt);
    m_context.document().endInteraction(ClipBarGeometry::undoName(mode), m_context.undoManager());
    m_state.setSnapGuideTime(std::nullopt);
    return true;
}

void ClipBarDrag::cancel()
{
    m_press.reset();
    if (!m_mode)
        return;
    m_mode.reset();
    m_state.setSnapGuideTime(std::nullopt);
    StageDiagnostics::note([] { return QStringLiteral("clip drag cancelled; closing interaction"); });
    m_context.document().endInteraction(ClipBarGeometry::cancelledUndoName(), m_context.undoManager());
}
