/*
 * Sets a clip's fade length live while a handle is dragged. The caller names the handle at the
 * press; the first move that is far enough and finds an unlocked clip opens the document
 * interaction, and `release` or `cancel` closes it. `m_mode` is set exactly while that interaction
 * is open.
 */
#include "timeline/gestures/ClipFadeDrag.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "timeline/TimelinePanelState.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <cmath>

using ClipBarGeometry::DragMode;

void ClipFadeDrag::press(const QUuid& clipID, DragMode mode, const QPointF& content)
{
    m_clipID = clipID;
    m_pressedMode = mode;
    m_press = content;
}

void ClipFadeDrag::move(const QPointF& content)
{
    if (!m_press)
        return;
    const QPointF translation = content - *m_press;
    if (!m_mode && std::hypot(translation.x(), translation.y()) < minimumDistance)
        return;
    const Layer* clip = m_state.composition().layer(m_clipID);
    // Tested before the interaction opens, so a drag on a locked or vanished clip leaves nothing
    // for `release` to close.
    if (!clip || clip->isLocked)
        return;
    ProjectDocument& document = m_context.document();
    // True on the first effective move, when `m_mode` is still empty. The original length is
    // stored here because later moves read a layer whose fade has already changed.
    if (m_mode != m_pressedMode) {
        m_mode = m_pressedMode;
        m_originFade = m_pressedMode == DragMode::fadeIn ? clip->fadeIn : clip->fadeOut;
        SelectionState& selection = m_context.editor().selection();
        if (!selection.selectedLayerIDs().contains(m_clipID))
            selection.selectLayer(m_clipID, false);
        document.beginInteraction();
    }
    // For a 2 s fade, half a second to the right gives a fade-in of 2.5 s but a fade-out of 1.5 s.
    const QMTime delta = m_state.metrics().timeDelta(translation.x());
    if (*m_mode == DragMode::fadeIn)
        document.setLayerFadeInInteractively(m_clipID, m_originFade + delta);
    else
        document.setLayerFadeOutInteractively(m_clipID, m_originFade - delta);
}

void ClipFadeDrag::release()
{
    m_press.reset();
    if (!m_mode)
        return;
    const DragMode mode = *std::exchange(m_mode, std::nullopt);
    m_context.document().endInteraction(ClipBarGeometry::undoName(mode), m_context.undoManager());
}

void ClipFadeDrag::cancel()
{
    m_press.reset();
    if (!m_mode)
        return;
    m_mode.reset();
    m_state.setSnapGuideTime(std::nullopt);
    StageDiagnostics::note([] { return QStringLiteral("clip drag cancelled; closing interaction"); });
    m_context.document().endInteraction(ClipBarGeometry::cancelledUndoName(), m_context.undoManager());
}
