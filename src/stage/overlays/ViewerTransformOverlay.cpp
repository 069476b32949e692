/*
 * Turns mouse input over the stage into layer selection, drags and menus, and paints the selection
 * boxes that this input is tested against. Painting, hit testing and the choice whether to repaint
 * share one kept list of boxes, rebuilt when one of its recorded inputs differs. A left press sets
 * a press state and may create a drag; moves feed that drag, and the release takes both away
 * before it ends the drag or handles a canvas click. The session holds the composition, time and
 * geometry last given by setView, and the drags work on that same session.
 */
#include "stage/overlays/ViewerTransformOverlay.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "stage/StageInteraction.h"
#include "stage/ViewerPanel.h"
#include "stage/gestures/MoveDrag.h"
#include "stage/gestures/RotateDrag.h"
#include "stage/gestures/ScaleDrag.h"
#include "stage/overlays/SmartGuideOverlay.h"
#include "stage/overlays/StageHitTest.h"
#include "stage/overlays/StageMenus.h"
#include "ui/WorkspaceContext.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace {

// A press on the empty canvas that moves this far is a drag, not a click.
constexpr double canvasClickSlop = 3;

// A free function has no tr of its own, so the text is translated in the overlay class's context.
QString canvasTip()
{
    return ViewerTransformOverlay::tr(
        "Stage — click a layer to select it, click empty space to deselect, right-click for actions");
}

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

ViewerTransformOverlay::ViewerTransformOverlay(WorkspaceContext& context, StageInteraction& interaction,
                                               QWidget* parent)
    : QWidget(parent), m_context(context), m_interaction(interaction), m_session(context, interaction)
{
    // Without tracking, moves arrive only while a button is held, and the cursor, the tip and the
    // hover point would not follow a plain hover.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    m_tip = applyStatusTip(this, canvasTip());
    m_session.onGuidesChanged = [this] { repaintChanged(); };
    connect(&interaction, &StageInteraction::editsChanged, this, &ViewerTransformOverlay::repaintChanged);
    const EditorState& editor = context.editor();
    connect(&editor.selection(), &SelectionState::selectedLayerIDsChanged, this,
            &ViewerTransformOverlay::repaintChanged);
    // The signals in this list must share one signature, or the element type cannot be deduced.
    for (const auto changed : {&StageViewState::showsTransformHandlesChanged, &StageViewState::croppingLayerIDChanged,
                               &StageViewState::editingTextLayerIDChanged})
        connect(&editor.stageView(), changed, this, &ViewerTransformOverlay::repaintChanged);
}

ViewerTransformOverlay::~ViewerTransformOverlay() = default;

// Layers are compared by shared storage instead of one by one, which stays cheap with thousands of
// them. Equal layers in separate storage count as different, which costs a rebuild but never shows
// old boxes.
bool ViewerTransformOverlay::BoxInputs::operator==(const BoxInputs& other) const
{
    return layers.sharesStorage(other.layers) && time == other.time && geometry == other.geometry
        && selection == other.selection && handles == other.handles && cropping == other.cropping
        && typing == other.typing && revision == other.revision && held == other.held && heldTime == other.heldTime
        && heldAnimation == other.heldAnimation;
}

// The values follow the field order of BoxInputs. Anything new that the boxes depend on has to be
// added to the struct, here and to operator==, or currentBoxes goes on returning boxes built from
// the old value.
ViewerTransformOverlay::BoxInputs ViewerTransformOverlay::boxInputs() const
{
    const EditorState& editor = m_context.editor();
    return {m_session.composition.layers,
            m_session.time,
            m_session.geometry,
            editor.selection().selectedLayerIDs(),
            editor.stageView().showsTransformHandles(),
            editor.stageView().croppingLayerID(),
            editor.stageView().editingTextLayerID(),
            m_context.document().revision(),
            m_interaction.edits(),
            m_interaction.time(),
            m_interaction.animationEnabled()};
}

// The returned reference belongs to m_built and lasts only until a later call rebuilds the list.
// Whoever needs it longer takes a share of the pointer, as paintEvent does.
const std::vector<SelectionBox>& ViewerTransformOverlay::currentBoxes() const
{
    // A drag step asks several times (its guides, its held values, the
    // view), from the same inputs.
    BoxInputs inputs = boxInputs();
    if (!m_built || !(m_built->first == inputs))
        m_built.emplace(std::move(inputs), buildBoxes());
    return *m_built->second;
}

