#pragma once

// A drag of one crop edge bar, or of a corner handle that moves the two
// edges meeting there. The drag acts along the layer's own axes whatever its
// placement: the translation is taken into layer pixels through the inverse
// of the placement, added to the edge insets the layer had when the drag
// began, rounded to whole pixels and kept between 0 and the limit that
// leaves one pixel column and row visible. One "Crop Layer" step.

#include "model/layer/LayerCrop.h"
#include "stage/gestures/OverlayDrag.h"

#include <QSizeF>
#include <QTransform>
#include <QUuid>

#include <utility>
#include <vector>

class CropDrag : public OverlayDrag {
public:
    // `edges`: one edge, or a corner's left-or-right edge then its
    // top-or-bottom edge.
    CropDrag(WorkspaceContext& context, const OverlayInputs& inputs, const QUuid& layerID,
             std::vector<LayerCrop::Edge> edges);

    QString undoName() const override;
    QString noteWord() const override { return QStringLiteral("crop"); }

    const std::vector<LayerCrop::Edge>& edges() const { return m_edges; }
    bool moves(LayerCrop::Edge edge) const;

    // The values the edges take for a drag by `translation` (view points)
    // from `origin`, in the order of `edges`; none when the placement has
    // no inverse.
    static std::vector<std::pair<LayerCrop::Edge, double>>
    values(const QPointF& translation, const std::vector<LayerCrop::Edge>& edges, const LayerCrop& origin,
           const QSizeF& size, const QTransform& placement, const ViewerGeometry& geometry, const QMTime& t);
    // The largest inset an edge may take, the opposite edge read from `crop`.
    static double maxEdge(LayerCrop::Edge edge, const QSizeF& size, const LayerCrop& crop, const QMTime& t);

protected:
    void begin(Qt::KeyboardModifiers modifiers) override;
    void change(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;

private:
    QUuid m_layerID;
    std::vector<LayerCrop::Edge> m_edges;
    LayerCrop m_origin;
};
