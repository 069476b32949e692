/*
 * Splits pointer input between the overlay's shapes and the stage member beneath. takesPointerAt
 * picks the side at the press, which leaves either a forwarding target in m_passThrough or, if
 * pressed returns one, a drag in m_drag. Later moves and releases look at that state before the
 * pointer's position, forwarding first and the drag second.
 */
#include "stage/overlays/StageOverlay.h"

#include "stage/ViewerPanel.h"
#include "ui/controls/StatusTip.h"

#include <QContextMenuEvent>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QWidget>

template <class Surface>
StageOverlay<Surface>::StageOverlay(WorkspaceContext& context, QWidget* parent)
    : Surface(parent), m_context(context), m_passThrough(this)
{
    // Hovers off the shapes go on beneath too.
    this->setMouseTracking(true);
}

template <class Surface>
StageOverlay<Surface>::~StageOverlay() = default;

template <class Surface>
void StageOverlay<Surface>::showStatusTip(const QString& tip, TipOffShapes offShapes)
{
    m_tip = applyStatusTip(this, tip);
    m_tipOffShapes = offShapes;
    m_ownTip = tip;
    // With TipOffShapes::own no follower is set here, so forwarding leaves the tip alone and hover
    // puts m_ownTip back.
    if (offShapes == TipOffShapes::beneath)
        m_passThrough.tipFollower = [this](const QString& beneath) { m_tip->setText(beneath); };
}

template <class Surface>
void StageOverlay<Surface>::takeView(const StageView& view)
{
    // A view without a composition keeps the one stored before, while time and geometry are
    // replaced on each call.
    if (view.composition)
        m_inputs.composition = *view.composition;
    m_inputs.time = view.time;
    m_inputs.geometry = view.geometry;
}

template <class Surface>
bool StageOverlay<Surface>::moved(QMouseEvent* event)
{
    return hover(event->position());
}

template <class Surface>
void StageOverlay<Surface>::released(QMouseEvent* event)
{
    hover(event->position());
}

template <class Surface>
void StageOverlay<Surface>::doubleClicked(QMouseEvent* event)
{
    mousePressEvent(event);
}

template <class Surface>
bool StageOverlay<Surface>::hover(const QPointF& point)
{
    const std::optional<Pointer> on = pointerAt(point);
    // Off the shapes the arrow is provisional: when the move is then forwarded to a member
    // beneath, the pass-through sets that member's cursor over it.
    this->setCursor(on ? on->cursor : Qt::ArrowCursor);
    if (m_tip && on)
        m_tip->setText(on->tip);
    else if (m_tip && m_tipOffShapes == TipOffShapes::own)
        m_tip->setText(m_ownTip);
    return on.has_value();
}

template <class Surface>
void StageOverlay<Surface>::cancelDrag()
{
    // m_drag is emptied before cancel() runs, so a nested cancelDrag finds nothing to cancel and
    // drag() already returns null.
    if (std::unique_ptr<OverlayDrag> drag = std::move(m_drag)) {
        drag->cancel();
        this->update();
    }
}

template <class Surface>
void StageOverlay<Surface>::mousePressEvent(QMouseEvent* event)
{
    // A press whose release never came ends before the next one begins.
    cancelDrag();
    const QPointF point = event->position();
    if (!takesPointerAt(point)) {
        m_passThrough.forward(event);
        return;
    }
    event->accept();
    m_drag = pressed(event);
    if (m_drag)
        m_drag->press(point);
}

template <class Surface>
void StageOverlay<Surface>::mouseMoveEvent(QMouseEvent* event)
{
    // Checked before the shapes, so a press that went beneath keeps its moves even while the
    // pointer crosses a shape.
    if (m_passThrough.isForwarding()) {
        m_passThrough.follow(event);
        return;
    }
    if (m_drag && (event->buttons() & Qt::LeftButton)) {
        m_drag->move(event->position(), event->modifiers());
        this->update();
        return;
    }
    if (!moved(event))
        m_passThrough.forward(event);
}

template <class Surface>
void StageOverlay<Surface>::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_passThrough.isForwarding()) {
        m_passThrough.follow(event);
        return;
    }
    // Releasing another button leaves the drag in place. The drag is moved out first, so a lost
    // grab or a hide during release() cannot cancel it as well.
    if (event->button() == Qt::LeftButton && m_drag) {
        std::unique_ptr<OverlayDrag> drag = std::move(m_drag);
        drag->release(event->position(), event->modifiers());
        this->update();
    }
    released(event);
}

template <class Surface>
void StageOverlay<Surface>::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!takesPointerAt(event->position())) {
        m_passThrough.forward(event);
        return;
    }
    doubleClicked(event);
}

template <class Surface>
void StageOverlay<Surface>::contextMenuEvent(QContextMenuEvent* event)
{
    if (!takesPointerAt(QPointF(event->pos()))) {
        m_passThrough.forwardContextMenu(event);
        return;
    }
    event->accept();
    menuRequested(event);
}

template <class Surface>
void StageOverlay<Surface>::hideEvent(QHideEvent* event)
{
    cancelDrag();
    m_passThrough.reset();
    Surface::hideEvent(event);
}

template <class Surface>
bool StageOverlay<Surface>::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)
        cancelDrag();
    return Surface::event(event);
}

// The two kinds of overlay the stage has.
template class StageOverlay<QWidget>;
// A further Surface type needs its own line here: the member definitions are in this source file,
// so other files cannot instantiate them and would fail to link.
template class StageOverlay<QGraphicsView>;
