/*
 * Draws the crop frame of the layer being cropped and turns presses on its bars and corners into
 * crop drags. Painting, hit testing and hover all start from layout(), which is worked out anew
 * from the current inputs, so no stored geometry can go stale. Handles, quad corners and crop
 * edges are tied together by index: the quad's corner order, the handle order and the mapping in
 * edges() must change together. Esc, or a double-click off the handles, ends crop mode through the
 * editor state.
 */
#include "stage/overlays/CropOverlay.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "render/FrameCompositor.h"
#include "render/LayerBounds.h"
#include "stage/ViewerPanel.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QString cropTip()
{
    return CropOverlay::tr("Drag edges to crop · Esc or double-click to finish");
}

QString cornerTip()
{
    return CropOverlay::tr("Drag to crop two edges at once");
}

// Relies on the order of the handles: the four bars come first, then the four corners.
bool isCorner(CropOverlay::Handle handle)
{
    return int(handle) >= int(CropOverlay::Handle::corner0);
}

// The crop corner a corner handle sits on, or the pair a bar lies between.
std::pair<int, int> cropCornerIndices(CropOverlay::Handle handle)
{
    // Corner 2 has the value 6 and gives (2, 2); the left bar has the value 3 and gives (3, 0),
    // the modulo closing the ring.
    const int i = int(handle);
    if (isCorner(handle))
        return {i - 4, i - 4};
    return {i, (i + 1) % 4};
}

QPolygonF polygon(const std::array<QPointF, 4>& quad)
{
    return QPolygonF({quad[0], quad[1], quad[2], quad[3]});
}

} // namespace

CropOverlay::CropOverlay(WorkspaceContext& context, QWidget* parent) : StageOverlay(context, parent)
{
    // Lets a click bring the keyboard back, which Esc needs.
    setFocusPolicy(Qt::ClickFocus);
    // Crop mode's tip stands wherever the pointer is on the stage.
    showStatusTip(cropTip(), TipOffShapes::own);
}

CropOverlay::~CropOverlay() = default;

void CropOverlay::setView(const StageView& view)
{
    takeView(view);
    update();
}

// Empty when no layer is being cropped, when the composition no longer has it, or when it has no
// size; the callers then draw nothing and take no pointer.
std::optional<CropOverlay::Layout> CropOverlay::layout() const
{
    const std::optional<QUuid>& id = m_context.editor().stageView().croppingLayerID();
    if (!id)
        return std::nullopt;
    const Layer* layer = m_inputs.composition.layer(*id);
    if (!layer)
        return std::nullopt;
    const std::optional<QSizeF> size = LayerBounds::size(*layer, m_context.document().project());
    if (!size)
        return std::nullopt;
    Layout result;
    result.layerID = *id;
    result.size = *size;
    result.placement = FrameCompositor::placementTransform(*layer, m_inputs.composition, m_inputs.time, *size, 1);
    result.layerQuad = m_inputs.geometry.corners(*size, result.placement);
    // The crop is read at the current time, and shares the placement with the layer's quad so that
    // the two outlines line up.
    result.cropQuad = cropCorners(layer->crop.sourceRect(m_inputs.time, *size), result.placement, m_inputs.geometry);
    return result;
}

// The corners run left-bottom, right-bottom, right-top, left-top in layer space. Bar i lies
// between corners i and i + 1, so another order would attach the handles to the wrong edges.
std::array<QPointF, 4> CropOverlay::cropCorners(const QRectF& rect, const QTransform& placement,
                                                const ViewerGeometry& geometry)
{
    // QRectF's top is its smaller y: in layer space (y up) the bottom edge.
    const std::array<QPointF, 4> corners = {QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()),
                                            QPointF(rect.right(), rect.bottom()), QPointF(rect.left(), rect.bottom())};
    // Each corner is mapped by itself, so the result follows a rotated layer instead of becoming
    // its upright bounding box.
    std::array<QPointF, 4> result;
    for (size_t i = 0; i < 4; ++i)
        result[i] = geometry.viewPoint(placement.map(corners[i]));
    return result;
}

QPainterPath CropOverlay::dimmedOutside(const std::array<QPointF, 4>& full, const std::array<QPointF, 4>& crop)
{
    QPainterPath path;
    // A point inside both outlines is crossed an even number of times and stays clear; one inside
    // the layer but outside the crop is filled.
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(polygon(full));
    path.closeSubpath();
    path.addPolygon(polygon(crop));
    path.closeSubpath();
    return path;
}

