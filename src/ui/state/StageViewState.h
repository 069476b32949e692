#pragma once

// What one window's stage needs beyond the project: how far it is zoomed,
// which overlays are drawn over it, the mask being edited and which on-stage
// edit mode (cropping a layer, typing into a text layer) is on. A part of the
// window's editor state, whose rules for fields and signals it keeps
// (EditorState.h). Entering a mode also selects its layer and says so in the
// status bar, so the editor state holds those operations.

#include <QObject>
#include <QSizeF>
#include <QUuid>

#include <optional>

class StageViewState : public QObject {
    Q_OBJECT

public:
    explicit StageViewState(QObject* parent = nullptr);

    // View points per composition pixel; the zoom in effect while the zoom
    // is not automatic (then the fit scale is).
    static constexpr double minimumViewerZoom = 0.05;
    static constexpr double maximumViewerZoom = 8;
    // Within the viewer zoom range; not-a-number gives the minimum.
    static double clampViewerZoom(double zoom);
    double viewerZoom() const { return m_viewerZoom; }
    // Stores the clamped zoom and leaves the automatic flag alone (the
    // viewer keeps the fit scale here while fitting).
    void storeViewerZoom(double zoom);
    bool isViewerZoomAutomatic() const { return m_isViewerZoomAutomatic; }
    void setViewerZoomAutomatic(bool automatic);
    // Turns automatic zoom off and stores the clamped zoom.
    void setViewerZoom(double zoom);
    // Steps the zoom by `multiplier` from the fit scale when the zoom is
    // automatic and a positive fit scale is given, else from the stored zoom.
    void zoomViewer(double multiplier, std::optional<double> aroundFitScale = std::nullopt);
    // The scale at which the composition fills the view without spilling; 1
    // when either size is empty.
    static double fitScale(const QSizeF& viewSize, const QSizeF& compositionSize);
    // Stores the clamped fit scale of the composition in the view and turns
    // automatic zoom on.
    void fitViewer(const QSizeF& viewSize, const QSizeF& compositionSize);

    bool showsGuides() const { return m_showsGuides; }
    void setShowsGuides(bool shows);
    bool showsSafeAreas() const { return m_showsSafeAreas; }
    void setShowsSafeAreas(bool shows);
    bool showsGrid() const { return m_showsGrid; }
    void setShowsGrid(bool shows);
    bool showsTransparencyGrid() const { return m_showsTransparencyGrid; }
    void setShowsTransparencyGrid(bool shows);
    bool showsTransformHandles() const { return m_showsTransformHandles; }
    void setShowsTransformHandles(bool shows);
    bool showsMotionPaths() const { return m_showsMotionPaths; }
    void setShowsMotionPaths(bool shows);
    bool showsMasks() const { return m_showsMasks; }
    void setShowsMasks(bool shows);

    // The mask edited on the stage and its selected vertex; written directly
    // by the mask overlay, the inspector's mask section and mask insertion.
    const std::optional<QUuid>& selectedMaskID() const { return m_selectedMaskID; }
    void setSelectedMaskID(const std::optional<QUuid>& maskID);
    const std::optional<int>& selectedMaskVertexIndex() const { return m_selectedMaskVertexIndex; }
    void setSelectedMaskVertexIndex(const std::optional<int>& index);
    // Identifiers are never checked against the project: readers look them
    // up, and one that names nothing gives no handles or editor. Crop mode
    // and text mode may be on together; each ends by its own call.
    const std::optional<QUuid>& croppingLayerID() const { return m_croppingLayerID; }
    const std::optional<QUuid>& editingTextLayerID() const { return m_editingTextLayerID; }
    bool isCropping() const { return m_croppingLayerID.has_value(); }
    void endEditingText();

Q_SIGNALS:
    void viewerZoomChanged();
    void isViewerZoomAutomaticChanged();
    void showsGuidesChanged();
    void showsSafeAreasChanged();
    void showsGridChanged();
    void showsTransparencyGridChanged();
    void showsTransformHandlesChanged();
    void showsMotionPathsChanged();
    void showsMasksChanged();
    void selectedMaskIDChanged();
    void selectedMaskVertexIndexChanged();
    void croppingLayerIDChanged();
    void editingTextLayerIDChanged();

private:
    // The modes are entered, and ended by selection changes, through the
    // editor state's operations.
    friend class EditorState;
    void setCroppingLayerID(const std::optional<QUuid>& id);
    void setEditingTextLayerID(const std::optional<QUuid>& id);

    double m_viewerZoom = 1;
    bool m_isViewerZoomAutomatic = true;
    bool m_showsGuides = false;
    bool m_showsSafeAreas = false;
    bool m_showsGrid = false;
    bool m_showsTransparencyGrid = true;
    bool m_showsTransformHandles = true;
    bool m_showsMotionPaths = true;
    bool m_showsMasks = true;
    std::optional<QUuid> m_selectedMaskID;
    std::optional<int> m_selectedMaskVertexIndex;
    std::optional<QUuid> m_croppingLayerID;
    std::optional<QUuid> m_editingTextLayerID;
};
