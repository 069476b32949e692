#pragma once

// The stage overlay of crop mode: the cropped layer's crop rectangle placed
// as the layer is drawn (its transform, flips and parents included), the
// cut-away part of the layer darkened, four edge bars and four corner
// handles that drag the crop edges, and a crop area whose double-click, like
// Esc, ends crop mode. The overlay takes the pointer only on the handles and
// the crop area; anything else reaches the stage members beneath.
//
// Handles stack, from the bottom: the bottom, right, top and left bars, then
// the corners 0 to 3 (layer space (0, 0), (w, 0), (w, h), (0, h)); a later
// one takes the pointer where their hit areas overlap.

#include "model/layer/LayerCrop.h"
#include "stage/gestures/CropDrag.h"
#include "stage/overlays/StageOverlay.h"

#include <QPainterPath>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class WorkspaceContext;
struct StageView;

class CropOverlay : public StageOverlay<QWidget> {
    Q_OBJECT

public:
    static constexpr double handleSize = 10;
    static constexpr double edgeThickness = 24;
    static constexpr double cornerReserve = 18;

    enum class Handle { bottomBar, rightBar, topBar, leftBar, corner0, corner1, corner2, corner3 };

    // The cropped layer as drawn now, in view space.
    struct Layout {
        QUuid layerID;
        QSizeF size;
        QTransform placement;
        std::array<QPointF, 4> layerQuad;
        std::array<QPointF, 4> cropQuad;
    };

    // An edge bar between two crop corners: its centre, its direction and
    // the length of its hit area along the edge.
    struct Bar {
        QPointF mid;
        double angle = 0;
        double barLength = 0;
    };

    explicit CropOverlay(WorkspaceContext& context, QWidget* parent = nullptr);
    ~CropOverlay() override;

    void setView(const StageView& view);

    // None while no layer of the composition is cropped or it has no size.
    std::optional<Layout> layout() const;

    static std::array<QPointF, 4> cropCorners(const QRectF& rect, const QTransform& placement,
                                              const ViewerGeometry& geometry);
    // The ring between the layer quad and the crop quad.
    static QPainterPath dimmedOutside(const std::array<QPointF, 4>& full, const std::array<QPointF, 4>& crop);
    static Bar bar(const QPointF& a, const QPointF& b);
    // The topmost handle whose hit area holds `point`.
    static std::optional<Handle> handleAt(const QPointF& point, const std::array<QPointF, 4>& cropQuad);
    // The edges a handle drives: its left-or-right edge first.
    static std::vector<LayerCrop::Edge> edges(Handle handle);
    // Resize pointers by the layer's own edge names, not by where they are
    // drawn.
    static Qt::CursorShape cursor(Handle handle);

    std::optional<LayerCrop::Edge> hoveredEdge() const { return m_hoveredEdge; }
    const CropDrag* activeDrag() const { return static_cast<const CropDrag*>(drag()); }
    // Whether the running drag moves `edge`.
    bool isDraggingEdge(LayerCrop::Edge edge) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool takesPointerAt(const QPointF& point) const override;
    std::unique_ptr<OverlayDrag> pressed(QMouseEvent* event) override;
    // Follows the hovered edge bar too.
    std::optional<Pointer> pointerAt(const QPointF& point) override;
    void doubleClicked(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool inCropArea(const QPointF& point) const;

    std::optional<LayerCrop::Edge> m_hoveredEdge;
};