void ViewerTransformOverlay::setView(const StageView& view)
{
    // A view without a composition leaves the previous one in place while time and geometry still
    // change. The session is filled before the comparison below, because the boxes are built from
    // it.
    if (view.composition)
        m_session.composition = *view.composition;
    m_session.time = view.time;
    m_session.geometry = view.geometry;
    // An edit that leaves every box where it was (a keyframe at another
    // time) paints nothing here, nor what lies beneath.
    if (m_session.guides().isEmpty() && sameAsPainted()) {
        // What shows is what was painted last.
        m_drewLast = m_paintedBoxes && !m_paintedBoxes->empty();
        return;
    }
    repaintChanged();
}

void ViewerTransformOverlay::repaintChanged()
{
    // Every change of the drawing comes this way. The whole overlay is
    // asked for: a paint of just the boxes' area was seen to reach the
    // screen only with few layers in the stage, and a drag among thousands
    // then showed nothing until the release. Only a drawing that was empty
    // and stays empty asks for nothing.
    const bool drawsNow = !currentBoxes().empty() || !m_session.guides().isEmpty();
    // The old flag buys one last paint that erases: when the only selected layer is deselected,
    // drawsNow is false but drewBefore is true, so an update is asked for; the next change finds
    // both false.
    const bool drewBefore = std::exchange(m_drewLast, drawsNow);
    if (drawsNow || drewBefore || !isVisible())
        update();
}

// The pointers lead into the given composition's layers, so it must outlive the result and stay
// unchanged meanwhile.
std::vector<const Layer*> ViewerTransformOverlay::selectedLayers(const Composition& composition) const
{
    const EditorState& editor = m_context.editor();
    const QSet<QUuid>& selected = editor.selection().selectedLayerIDs();
    const std::optional<QUuid>& cropping = editor.stageView().croppingLayerID();
    const std::optional<QUuid>& typing = editor.stageView().editingTextLayerID();
    std::vector<const Layer*> layers;
    // An empty cropping or typing value differs from every layer id, so these two tests pass when
    // nothing is being cropped or typed.
    const auto getsBox = [&](const Layer& layer) {
        // Whether it shows at the time first: most layers do not.
        return layer.isActive(m_session.time) && layer.isVisual() && !layer.isLocked && cropping != layer.id
            && typing != layer.id;
    };
    // The tuple carries the values besides the layer itself that getsBox reads. A new condition
    // there that reads another outside value needs it in this key too.
    for (const size_t index :
         m_selectedPlaces.find(composition, selected, getsBox, {m_session.time, cropping, typing}))
        layers.push_back(&composition.layers[index]);
    return layers;
}

std::vector<SelectionBox> ViewerTransformOverlay::boxes() const
{
    return currentBoxes();
}

bool ViewerTransformOverlay::sameAsPainted() const
{
    // Before the first paint there is nothing to compare with, so only an empty list counts as
    // unchanged.
    const std::vector<SelectionBox>& boxes = currentBoxes();
    if (!m_paintedBoxes)
        return boxes.empty();
    // The same pointer means the list was not rebuilt since the paint, which spares comparing the
    // boxes one by one.
    return m_paintedBoxes.get() == &boxes || *m_paintedBoxes == boxes;
}

std::shared_ptr<const std::vector<SelectionBox>> ViewerTransformOverlay::buildBoxes() const
{
    // The live composition includes the values a drag holds, so the boxes follow the drag. It is
    // kept in a local because the pointers from selectedLayers lead into it until the build is
    // done.
    const Composition live = m_session.liveComposition();
    const QMProject& project = m_context.document().project();
    const bool handles = m_context.editor().stageView().showsTransformHandles();
    return m_boxBuilder.buildShared(selectedLayers(live), live, project, m_session.time, m_session.geometry, handles);
}

void ViewerTransformOverlay::recordBoxes(const std::vector<SelectionBox>& boxes) const
{
    for (const SelectionBox& box : boxes) {
        StageDiagnostics::recordBox(box.corners());
        if (m_interaction.isActive()) {
            StageDiagnostics::note([&] {
                return QStringLiteral("live: box at (%1, %2)")
                    .arg(qint64(box.anchor().x()))
                    .arg(qint64(box.anchor().y()));
            });
        }
    }
}

