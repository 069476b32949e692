/*
 * Turns the pointer positions of an overlay drag into begin and change calls on the subclass,
 * bracketed by one document interaction. Each change gets the whole translation since the press,
 * not an increment, so a step dropped by the pacer loses no movement. Both ways of ending flush
 * the pacer before the interaction closes.
 */
#include "stage/gestures/OverlayDrag.h"

#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "playback/PlaybackController.h"
#include "ui/WorkspaceContext.h"

#include <QTransform>

#include <cmath>

// The pacer's callbacks keep references to the context and the inputs, so both must outlive the
// drag; the frame period is read when asked for, not fixed at the press.
OverlayDrag::OverlayDrag(WorkspaceContext& context, const OverlayInputs& inputs, double minimumDistance)
    : m_context(context), m_inputs(inputs), m_minimumDistance(minimumDistance),
      m_pacer({[&context] { return context.playback().isPlaying(); },
               [&inputs] { return inputs.composition.frameDuration().seconds(); }, &DragStepPacer::steadyNow})
{
}

void OverlayDrag::move(const QPointF& at, Qt::KeyboardModifiers modifiers)
{
    const QPointF translation = at - m_start;
    if (!m_active) {
        // With a minimum of 3, a move by (2, 2) is 2.83 long and is dropped, while (3, 1) at 3.16
        // begins the drag. Once begun, the distance is no longer tested, so the pointer may return
        // to its start.
        if (std::hypot(translation.x(), translation.y()) < m_minimumDistance)
            return;
        m_active = true;
        begin(modifiers);
        m_context.document().beginInteraction();
    }
    m_last = at;
    // While playing, the played frames show the step; nothing here draws
    // one itself.
    m_pacer.step([this, translation, modifiers] { change(translation, modifiers); });
}

void OverlayDrag::release(const QPointF& at, Qt::KeyboardModifiers modifiers)
{
    if (!m_active)
        return;
    m_pacer.flush();
    // Written directly and after the flush, so an older held step cannot land on top of the final
    // position.
    if (at != m_last)
        change(at - m_start, modifiers);
    m_active = false;
    m_context.document().endInteraction(undoName(), m_context.undoManager());
}

void OverlayDrag::cancel()
{
    if (!m_active)
        return;
    m_pacer.flush();
    m_active = false;
    const QString name = undoName();
    StageDiagnostics::note([&] { return noteWord() + QStringLiteral(" drag cancelled; closing ") + name; });
    m_context.document().endInteraction(name, m_context.undoManager());
}

QPointF OverlayDrag::compositionDelta(const QPointF& translation) const
{
    const ViewerGeometry& geometry = m_inputs.geometry;
    // View y grows downwards and composition y upwards, hence the sign: a move 5 down gives a
    // negative y.
    return {geometry.compositionLength(translation.x()), -geometry.compositionLength(translation.y())};
}

std::optional<QPointF> layerVector(const QTransform& placement, const QPointF& v)
{
    // The translation part is dropped because a vector has a direction and length but no position.
    // Under a placement that doubles the size, (10, 0) comes back as (5, 0).
    const QTransform linear(placement.m11(), placement.m12(), placement.m21(), placement.m22(), 0, 0);
    bool invertible = false;
    const QTransform inverse = linear.inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    return inverse.map(v);
}
