#pragma once

// The stage overlay that reshapes mask paths. Each selected layer that is
// visual, unlocked and active shows one mask (the selected one, else its
// first enabled mask, else its first): its outline and a disc on every
// vertex. A press on a vertex selects it and shows its two Bézier handles;
// dragging a vertex or a handle reshapes the path; a double-click switches
// a vertex between sharp and smooth. The overlay takes the pointer only on
// its discs' hit squares; anything else reaches the stage members beneath.
//
// Stacking, from the bottom: the masks in the composition's layer order;
// within a mask the vertex nodes in vertex order; within a node the in
// handle, the out handle, then the vertex disc.

#include "model/layer/LayerMask.h"
#include "stage/overlays/SelectedLayerPlaces.h"
#include "stage/gestures/MaskDrag.h"
#include "stage/overlays/StageOverlay.h"

#include <QPainterPath>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class WorkspaceContext;
struct StageView;

class MaskOverlay : public StageOverlay<QWidget> {
    Q_OBJECT

public:
    static constexpr double vertexSize = 10;
    static constexpr double handleSize = 8;
    static constexpr double hitPadding = 12;

    enum class DiscStyle { cornerVertex, smoothVertex, selectedVertex, control };

    // One shown mask.
    struct Item {
        QUuid layerID;
        LayerMask mask;
        QSizeF size;
        QTransform placement;
        // The path at the overlay's time.
        MaskPath path;
    };

    // A disc under the pointer.
    struct Target {
        size_t item = 0;
        MaskDrag::Kind kind = MaskDrag::Kind::vertex;
        int index = 0;
        bool operator==(const Target&) const = default;
    };

    explicit MaskOverlay(WorkspaceContext& context, QWidget* parent = nullptr);
    ~MaskOverlay() override;

    void setView(const StageView& view);

    std::vector<Item> editableMasks() const;
    // The topmost disc whose hit square holds `point`.
    std::optional<Target> targetAt(const QPointF& point, const std::vector<Item>& items) const;
    // The view point of a disc.
    QPointF discPoint(const Item& item, MaskDrag::Kind kind, int index) const;

    static QPainterPath viewSpacePath(const MaskPath& path, const QTransform& placement,
                                      const ViewerGeometry& geometry);
    static bool isSmooth(const MaskVertex& vertex);
    static QMPoint displayedOut(const MaskVertex& vertex);
    static QMPoint displayedIn(const MaskVertex& vertex);
    // The path with the vertex at `index` switched between sharp and
    // smooth; none for an index that is not a vertex.
    static std::optional<MaskPath> toggledSharpSmooth(const MaskPath& path, int index);

    const MaskDrag* activeDrag() const { return static_cast<const MaskDrag*>(drag()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool takesPointerAt(const QPointF& point) const override;
    std::unique_ptr<OverlayDrag> pressed(QMouseEvent* event) override;
    std::optional<Pointer> pointerAt(const QPointF& point) override;
    void doubleClicked(QMouseEvent* event) override;

private:
    bool isSelected(const Item& item) const;
    std::optional<int> selectedVertex(const Item& item) const;
    void toggleSharpSmooth(const Item& item, int index);

    // The places of the selected layers with masks that show at the time.
    const std::vector<size_t>& maskedLayers(const QSet<QUuid>& selected) const;

    // Finds the selected layers without reading the others.
    mutable SelectedLayerPlaces<QMTime> m_selectedPlaces;
    // The places maskedLayers found last, and what from.
    struct MaskedLayers {
        CowVector<Layer> layers;
        QSet<QUuid> selection;
        QMTime time;
        std::vector<size_t> places;
    };
    mutable std::optional<MaskedLayers> m_masked;
    // Whether the last paint drew any mask.
    bool m_paintedMasks = false;
};
