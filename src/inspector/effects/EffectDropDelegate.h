#pragma once

// What an effect card does while a card drag passes over it and when one
// is dropped on it. The dragged effect is known only from the section's
// dragging state, never from the dropped text, so text dragged in from
// elsewhere moves nothing. A drop always leaves both states empty.

#include <QUuid>

#include <functional>
#include <optional>

struct EffectDragState {
    std::optional<QUuid> draggingEffectID;
    std::optional<QUuid> dropTargetID;
};

class EffectDropDelegate {
public:
    using Move = std::function<void(const QUuid& effectID, qint64 toIndex)>;

    EffectDropDelegate(const QUuid& targetID, qint64 targetIndex, EffectDragState& state, Move move)
        : m_targetID(targetID), m_targetIndex(targetIndex), m_state(state), m_move(std::move(move))
    {
    }

    // Marks this card as the target unless nothing or this card is dragged.
    void dropEntered();
    // Always a move, never a copy.
    static constexpr bool dropUpdatedProposesMove = true;
    // Clears the mark when it is this card's; another card's mark stays.
    void dropExited();
    // Moves the dragged effect to this card's index; false when nothing or
    // this card itself was dragged.
    bool performDrop();

private:
    QUuid m_targetID;
    qint64 m_targetIndex;
    EffectDragState& m_state;
    Move m_move;
};
