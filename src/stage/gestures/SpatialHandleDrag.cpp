/*
 * Computes both tangents of a keyframe afresh from the handles stored at the drag's start and
 * writes them together, so pressing or releasing Alt midway takes full effect at the next change.
 */
#include "stage/gestures/SpatialHandleDrag.h"

#include "document/ProjectDocument.h"
#include "ui/WorkspaceContext.h"

#include <algorithm>

SpatialHandleDrag::SpatialHandleDrag(WorkspaceContext& context, const OverlayInputs& inputs, PropertyAddress address,
                                     const QUuid& keyframeID, Side side)
    : OverlayDrag(context, inputs, 1), m_address(std::move(address)), m_keyframeID(keyframeID), m_side(side)
{
}

SpatialHandles SpatialHandleDrag::adjusted(const SpatialHandles& start, Side side, const QMPoint& delta,
                                           bool breakHandles)
{
    SpatialHandles handles = start;
    QMPoint& dragged = side == Side::out ? handles.outTangent : handles.inTangent;
    QMPoint& partner = side == Side::out ? handles.inTangent : handles.outTangent;
    // Taken from the start value because the delta is the total movement; adding it to the last
    // result would count earlier movement twice.
    dragged = (side == Side::out ? start.outTangent : start.inTangent) + delta;
    const double partnerLength = (side == Side::out ? start.inTangent : start.outTangent).length();
    // The dragged tangent is reduced to length one and stretched by the negated partner length:
    // dragged to (3, 4) with a partner of length 10, the partner becomes (-6, -8). A partner of
    // practically no length is left as it was, and the floor on the dragged length avoids a
    // division by zero.
    if (!breakHandles && partnerLength > 0.0001)
        partner = dragged * (1 / std::max(dragged.length(), 0.0001)) * -partnerLength;
    return handles;
}

void SpatialHandleDrag::begin(Qt::KeyboardModifiers)
{
    const std::optional<Keyframe> keyframe = context().document().keyframe(KeyframeRef(m_address, m_keyframeID));
    // Without the keyframe the drag starts from zero handles.
    m_origin = keyframe ? keyframe->spatialHandles : SpatialHandles::zero;
}

void SpatialHandleDrag::change(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    const QPointF delta = compositionDelta(translation);
    // Alt stands for Option, read at every change.
    const SpatialHandles handles =
        adjusted(m_origin, m_side, QMPoint(delta.x(), delta.y()), modifiers.testFlag(Qt::AltModifier));
    context().document().setSpatialHandlesInteractively(m_address, m_keyframeID, handles);
}