CropOverlay::Bar CropOverlay::bar(const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length = std::max(1.0, std::hypot(dx, dy));
    // The bar gives up room at both ends for the corner handles, but keeps a length of 8 so that a
    // short edge can still be grabbed. An edge from (0, 0) to (0, 100) has its middle at (0, 50)
    // and an angle of a quarter turn.
    return Bar{(a + b) * 0.5, std::atan2(dy, dx), std::max(8.0, length - 2 * cornerReserve)};
}

std::optional<CropOverlay::Handle> CropOverlay::handleAt(const QPointF& point, const std::array<QPointF, 4>& quad)
{
    // Topmost first: the corners 3 to 0, then the bars left, top, right, bottom.
    for (int i = int(Handle::corner3); i >= int(Handle::bottomBar); --i) {
        const auto handle = Handle(i);
        const auto [a, b] = cropCornerIndices(handle);
        if (isCorner(handle)) {
            // The target reaches 6 view points beyond the drawn square on each side, and is
            // upright as the square is.
            const double half = (handleSize + 12) / 2;
            const QPointF d = point - quad[size_t(a)];
            if (std::abs(d.x()) <= half && std::abs(d.y()) <= half)
                return handle;
            continue;
        }
        const Bar edgeBar = bar(quad[size_t(a)], quad[size_t(b)]);
        const QPointF d = point - edgeBar.mid;
        // Turns the offset into the bar's own axes, so one test serves every rotation. On a
        // vertical edge with an angle of 90 degrees, the offset (2, 30) gives 30 along and -2
        // across.
        const double along = d.x() * std::cos(edgeBar.angle) + d.y() * std::sin(edgeBar.angle);
        const double across = -d.x() * std::sin(edgeBar.angle) + d.y() * std::cos(edgeBar.angle);
        if (std::abs(along) <= edgeBar.barLength / 2 && std::abs(across) <= edgeThickness / 2)
            return handle;
    }
    return std::nullopt;
}

// A bar moves one edge and a corner the two that meet there. Callers take the first entry as the
// bar's edge, so a bar must not return an empty list.
std::vector<LayerCrop::Edge> CropOverlay::edges(Handle handle)
{
    using Edge = LayerCrop::Edge;
    switch (handle) {
    case Handle::bottomBar:
        return {Edge::bottom};
    case Handle::rightBar:
        return {Edge::right};
    case Handle::topBar:
        return {Edge::top};
    case Handle::leftBar:
        return {Edge::left};
    case Handle::corner0:
        return {Edge::left, Edge::bottom};
    case Handle::corner1:
        return {Edge::right, Edge::bottom};
    case Handle::corner2:
        return {Edge::right, Edge::top};
    case Handle::corner3:
        return {Edge::left, Edge::top};
    }
    return {};
}

