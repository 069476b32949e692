/*
 * Shows the editable masks of the selected layers and turns pointer input on their discs into
 * selection changes, drags and sharp/smooth switches. editableMasks builds the list of shown masks
 * afresh for each paint, hit test and press, and only the layer search beneath it is cached.
 * Selection lives in the shared StageViewState, whose signals repaint the overlay. Painting and
 * targetAt both place discs through discPoint and walk them in opposite orders, so the disc drawn
 * on top is the one that is hit. Path changes go out through MaskDrag or the document's
 * setMaskPath.
 */
#include "stage/overlays/MaskOverlay.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "render/FrameCompositor.h"
#include "render/LayerBounds.h"
#include "stage/ViewerPanel.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

QString maskStageTip()
{
    return MaskOverlay::tr("Click to select node and show Bezier handles");
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

struct DiscLook {
    QColor fill;
    QColor outline;
    double width;
};

DiscLook discLook(MaskOverlay::DiscStyle style)
{
    const QColor& accent = QMTheme::Palette::accent();
    switch (style) {
    case MaskOverlay::DiscStyle::cornerVertex:
        return {Qt::white, accent, 1.25};
    case MaskOverlay::DiscStyle::smoothVertex:
        return {accent, Qt::white, 1.25};
    case MaskOverlay::DiscStyle::selectedVertex:
        return {accent, Qt::white, 2};
    case MaskOverlay::DiscStyle::control:
        return {QMTheme::Palette::panelElevated(), accent, 1.25};
    }
    // Reached only by a value outside the enumerators; the switch has no default case.
    return {accent, Qt::white, 1};
}

void paintDisc(QPainter& painter, const QPointF& centre, double size, MaskOverlay::DiscStyle style)
{
    const DiscLook look = discLook(style);
    painter.setBrush(look.fill);
    painter.setPen(QPen(look.outline, look.width));
    painter.drawEllipse(centre, size / 2, size / 2);
}

// `side` is the full edge length and the border counts as inside: a side of 22 reaches 11 to each
// side of the centre.
bool inSquare(const QPointF& point, const QPointF& centre, double side)
{
    return std::abs(point.x() - centre.x()) <= side / 2 && std::abs(point.y() - centre.y()) <= side / 2;
}

} // namespace

MaskOverlay::MaskOverlay(WorkspaceContext& context, QWidget* parent) : StageOverlay(context, parent)
{
    showStatusTip(maskStageTip(), TipOffShapes::beneath);
    StageViewState& stage = context.editor().stageView();
    // The loop works because the three signals share one member pointer type; a signal with
    // different parameters needs a connect of its own.
    for (const auto changed : {&StageViewState::selectedMaskIDChanged, &StageViewState::selectedMaskVertexIndexChanged,
                               &StageViewState::croppingLayerIDChanged})
        connect(&stage, changed, this, qOverload<>(&QWidget::update));
    connect(&context.editor().selection(), &SelectionState::selectedLayerIDsChanged, this,
            qOverload<>(&QWidget::update));
}

MaskOverlay::~MaskOverlay() = default;

void MaskOverlay::setView(const StageView& view)
{
    takeView(view);
    // The first mask shown while none is selected becomes the selected one.
    StageViewState& stage = m_context.editor().stageView();
    const std::vector<Item> items = editableMasks();
    // Only an absent selection is filled in. An ID that matches none of the shown masks is left as
    // it is.
    if (!stage.selectedMaskID() && !items.empty())
        stage.setSelectedMaskID(items.front().mask.id);
    // Nothing drawn, nothing to draw: what lies beneath is not painted again.
    if (!m_paintedMasks && items.empty())
        return;
    update();
}