ViewerTransformOverlay::BoxHit ViewerTransformOverlay::hitBoxes(const QPointF& point) const
{
    // Parts form the outer loop, so a corner of a lower box wins over the body of a box lying
    // above it; the stacking order decides only between equal parts. The hit carries a copy of the
    // box, which stays valid when the kept list is rebuilt.
    const std::vector<SelectionBox>& all = currentBoxes();
    using Part = SelectionBox::Part;
    for (const Part part : {Part::corner, Part::rotation, Part::body, Part::reach}) {
        // Boxes later in the list lie above earlier ones.
        for (auto box = all.rbegin(); box != all.rend(); ++box) {
            int corner = -1;
            if (box->grabs(part, point, &corner))
                return {*box, {part, corner}};
        }
    }
    return {};
}

// A press on a handle or body creates m_drag before any movement, so its presence alone does not
// mean that a drag has begun.
const StageDrag* ViewerTransformOverlay::activeDrag() const
{
    return m_drag && m_drag->isActive() ? m_drag.get() : nullptr;
}

void ViewerTransformOverlay::handleCanvasClick(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    if (activeDrag())
        return;
    const double now = m_session.sources().now();
    if (!m_lastCanvasClick.shouldHandle(point, now))
        return;
    // Only a click that goes through is recorded, so a refused one does not become what the next
    // click is compared with.
    m_lastCanvasClick = CanvasClick{point, now};
    const Composition& composition = m_session.composition;
    const Layer* layer =
        StageHitTest::layerAt(point, composition, m_context.document().project(), m_session.time, m_session.geometry);
    StageDiagnostics::note([&] {
        return QStringLiteral("canvas click at (%1, %2) layerHit=%3")
            .arg(point.x())
            .arg(point.y())
            .arg(layer ? QStringLiteral("true") : QStringLiteral("false"));
    });
    EditorState& editor = m_context.editor();
    // A click on nothing also ends cropping and text editing and drops the selected mask point,
    // not just the layer selection.
    if (!layer) {
        editor.clearLayerSelection();
        editor.stageView().setSelectedMaskVertexIndex(std::nullopt);
        editor.endCropping();
        editor.stageView().endEditingText();
        return;
    }
    // The ids go along in stacking order, because a run between two layers cannot be told from
    // their ids alone.
    std::vector<QUuid> order;
    for (const Layer& each : composition.layers)
        order.push_back(each.id);
    editor.selection().click(layer->id, order, modifiers);
}

// Text layers open for typing and all other kinds for cropping. Either way the layer loses its
// box, since selectedLayers leaves it out. An id no longer in the composition does nothing.
void ViewerTransformOverlay::beginDirectEditing(const QUuid& layerID)
{
    const Layer* layer = m_session.composition.layer(layerID);
    if (!layer)
        return;
    if (layer->kind() == LayerKind::text)
        m_context.editor().beginEditingText(layerID);
    else
        m_context.editor().beginCropping(layerID);
}

QMenu* ViewerTransformOverlay::contextMenuAt(const QPointF& point, QWidget* parent)
{
    const Composition& composition = m_session.composition;
    const BoxHit hit = hitBoxes(point);
    if (hit.box) {
        // A box whose layer is not in the stored composition falls through to the stage menu.
        if (const Layer* layer = composition.layer(hit.box->layerID()))
            return StageMenus::layerMenu(*layer, composition, m_context, parent);
    }
    // The layer is looked up at the hover point, not at the given point; with the pointer outside
    // the overlay there is none and the menu gets no layer.
    const Layer* under = m_hoverPoint
                           ? StageHitTest::layerAt(*m_hoverPoint, composition, m_context.document().project(),
                                                   m_session.time, m_session.geometry)
                           : nullptr;
    return StageMenus::stageMenu(under, composition, m_context, parent);
}

void ViewerTransformOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Called for its effect: it fills m_built, which the next line reads.
    currentBoxes();
    // Sharing the list keeps the painted boxes alive after a rebuild, so that sameAsPainted can
    // compare against them.
    m_paintedBoxes = m_built->second;
    const std::vector<SelectionBox>& boxes = *m_paintedBoxes;
    recordBoxes(boxes);
    // A few boxes are each copied from a kept picture while they look the
    // same; where their pictures would not pay (many boxes, or large ones),
    // they are all drawn together, into one picture kept while they stay
    // where they are. A box wholly outside the area asked for is not drawn.
    const QRectF area(event->rect());
    // 512 boxes may still have a picture each, 513 are drawn together. Each branch clears the
    // pictures of the other way, so both sets are not kept at once.
    if (boxes.size() > mostBoxPictures) {
        m_boxPictures.clear();
        m_manyBoxes.paint(painter, m_paintedBoxes, area, size(), devicePixelRatioF(), m_boxMarks);
    } else {
        std::vector<QRect> bounds;
        bounds.reserve(boxes.size());
        // Bounds are widened to whole pixels: an edge pair at 10.2 and 20.7 becomes 10 and 21, so
        // no partly covered pixel is left out.
        for (const SelectionBox& box : boxes)
            bounds.push_back(box.paintedBounds().toAlignedRect());
        if (!KeptPictures<SelectionBox>::usable(painter, devicePixelRatioF(), size(), bounds)) {
            m_boxPictures.clear();
            m_manyBoxes.paint(painter, m_paintedBoxes, area, size(), devicePixelRatioF(), m_boxMarks);
        } else {
            m_manyBoxes.clear();
            m_boxPictures.paintParts(
                painter, devicePixelRatioF(), size(), area, boxes,
                [](const SelectionBox& box) { return box.layerID(); },
                [](const SelectionBox& box) { return box.paintedBounds(); },
                [this](QPainter& p, const SelectionBox& box, const QRectF& part) { box.paint(p, part, &m_boxMarks); });
        }
    }
    // Guides are painted last and so lie over the boxes.
    if (!m_session.guides().isEmpty())
        SmartGuideOverlay(m_session.guides(), m_session.geometry).paint(painter);
}

void ViewerTransformOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Another button pressed while the left one is held cancels what
        // the left press began, and does nothing else.
        if (m_press != Press::none && (event->buttons() & Qt::LeftButton)) {
            finishCancelledDrag();
            m_skipNextMouseMenu = event->button() == Qt::RightButton;
        }
        event->accept();
        return;
    }
    // Drops a mark whose menu never arrived, which would otherwise swallow a later right-click's
    // menu.
    m_skipNextMouseMenu = false;
    // A press whose release never came ends before the next one begins.
    finishCancelledDrag();
    const QPointF point = event->position();
    m_pressPoint = point;
    const BoxHit hit = hitBoxes(point);
    using Part = SelectionBox::Part;
    m_drag.reset();
    if (!hit.box) {
        m_press = Press::canvas;
    } else if (hit.hit.part == Part::corner) {
        m_drag = std::make_unique<ScaleDrag>(m_session, hit.box->layerID(), hit.hit.corner, hit.box->anchor());
    } else if (hit.hit.part == Part::rotation) {
        m_drag = std::make_unique<RotateDrag>(m_session, hit.box->layerID(), hit.box->anchor());
    } else if (hit.hit.part == Part::body) {
        m_drag = std::make_unique<MoveDrag>(m_session, hit.box->layerID());
    }
    // A box hit without a drag is the grown area around it. Absorbing that press keeps the release
    // from counting as a canvas click, which could clear the selection.
    if (m_drag)
        m_press = Press::drag;
    else if (hit.box)
        m_press = Press::absorbed;
    event->accept();
}

void ViewerTransformOverlay::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    m_hoverPoint = point;
    if (m_press == Press::drag && m_drag && (event->buttons() & Qt::LeftButton)) {
        // The minimum distance only holds back the start. If it were 3, a pointer 2 away starts
        // nothing and one 4 away does; coming back to 1 is then still passed on.
        if (m_drag->isActive() || distance(point, m_pressPoint) >= m_drag->minimumDistance())
            m_drag->change(DragValue{m_pressPoint, point});
    }
    updatePointer(point);
    event->accept();
}

void ViewerTransformOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPointF point = event->position();
    // The press state and the drag are taken out of the members first, so an event arriving while
    // the drag ends finds nothing left to cancel.
    const Press press = std::exchange(m_press, Press::none);
    if (press == Press::drag && m_drag) {
        std::unique_ptr<StageDrag> drag = std::move(m_drag);
        // This also runs for a press that never moved far enough to begin the drag.
        drag->end(DragValue{m_pressPoint, point});
    } else if (press == Press::canvas && distance(point, m_pressPoint) < canvasClickSlop) {
        // The click counts where the button went down. A release 2 right and 2 down is about 2.83
        // away and still a click; one 3 to the right is not.
        handleCanvasClick(m_pressPoint, m_session.sources().modifiers());
    }
    updatePointer(point);
    event->accept();
}

void ViewerTransformOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click on a handle, the canvas or with another button goes on to mousePressEvent
    // below, so fast repeated clicks are not lost.
    if (event->button() == Qt::LeftButton && m_press == Press::none) {
        const BoxHit hit = hitBoxes(event->position());
        if (hit.box && hit.hit.part == SelectionBox::Part::body) {
            // The second press of a double-click on a body starts no drag.
            m_press = Press::absorbed;
            beginDirectEditing(hit.box->layerID());
            event->accept();
            return;
        }
    }
    // Anywhere else the second click is a press of its own.
    mousePressEvent(event);
}

void ViewerTransformOverlay::contextMenuEvent(QContextMenuEvent* event)
{
    // The reason is tested first, so a menu opened from the keyboard does not use up the mark
    // meant for the mouse.
    if (event->reason() == QContextMenuEvent::Mouse && std::exchange(m_skipNextMouseMenu, false)) {
        event->accept();
        return;
    }
    // Sets the point at which contextMenuAt looks for a layer, even if no move event came before
    // the click. A menu from the keyboard keeps the last hover point.
    if (event->reason() == QContextMenuEvent::Mouse)
        m_hoverPoint = QPointF(event->pos());
    QMenu* menu = contextMenuAt(QPointF(event->pos()), this);
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void ViewerTransformOverlay::leaveEvent(QEvent* event)
{
    // A keyboard menu opened after the pointer has left must not act on the layer it last passed
    // over.
    m_hoverPoint.reset();
    QWidget::leaveEvent(event);
}

void ViewerTransformOverlay::hideEvent(QHideEvent* event)
{
    finishCancelledDrag();
    m_hoverPoint.reset();
    QWidget::hideEvent(event);
}

void ViewerTransformOverlay::moveEvent(QMoveEvent* event)
{
    storeGlobalFrame();
    QWidget::moveEvent(event);
}

void ViewerTransformOverlay::resizeEvent(QResizeEvent* event)
{
    storeGlobalFrame();
    QWidget::resizeEvent(event);
}

bool ViewerTransformOverlay::event(QEvent* event)
{
    switch (event->type()) {
    // After a normal release there is no drag left, so these events then change nothing.
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
        finishCancelledDrag();
        break;
    case QEvent::Show:
        storeGlobalFrame();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ViewerTransformOverlay::finishCancelledDrag()
{
    m_press = Press::none;
    // The drag leaves the member before it is cancelled, so a nested call caused by the cancelling
    // finds none and cannot cancel it twice.
    if (std::unique_ptr<StageDrag> drag = std::move(m_drag))
        drag->cancel();
}

void ViewerTransformOverlay::updatePointer(const QPointF& point)
{
    // A move or turn under way keeps its closed hand wherever the pointer is.
    if (const StageDrag* drag = activeDrag(); drag && drag->kind() != StageDrag::Kind::scale) {
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    const BoxHit hit = hitBoxes(point);
    if (!hit.box) {
        setCursor(Qt::ArrowCursor);
        m_tip->setText(canvasTip());
        return;
    }
    setCursor(SelectionBox::cursor(hit.hit, false));
    const QString tip = SelectionBox::tip(hit.hit.part);
    // A part without a tip of its own shows the canvas tip instead of an empty one.
    m_tip->setText(tip.isEmpty() ? canvasTip() : tip);
}

void ViewerTransformOverlay::storeGlobalFrame()
{
    // The position is measured from the top left of the window, not of the screen.
    StageDiagnostics::setOverlayGlobalFrame(QRectF(QPointF(mapTo(window(), QPoint(0, 0))), QSizeF(size())));
}
