/*
 * Edits one vertex or tangent of a mask path. begin() settles whether the handles are broken apart
 * and selects the mask and vertex; change() brings the translation into layer pixels, has
 * dragged() build a whole new path, and writes it. The path given to the constructor is the source
 * for every step, so an earlier step leaves no trace in a later one.
 */
#include "stage/gestures/MaskDrag.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "render/FrameCompositor.h"
#include "render/LayerBounds.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

#include <algorithm>

namespace {

// Tangents shorter than this count as none.
constexpr double tangentFloor = 0.5;
// Where a handle of a sharp vertex is shown and starts from.
const QMPoint defaultOut(24, 0);
const QMPoint defaultIn(-24, 0);

// The partner of a dragged tangent: opposite it, with `partner`'s length,
// or the dragged one's when `partner` has (nearly) none.
QMPoint mirrored(const QMPoint& dragged, const QMPoint& partner)
{
    // A dragged tangent of (30, 40) has length 50; with a partner of length 10 the ratio is 0.2
    // and the result (-6, -8), again 10 long. The lower bound of 0.001 prevents a division by zero
    // when the handle is dragged onto its vertex.
    const double r = partner.length() > tangentFloor ? partner.length() / std::max(dragged.length(), 0.001) : 1.0;
    return QMPoint(-dragged.x * r, -dragged.y * r);
}

} // namespace

MaskDrag::MaskDrag(WorkspaceContext& context, const OverlayInputs& inputs, const QUuid& layerID, const QUuid& maskID,
                   Kind kind, int index, MaskPath shownPath, bool pathIsAnimated)
    : OverlayDrag(context, inputs, 1), m_layerID(layerID), m_maskID(maskID), m_kind(kind), m_index(index),
      m_origin(std::move(shownPath)), m_pathIsAnimated(pathIsAnimated)
{
}

std::optional<MaskPath> MaskDrag::dragged(const MaskPath& origin, Kind kind, int index, const QPointF& delta,
                                          bool breakHandles)
{
    if (index < 0 || size_t(index) >= origin.vertices.size())
        return std::nullopt;
    MaskPath path = origin;
    // `v` reads the untouched origin while `out` changes the copy, so the partner's old length is
    // still available after the dragged tangent has been set.
    const MaskVertex& v = origin.vertices[size_t(index)];
    MaskVertex& out = path.vertices[size_t(index)];
    const QMPoint d(delta.x(), delta.y());
    switch (kind) {
    case Kind::vertex:
        out.point = v.point + d;
        break;
    case Kind::outHandle:
        // A sharp vertex starts from the default handle: a delta of (0, 10) gives (24, 10). If its
        // other tangent is also missing, the mirrored one becomes (-24, -10).
        out.outTangent = (v.outTangent.length() < tangentFloor ? defaultOut : v.outTangent) + d;
        if (!breakHandles)
            out.inTangent = mirrored(out.outTangent, v.inTangent);
        break;
    case Kind::inHandle:
        out.inTangent = (v.inTangent.length() < tangentFloor ? defaultIn : v.inTangent) + d;
        if (!breakHandles)
            out.outTangent = mirrored(out.inTangent, v.outTangent);
        break;
    }
    return path;
}

void MaskDrag::begin(Qt::KeyboardModifiers modifiers)
{
    // Alt stands for Option; held later in the drag it changes nothing.
    m_breakHandles = modifiers.testFlag(Qt::AltModifier);
    StageViewState& stage = context().editor().stageView();
    stage.setSelectedMaskID(m_maskID);
    stage.setSelectedMaskVertexIndex(m_index);
}

void MaskDrag::change(const QPointF& translation, Qt::KeyboardModifiers)
{
    ProjectDocument& document = context().document();
    const Layer* layer = inputs().composition.layer(m_layerID);
    if (!layer)
        return;
    const std::optional<QSizeF> size = LayerBounds::size(*layer, document.project());
    if (!size)
        return;
    const QTransform placement =
        FrameCompositor::placementTransform(*layer, inputs().composition, inputs().time, *size, 1);
    // The order matters: view points become composition units first, and only then layer pixels
    // through the placement. Without a result the step writes nothing.
    const std::optional<QPointF> delta = layerVector(placement, compositionDelta(translation));
    if (!delta)
        return;
    const std::optional<MaskPath> path = dragged(m_origin, m_kind, m_index, *delta, m_breakHandles);
    if (!path)
        return;
    // The animation mode is read at every step, while the path's own animated state is the one
    // passed in at construction.
    const bool animate = context().editor().isAnimationModeEnabled() || m_pathIsAnimated;
    document.setMaskPathInteractively(*path, m_maskID, m_layerID, inputs().time, animate);
}
