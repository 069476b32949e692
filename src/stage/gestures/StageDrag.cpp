/*
 * Runs the life of a selection-box drag: the first change calls begin, each change calls step, and
 * both endings meet in finish, which clears the guides and commits through the session.
 */
#include "stage/gestures/StageDrag.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "ui/WorkspaceContext.h"

void StageDrag::change(const DragValue& value)
{
    if (!m_active) {
        m_active = true;
        begin(value);
    }
    // Also runs for the first change, so the movement that began the drag is already written.
    step(value);
}

void StageDrag::end(const DragValue& value)
{
    if (!m_active)
        return;
    // The subclass's hook runs while the drag is still active and its guides are still set.
    ending(value);
    finish();
}

void StageDrag::cancel()
{
    if (!m_active)
        return;
    StageDiagnostics::note([&] { return QStringLiteral("drag cancelled; closing ") + actionName(); });
    finish();
}

void StageDrag::finish()
{
    m_active = false;
    m_session.clearGuides();
    m_session.commit(actionName());
}

QString StageDrag::pointText(const QPointF& point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

std::optional<Layer> StageDrag::liveLayer() const
{
    const Composition live = m_session.liveComposition();
    // Returned as a copy, since the pointer leads into the local composition.
    if (const Layer* layer = live.layer(m_layerID))
        return *layer;
    return std::nullopt;
}