Qt::CursorShape CropOverlay::cursor(Handle handle)
{
    switch (handle) {
    case Handle::bottomBar:
    case Handle::topBar:
        return Qt::SizeVerCursor;
    case Handle::rightBar:
    case Handle::leftBar:
        return Qt::SizeHorCursor;
    // Top-leading and bottom-trailing.
    case Handle::corner3:
    case Handle::corner1:
        return Qt::SizeFDiagCursor;
    case Handle::corner2:
    case Handle::corner0:
        return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

// During a corner drag this holds for both edges it moves, so both bars are highlighted.
bool CropOverlay::isDraggingEdge(LayerCrop::Edge edge) const
{
    const CropDrag* drag = activeDrag();
    return drag && drag->moves(edge);
}

bool CropOverlay::inCropArea(const QPointF& point) const
{
    const std::optional<Layout> current = layout();
    // Tested against the quad itself, since the bounding box of a rotated crop would take in
    // points outside it.
    return current && polygon(current->cropQuad).containsPoint(point, Qt::OddEvenFill);
}

void CropOverlay::paintEvent(QPaintEvent*)
{
    const std::optional<Layout> current = layout();
    if (!current)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted from the back forwards: shade, outline, bars, corners. Hit testing goes through the
    // handles in the opposite order, so the one on top wins.
    painter.fillPath(dimmedOutside(current->layerQuad, current->cropQuad), QColor(0, 0, 0, qRound(0.45 * 255)));

    QPainterPath outline;
    outline.addPolygon(polygon(current->cropQuad));
    outline.closeSubpath();
    painter.strokePath(outline, QPen(Qt::white, 1.5));

    for (int i = int(Handle::bottomBar); i <= int(Handle::leftBar); ++i) {
        const auto [a, b] = cropCornerIndices(Handle(i));
        const Bar edgeBar = bar(current->cropQuad[size_t(a)], current->cropQuad[size_t(b)]);
        const LayerCrop::Edge edge = edges(Handle(i)).front();
        const bool highlighted = m_hoveredEdge == edge || isDraggingEdge(edge);
        // The cap keeps the mark inside a short bar: at a length of 60 it is 28 wide and grows to
        // 42 instead of 46, and at 30 it is 21 in both states.
        const double width = std::min(highlighted ? 46.0 : 28.0, 0.7 * edgeBar.barLength);
        const double height = highlighted ? 6 : 4;
        // Saved and restored for each bar, or the shifts and rotations would add up and carry over
        // to the corners.
        painter.save();
        painter.translate(edgeBar.mid);
        // The painter takes degrees, while the bar's angle is in radians.
        painter.rotate(edgeBar.angle * 180 / M_PI);
        const QRectF capsule(-width / 2, -height / 2, width, height);
        // A soft shadow all round.
        painter.setPen(QPen(QColor(0, 0, 0, qRound(0.5 * 255 * 0.5)), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(capsule, height / 2, height / 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, highlighted ? 255 : qRound(0.85 * 255)));
        painter.drawRoundedRect(capsule, height / 2, height / 2);
        painter.restore();
    }
    painter.setPen(QPen(QMTheme::Palette::accent(), 1));
    painter.setBrush(Qt::white);
    for (const QPointF& corner : current->cropQuad) {
        // Upright whatever the layer's rotation.
        painter.drawRoundedRect(
            QRectF(corner - QPointF(handleSize / 2, handleSize / 2), QSizeF(handleSize, handleSize)), 2, 2);
    }
}

bool CropOverlay::takesPointerAt(const QPointF& point) const
{
    const std::optional<Layout> current = layout();
    // The dimmed part of the layer is left out, except where a handle's target reaches into it.
    return current && (handleAt(point, current->cropQuad) || inCropArea(point));
}

std::unique_ptr<OverlayDrag> CropOverlay::pressed(QMouseEvent* event)
{
    const std::optional<Layout> current = layout();
    const std::optional<Handle> handle = current ? handleAt(event->position(), current->cropQuad) : std::nullopt;
    // A press inside the crop area but off the handles starts no drag, nor does a button other
    // than the left.
    if (event->button() != Qt::LeftButton || !handle)
        return nullptr;
    return std::make_unique<CropDrag>(m_context, m_inputs, current->layerID, edges(*handle));
}

void CropOverlay::doubleClicked(QMouseEvent* event)
{
    const std::optional<Layout> current = layout();
    if (current && handleAt(event->position(), current->cropQuad)) {
        // Qt sends a double-click in place of the second press, so it is handled as a press here;
        // otherwise grabbing a handle twice in quick succession would do nothing.
        mousePressEvent(event);
        return;
    }
    // In the crop area.
    if (event->button() == Qt::LeftButton) {
        m_context.editor().endCropping();
        event->accept();
        return;
    }
    // Double-clicks with other buttons are handed on instead of ending crop mode.
    passThrough().forward(event);
}

void CropOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_context.editor().endCropping();
        event->accept();
        return;
    }
    // The base class ignores the keys it does not use, which lets them travel on to the parent
    // widget.
    QWidget::keyPressEvent(event);
}

// Besides answering with cursor and tip, this keeps the hovered edge up to date, so it has a
// visible effect on the bars.
std::optional<CropOverlay::Pointer> CropOverlay::pointerAt(const QPointF& point)
{
    const std::optional<Layout> current = layout();
    const std::optional<Handle> handle = current ? handleAt(point, current->cropQuad) : std::nullopt;
    std::optional<LayerCrop::Edge> edge;
    // A corner sets no hovered edge, so moving from a bar onto a corner removes the highlight.
    if (handle && !isCorner(*handle))
        edge = edges(*handle).front();
    // Repaints only when the edge changes, not at every pointer move.
    if (edge != m_hoveredEdge) {
        m_hoveredEdge = edge;
        update();
    }
    if (handle)
        return Pointer{cursor(*handle), isCorner(*handle) ? cornerTip() : cropTip()};
    if (inCropArea(point))
        return Pointer{Qt::ArrowCursor, cropTip()};
    return std::nullopt;
}

void CropOverlay::leaveEvent(QEvent* event)
{
    // Without this the bar last hovered would stay highlighted after the pointer has left.
    if (m_hoveredEdge) {
        m_hoveredEdge.reset();
        update();
    }
    QWidget::leaveEvent(event);
}

// The click focus policy alone would leave the keyboard elsewhere until the overlay is clicked, so
// focus is requested at each show.
void CropOverlay::showEvent(QShowEvent* event)
{
    // Esc ends crop mode from the moment it begins.
    setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}