std::vector<MaskOverlay::Item> MaskOverlay::editableMasks() const
{
    const EditorState& editor = m_context.editor();
    // An empty list also switches off hit testing, so during cropping or with masks hidden the
    // overlay takes no pointer.
    if (!editor.stageView().showsMasks() || editor.stageView().isCropping())
        return {};
    const QSet<QUuid>& selected = editor.selection().selectedLayerIDs();
    const std::optional<QUuid>& selectedMask = editor.stageView().selectedMaskID();
    std::vector<Item> items;
    for (const size_t index : maskedLayers(selected)) {
        const Layer& layer = m_inputs.composition.layers[index];
        const std::optional<QSizeF> size = LayerBounds::size(layer, m_context.document().project());
        if (!size)
            continue;
        // With masks A (disabled), B and C (both enabled), a selected C shows C, a selection
        // elsewhere shows B, and if all three were disabled A would show. `shown` points into the
        // layer's masks and is copied into the Item below.
        const LayerMask* shown = nullptr;
        for (const LayerMask& mask : layer.masks) {
            if (selectedMask == mask.id)
                shown = &mask;
        }
        for (const LayerMask& mask : layer.masks) {
            if (!shown && mask.isEnabled)
                shown = &mask;
        }
        // front() is valid because maskedLayers returns only layers that have masks.
        if (!shown)
            shown = &layer.masks.front();
        // The mask is kept whole beside its path sampled at the current time: drawing and hit
        // testing use the sampled path, while the mask tells whether the path is animated.
        items.push_back(Item{layer.id, *shown, *size,
                             FrameCompositor::placementTransform(layer, m_inputs.composition, m_inputs.time, *size, 1),
                             shown->pathValueAt(m_inputs.time)});
    }
    return items;
}

// The returned reference points into m_masked, and a later call with other layers, another
// selection or another time replaces what it refers to. Use it at once and don't store it.
const std::vector<size_t>& MaskOverlay::maskedLayers(const QSet<QUuid>& selected) const
{
    // The view is set and the overlay painted again and again from the same
    // layers: with thousands selected, the pass that finds those with masks
    // is made once for them.
    const CowVector<Layer>& layers = m_inputs.composition.layers;
    // Time belongs to the key because isActive depends on it: moving the playhead can change which
    // layers qualify even when layers and selection stay the same.
    if (m_masked && m_masked->layers.sharesStorage(layers) && m_masked->selection == selected
        && m_masked->time == m_inputs.time)
        return m_masked->places;
    // Whether the layer has masks is asked first: it is the rarest.
    const auto hasMasks = [&](const Layer& layer) {
        return !layer.masks.empty() && layer.isVisual() && !layer.isLocked && layer.isActive(m_inputs.time);
    };
    m_masked = MaskedLayers{layers, selected, m_inputs.time,
                            m_selectedPlaces.find(m_inputs.composition, selected, hasMasks, m_inputs.time)};
    return m_masked->places;
}

// Tangents are offsets from their vertex, so each is added to the point before mapping: a vertex
// at (100, 50) with an out tangent of (20, 0) has its control point at (120, 50) in layer space.
// Mapping the bare offset would wrongly apply the translation to it.
QPainterPath MaskOverlay::viewSpacePath(const MaskPath& path, const QTransform& placement,
                                        const ViewerGeometry& geometry)
{
    QPainterPath result;
    const auto& v = path.vertices;
    if (v.empty())
        return result;
    const auto view = [&](const QMPoint& p) { return geometry.viewPoint(placement.map(p.toPointF())); };
    result.moveTo(view(v.front().point));
    // A single vertex has no segment to draw, so the path ends after its starting point.
    if (v.size() < 2) {
        if (path.closed)
            result.closeSubpath();
        return result;
    }
    for (size_t i = 0; i + 1 < v.size(); ++i)
        result.cubicTo(view(v[i].point + v[i].outTangent), view(v[i + 1].point + v[i + 1].inTangent),
                       view(v[i + 1].point));
    // The closing edge is a curve of its own, shaped by the last vertex's out tangent and the
    // first one's in tangent. closeSubpath alone would join them with a straight line.
    if (path.closed) {
        result.cubicTo(view(v.back().point + v.back().outTangent), view(v.front().point + v.front().inTangent),
                       view(v.front().point));
        result.closeSubpath();
    }
    return result;
}

// Tangents up to 0.5 long count as none, so tiny leftovers still read as a sharp corner.
// displayedOut and displayedIn use the same limit and must stay in step with it.
bool MaskOverlay::isSmooth(const MaskVertex& vertex)
{
    return vertex.inTangent.length() > 0.5 || vertex.outTangent.length() > 0.5;
}

// A missing tangent is shown 24 layer units to the right, since a handle at its true place would
// lie under the vertex disc and could not be grabbed. An out tangent of (0.3, 0) is thus shown at
// (24, 0); the path itself is not changed.
QMPoint MaskOverlay::displayedOut(const MaskVertex& vertex)
{
    return vertex.outTangent.length() > 0.5 ? vertex.outTangent : QMPoint(24, 0);
}

QMPoint MaskOverlay::displayedIn(const MaskVertex& vertex)
{
    return vertex.inTangent.length() > 0.5 ? vertex.inTangent : QMPoint(-24, 0);
}

