/*
 * Decides what a drag over a card means by changing the shared drag state and calling the move
 * callback; showing the result is left to the caller.
 */
#include "inspector/effects/EffectDropDelegate.h"

void EffectDropDelegate::dropEntered()
{
    if (!m_state.draggingEffectID || m_state.draggingEffectID == m_targetID)
        return;
    m_state.dropTargetID = m_targetID;
}

void EffectDropDelegate::dropExited()
{
    if (m_state.dropTargetID == m_targetID)
        m_state.dropTargetID.reset();
}

bool EffectDropDelegate::performDrop()
{
    bool performed = false;
    // Copied, so the id handed to m_move stays valid even if the callback changes the state.
    const std::optional<QUuid> dragged = m_state.draggingEffectID;
    if (dragged && *dragged != m_targetID) {
        m_move(*dragged, m_targetIndex);
        performed = true;
    }
    m_state.draggingEffectID.reset();
    m_state.dropTargetID.reset();
    return performed;
}
