/*
 * Turns a pointer drag into new crop insets for the edges it was given. begin() keeps the crop as
 * it stood, and every change() starts again from that crop and the total translation, so rounding
 * never builds up from step to step. values() does the arithmetic without touching the document,
 * with maxEdge() as its upper limit, and change() writes each resulting inset.
 */
#include "stage/gestures/CropDrag.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "render/FrameCompositor.h"
#include "render/LayerBounds.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

#include <algorithm>
#include <cmath>

CropDrag::CropDrag(WorkspaceContext& context, const OverlayInputs& inputs, const QUuid& layerID,
                   std::vector<LayerCrop::Edge> edges)
    : OverlayDrag(context, inputs, 1), m_layerID(layerID), m_edges(std::move(edges)), m_origin(LayerCrop::zero())
{
}

QString CropDrag::undoName() const
{
    return QStringLiteral("Crop Layer");
}

bool CropDrag::moves(LayerCrop::Edge edge) const
{
    return std::find(m_edges.begin(), m_edges.end(), edge) != m_edges.end();
}

// A layer 100 wide with a right inset of 30 lets the left inset reach 100 - 30 - 1 = 69. If the
// opposite inset already takes the whole size, the limit is 0 and not a negative number.
double CropDrag::maxEdge(LayerCrop::Edge edge, const QSizeF& size, const LayerCrop& crop, const QMTime& t)
{
    using Edge = LayerCrop::Edge;
    const auto at = [&](Edge e) { return crop[e].doubleValueAt(t, 0); };
    switch (edge) {
    case Edge::left:
        return std::max(0.0, size.width() - at(Edge::right) - 1);
    case Edge::top:
        return std::max(0.0, size.height() - at(Edge::bottom) - 1);
    case Edge::right:
        return std::max(0.0, size.width() - at(Edge::left) - 1);
    case Edge::bottom:
        return std::max(0.0, size.height() - at(Edge::top) - 1);
    }
    return 0;
}

std::vector<std::pair<LayerCrop::Edge, double>>
CropDrag::values(const QPointF& translation, const std::vector<LayerCrop::Edge>& edges, const LayerCrop& origin,
                 const QSizeF& size, const QTransform& placement, const ViewerGeometry& geometry, const QMTime& t)
{
    // View y grows downwards and composition y upwards, hence the sign change on y only.
    const QPointF delta(geometry.compositionLength(translation.x()), -geometry.compositionLength(translation.y()));
    const std::optional<QPointF> local = layerVector(placement, delta);
    if (!local)
        return {};
    std::vector<std::pair<LayerCrop::Edge, double>> result;
    // Each limit reads the opposite inset from `origin`, not from the results so far. That suits a
    // corner, whose two edges lie on different axes and do not limit each other.
    for (const LayerCrop::Edge edge : edges) {
        const double start = origin[edge].doubleValueAt(t, 0);
        double raw = start;
        // Insets grow inwards, so one movement has opposite signs on opposite edges: 7.5 layer
        // pixels to the right take a left inset of 10 to 17.5, rounded to 18, and a right inset of
        // 10 to 2.5, rounded to 3.
        switch (edge) {
        case LayerCrop::Edge::left:
            raw = start + local->x();
            break;
        case LayerCrop::Edge::top:
            raw = start - local->y();
            break;
        case LayerCrop::Edge::right:
            raw = start - local->x();
            break;
        case LayerCrop::Edge::bottom:
            raw = start + local->y();
            break;
        }
        // std::round takes halves away from zero.
        const double value = std::min(std::max(std::round(raw), 0.0), maxEdge(edge, size, origin, t));
        result.emplace_back(edge, value);
    }
    return result;
}

void CropDrag::begin(Qt::KeyboardModifiers)
{
    if (const Layer* layer = inputs().composition.layer(m_layerID))
        m_origin = layer->crop;
}

void CropDrag::change(const QPointF& translation, Qt::KeyboardModifiers)
{
    ProjectDocument& document = context().document();
    const Layer* layer = inputs().composition.layer(m_layerID);
    if (!layer)
        return;
    const std::optional<QSizeF> size = LayerBounds::size(*layer, document.project());
    if (!size)
        return;
    const QMTime& t = inputs().time;
    const QTransform placement = FrameCompositor::placementTransform(*layer, inputs().composition, t, *size, 1);
    const bool animationMode = context().editor().isAnimationModeEnabled();
    for (const auto& [edge, value] : values(translation, m_edges, m_origin, *size, placement, inputs().geometry, t)) {
        // The last argument is true in animation mode or when the edge was animated as the drag
        // began. The second part is read from the stored crop, so this drag's own writes cannot
        // change it.
        document.setPropertyValueInteractively(PropertyValue::fromDouble(value),
                                               PropertyAddress::crop(m_layerID, edge), t,
                                               animationMode || m_origin[edge].isAnimated());
    }
}