std::optional<MaskPath> MaskOverlay::toggledSharpSmooth(const MaskPath& path, int index)
{
    const size_t n = path.vertices.size();
    // The negative check comes before the cast, which would turn -1 into a huge index.
    if (index < 0 || size_t(index) >= n)
        return std::nullopt;
    MaskPath result = path;
    MaskVertex& vertex = result.vertices[size_t(index)];
    // One tangent over the limit is enough to count as smooth, and switching to sharp clears both.
    if (isSmooth(vertex)) {
        vertex.inTangent = QMPoint::zero;
        vertex.outTangent = QMPoint::zero;
    } else {
        // The neighbours wrap round, on an open path too.
        const QMPoint previous = path.vertices[(size_t(index) + n - 1) % n].point;
        const QMPoint next = path.vertices[(size_t(index) + 1) % n].point;
        // The tangent runs parallel to the line between the neighbours at a quarter of its length:
        // neighbours at (0, 0) and (200, 100) give an out tangent of (50, 25) and an in tangent of
        // (-50, -25). With one or two vertices both neighbours are the same point, so the tangents
        // come out zero.
        const QMPoint t = (next - previous) * 0.25;
        vertex.outTangent = t;
        vertex.inTangent = t * -1;
    }
    return result;
}

bool MaskOverlay::isSelected(const Item& item) const
{
    return m_context.editor().stageView().selectedMaskID() == item.mask.id;
}

// The stage holds a single vertex index, which belongs to the selected mask; for the other masks
// it must not count. Callers compare it with real indices, so one past the end of the path matches
// nothing.
std::optional<int> MaskOverlay::selectedVertex(const Item& item) const
{
    if (!isSelected(item))
        return std::nullopt;
    return m_context.editor().stageView().selectedMaskVertexIndex();
}

// `index` must be a vertex of the item's path; it is not checked. Handles use the displayed
// tangents, so a disc can sit away from the curve's actual control point.
QPointF MaskOverlay::discPoint(const Item& item, MaskDrag::Kind kind, int index) const
{
    const MaskVertex& v = item.path.vertices[size_t(index)];
    QMPoint p = v.point;
    if (kind == MaskDrag::Kind::outHandle)
        p = p + displayedOut(v);
    else if (kind == MaskDrag::Kind::inHandle)
        p = p + displayedIn(v);
    return m_inputs.geometry.viewPoint(item.placement.map(p.toPointF()));
}

// Walks the paint order backwards: last item first, highest vertex first, and the vertex disc
// before its out and in handles. A change to the drawing order in paintEvent has to be mirrored
// here.
std::optional<MaskOverlay::Target> MaskOverlay::targetAt(const QPointF& point, const std::vector<Item>& items) const
{
    for (size_t i = items.size(); i-- > 0;) {
        const Item& item = items[i];
        const std::optional<int> selected = selectedVertex(item);
        for (int index = int(item.path.vertices.size()); index-- > 0;) {
            const bool isSelectedVertex = selected == index;
            // The hit square follows the drawn size: 10 + 12 = 22 for a plain vertex, 12 + 12 = 24
            // for the selected one. A handle gets 8 + 12 = 20.
            const double vertexSide = (isSelectedVertex ? vertexSize + 2 : vertexSize) + hitPadding;
            if (inSquare(point, discPoint(item, MaskDrag::Kind::vertex, index), vertexSide))
                return Target{i, MaskDrag::Kind::vertex, index};
            // Handles are drawn for the selected vertex only, so those of other vertices must not
            // catch the pointer.
            if (!isSelectedVertex)
                continue;
            for (const MaskDrag::Kind handle : {MaskDrag::Kind::outHandle, MaskDrag::Kind::inHandle}) {
                if (inSquare(point, discPoint(item, handle, index), handleSize + hitPadding))
                    return Target{i, handle, index};
            }
        }
    }
    return std::nullopt;
}

void MaskOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor& accent = QMTheme::Palette::accent();
    const std::vector<Item> items = editableMasks();
    // Records what this paint shows, for setView to decide whether a later empty view still needs
    // a repaint.
    m_paintedMasks = !items.empty();
    for (const Item& item : items) {
        painter.strokePath(viewSpacePath(item.path, item.placement, m_inputs.geometry),
                           QPen(withOpacity(accent, 0.95), 1.75));
        const std::optional<int> selected = selectedVertex(item);
        for (int index = 0; index < int(item.path.vertices.size()); ++index) {
            const QPointF at = discPoint(item, MaskDrag::Kind::vertex, index);
            if (selected == index) {
                const QPointF in = discPoint(item, MaskDrag::Kind::inHandle, index);
                const QPointF out = discPoint(item, MaskDrag::Kind::outHandle, index);
                painter.setPen(QPen(withOpacity(accent, 0.65), 1));
                painter.setBrush(Qt::NoBrush);
                // The line is drawn before the discs so that they cover its ends and its middle.
                painter.drawPolyline(QPolygonF({in, at, out}));
                paintDisc(painter, in, handleSize, DiscStyle::control);
                paintDisc(painter, out, handleSize, DiscStyle::control);
                paintDisc(painter, at, vertexSize + 2, DiscStyle::selectedVertex);
            } else {
                paintDisc(
                    painter, at, vertexSize,
                    isSmooth(item.path.vertices[size_t(index)]) ? DiscStyle::smoothVertex : DiscStyle::cornerVertex);
            }
        }
    }
}

bool MaskOverlay::takesPointerAt(const QPointF& point) const
{
    return targetAt(point, editableMasks()).has_value();
}

std::unique_ptr<OverlayDrag> MaskOverlay::pressed(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return nullptr;
    const std::vector<Item> items = editableMasks();
    const std::optional<Target> target = targetAt(event->position(), items);
    if (!target)
        return nullptr;
    const Item& item = items[target->item];
    // A press on a handle leaves the selection alone: handles can be hit only on the vertex that
    // is already selected.
    if (target->kind == MaskDrag::Kind::vertex) {
        // The single click's selection, run on the first press.
        StageViewState& stage = m_context.editor().stageView();
        stage.setSelectedMaskID(item.mask.id);
        stage.setSelectedMaskVertexIndex(target->index);
    }
    // The drag starts from the path as sampled at the overlay's time and is told whether the
    // mask's path is animated.
    return std::make_unique<MaskDrag>(m_context, m_inputs, item.layerID, item.mask.id, target->kind, target->index,
                                      item.path, item.mask.path.isAnimated());
}

// Qt delivers a double-click in place of the second press. Unless it is a left double-click on a
// vertex, it is passed on as an ordinary press, so a quick second press on a handle can still
// start a drag.
void MaskOverlay::doubleClicked(QMouseEvent* event)
{
    const std::vector<Item> items = editableMasks();
    const std::optional<Target> target = targetAt(event->position(), items);
    if (target && event->button() == Qt::LeftButton && target->kind == MaskDrag::Kind::vertex) {
        // Any running drag is ended before the switch, so that it does not go on reshaping the
        // path from its older starting state.
        cancelDrag();
        toggleSharpSmooth(items[target->item], target->index);
        event->accept();
        return;
    }
    mousePressEvent(event);
}

void MaskOverlay::toggleSharpSmooth(const Item& item, int index)
{
    const std::optional<MaskPath> path = toggledSharpSmooth(item.path, index);
    if (!path)
        return;
    StageViewState& stage = m_context.editor().stageView();
    stage.setSelectedMaskID(item.mask.id);
    stage.setSelectedMaskVertexIndex(index);
    // Once a path is animated, the edit stays an animated one even with animation mode off.
    // item.path was sampled at the same m_inputs.time that the change is written for.
    const bool animate = m_context.editor().isAnimationModeEnabled() || item.mask.path.isAnimated();
    m_context.document().setMaskPath(*path, item.mask.id, item.layerID, m_inputs.time, animate,
                                     m_context.undoManager());
}

std::optional<MaskOverlay::Pointer> MaskOverlay::pointerAt(const QPointF& point)
{
    const std::vector<Item> items = editableMasks();
    const std::optional<Target> target = targetAt(point, items);
    if (!target)
        return std::nullopt;
    if (target->kind != MaskDrag::Kind::vertex)
        return Pointer{Qt::PointingHandCursor, tr("Drag Bezier handle · Alt to break symmetry")};
    // The hint depends on the state before a press: the selected vertex already shows its handles,
    // so only there does the text mention dragging them.
    if (selectedVertex(items[target->item]) == target->index)
        return Pointer{Qt::PointingHandCursor,
                       tr("Drag node · double-click for smooth/sharp · drag handles to curve")};
    return Pointer{Qt::PointingHandCursor,
                   tr("Drag to move this point · double-click to switch between sharp and smooth")};
}
