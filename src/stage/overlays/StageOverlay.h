#pragma once

// What the stage's editing overlays (crop, mask, motion path, text box)
// share: the way they answer the pointer. An overlay takes the pointer only
// on its own shapes; every press, hover, double-click and menu request
// elsewhere goes on to the stage member beneath, and so do the moves and
// the release that follow a press handed on. A press on the shapes may
// start a drag, which the moves with the left button held carry and the
// left release ends as its one named step; losing the pointer first (the
// grab lost, the window deactivated, the overlay hidden, the next press)
// cancels it. Between drags the pointer shows the cursor and the status tip
// of the shape under it.
//
// `Surface` is the widget the overlay is: a QWidget that paints its shapes
// itself, or a QGraphicsView whose scene holds them. An overlay says where
// its shapes are and what a press, move, release, double-click or menu
// request on them does; the routing is done here.

#include "stage/gestures/OverlayDrag.h"
#include "stage/overlays/StagePointerPassThrough.h"

#include <QString>

#include <memory>
#include <optional>

class QContextMenuEvent;
class QEvent;
class QHideEvent;
class QMouseEvent;
class QWidget;
class StatusTipModifier;
class WorkspaceContext;
struct StageView;

template <class Surface>
class StageOverlay : public Surface {
public:
    ~StageOverlay() override;

    // What the viewer gave the overlay last.
    const OverlayInputs& inputs() const { return m_inputs; }

protected:
    // The pointer over one of the overlay's shapes.
    struct Pointer {
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QString tip;
    };
    // What the status tip shows while the pointer is off the shapes: the
    // tip of the member beneath, or the overlay's own first tip.
    enum class TipOffShapes { beneath, own };

    StageOverlay(WorkspaceContext& context, QWidget* parent);

    // Gives the overlay its status tip.
    void showStatusTip(const QString& tip, TipOffShapes offShapes);
    // Keeps the viewer's composition (as stored), time and geometry.
    void takeView(const StageView& view);

    // Whether the overlay takes the pointer at `point`.
    virtual bool takesPointerAt(const QPointF& point) const = 0;
    // A press that the overlay takes, any button; the drag it starts, if any
    // (only a left press starts one).
    virtual std::unique_ptr<OverlayDrag> pressed(QMouseEvent* event) = 0;
    // The cursor and tip on the shape under `point`; none off the shapes.
    virtual std::optional<Pointer> pointerAt(const QPointF&) { return std::nullopt; }
    // A move that no drag carries: whether the overlay keeps it, else it
    // goes on beneath. Shows what lies under the pointer.
    virtual bool moved(QMouseEvent* event);
    // A release that ends no press handed on, after any drag it ends.
    virtual void released(QMouseEvent* event);
    // A double-click that the overlay takes: a press of its own.
    virtual void doubleClicked(QMouseEvent* event);
    // A menu request that the overlay takes (accepted): no menu.
    virtual void menuRequested(QContextMenuEvent*) {}

    // Shows the cursor and tip of what lies under `point`; whether it is
    // one of the overlay's shapes.
    bool hover(const QPointF& point);
    // The drag under way (begun), if any.
    const OverlayDrag* drag() const { return m_drag && m_drag->isActive() ? m_drag.get() : nullptr; }
    // Ends the drag as a lost pointer does.
    void cancelDrag();
    StagePointerPassThrough& passThrough() { return m_passThrough; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

    WorkspaceContext& m_context;
    OverlayInputs m_inputs;

private:
    StagePointerPassThrough m_passThrough;
    std::unique_ptr<OverlayDrag> m_drag;
    StatusTipModifier* m_tip = nullptr;
    TipOffShapes m_tipOffShapes = TipOffShapes::beneath;
    QString m_ownTip;
};
