/*
 * Moves one keyframe of a position path by writing its starting point plus the drag's total
 * translation. Each change starts from m_origin again, so steps do not add up.
 */
#include "stage/gestures/KeyframePathDrag.h"

#include "document/ProjectDocument.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

KeyframePathDrag::KeyframePathDrag(WorkspaceContext& context, const OverlayInputs& inputs, PropertyAddress address,
                                   const QUuid& keyframeID, const QMPoint& origin)
    : OverlayDrag(context, inputs, 2), m_address(std::move(address)), m_keyframeID(keyframeID), m_origin(origin)
{
}

void KeyframePathDrag::begin(Qt::KeyboardModifiers)
{
    context().editor().selection().setSelectedKeyframes({m_keyframeID});
}

void KeyframePathDrag::change(const QPointF& translation, Qt::KeyboardModifiers)
{
    // An origin of (100, 50) and a delta of (5, -2) write (105, 48).
    const QPointF delta = compositionDelta(translation);
    context().document().setKeyframeValueInteractively(
        PropertyValue::fromPoint(m_origin + QMPoint(delta.x(), delta.y())), m_address, m_keyframeID);
}
