#pragma once

// One drag on a handle of the crop, mask or motion-path overlay. A press
// becomes a drag once the pointer has moved the drag's minimum distance;
// its first change stores what the drag starts from and opens the
// document's interaction; every change computes the new value from that
// start and the total translation (view points, in the viewer canvas's
// space) and writes it as a live step; the release closes the interaction
// as one step under the drag's undo name. While the composition plays, the
// steps are written at most once a frame period (DragStepPacer), the last
// one always before the drag closes. A drag that loses the pointer before
// its release is closed under the same name, with a note to the stage
// diagnostics. A press that never moved far enough opens nothing.

#include "model/project/Composition.h"
#include "stage/ViewerGeometry.h"
#include "stage/gestures/DragStepPacer.h"

#include <QPointF>
#include <QString>

#include <optional>

class QTransform;
class WorkspaceContext;

// What an editing overlay was last given by the viewer.
struct OverlayInputs {
    Composition composition;
    QMTime time;
    ViewerGeometry geometry;
};

class OverlayDrag {
public:
    OverlayDrag(WorkspaceContext& context, const OverlayInputs& inputs, double minimumDistance);
    virtual ~OverlayDrag() = default;
    OverlayDrag(const OverlayDrag&) = delete;
    OverlayDrag& operator=(const OverlayDrag&) = delete;

    // The undo step's name, and the overlay's word in the cancellation note.
    virtual QString undoName() const = 0;
    virtual QString noteWord() const = 0;

    void press(const QPointF& at) { m_start = at; }
    // A move with the button held, and the keys held at it.
    void move(const QPointF& at, Qt::KeyboardModifiers modifiers);
    // The normal end; nothing when the drag never began.
    void release(const QPointF& at, Qt::KeyboardModifiers modifiers);
    // The pointer was lost with the button held; nothing when never begun.
    void cancel();

    bool isActive() const { return m_active; }

protected:
    // The first change, before the interaction opens.
    virtual void begin(Qt::KeyboardModifiers modifiers) = 0;
    // Every change, the first included.
    virtual void change(const QPointF& translation, Qt::KeyboardModifiers modifiers) = 0;

    WorkspaceContext& context() const { return m_context; }
    const OverlayInputs& inputs() const { return m_inputs; }
    // A view translation as a composition vector (y up).
    QPointF compositionDelta(const QPointF& translation) const;

private:
    WorkspaceContext& m_context;
    const OverlayInputs& m_inputs;
    double m_minimumDistance;
    DragStepPacer m_pacer;
    QPointF m_start;
    QPointF m_last;
    bool m_active = false;
};

// The vector `v` of composition space in a layer's own pixels: through the
// inverse of the linear part of its placement. None when that part has no
// inverse (a zero scale): a drag on such a layer writes nothing.
std::optional<QPointF> layerVector(const QTransform& placement, const QPointF& v);
