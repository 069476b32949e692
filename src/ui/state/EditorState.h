#pragma once

// The state of one document window that is not part of the document: what
// is selected, how the timeline, graph editor and stage are shown, which
// on-stage edit mode is on, which panels and tabs are open and which message
// is on show. Every window starts from the defaults below; nothing of it is
// ever saved.
//
// Each field has its own change signal, sent after every assignment or
// in-place change, even of an equal value, and followed by `changed()`, so
// views can re-read the one field they show or redraw on any change. The
// order in which an operation assigns its fields is the order of its signals.

#include "model/animation/EnumTraits.h"

#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

struct Composition;
class PropertyAddress;

class EditorState : public QObject {
    Q_OBJECT

public:
    // The tabs of the library column, in the order of its tab bar.
    enum class LeftLibraryTab { media, project, browser, behaviors };
    // The tabs of the inspector, in the order of its tab picker.
    enum class InspectorTab { layer, effects, composition };
    // The record sheet the window is asked to present.
    enum class CapturePresentation { camera, screen };

    // A library tab's label, the symbol of its icon and its hover text.
    static QString title(LeftLibraryTab tab);
    static QString systemImage(LeftLibraryTab tab);
    static QString help(LeftLibraryTab tab);
    // The symbol of an inspector tab's button.
    static QString symbolName(InspectorTab tab);

    explicit EditorState(QObject* parent = nullptr);
    ~EditorState() override;

    // ---- Selection (EditorStateSelection.cpp). ----
    // At most one of the three subjects (layers, one media asset, one disk
    // file) is non-empty. The layer selection and the primary layer, the
    // anchor of range selection, change only through the operations below:
    // the primary layer is none exactly when no layer is selected, and is
    // otherwise one of the selected layers.
    const QSet<QUuid>& selectedLayerIDs() const { return m_selectedLayerIDs; }
    const QSet<QUuid>& selectedAssetIDs() const { return m_selectedAssetIDs; }
    const std::optional<QUrl>& selectedFileURL() const { return m_selectedFileURL; }
    // Keyframe identifiers; the keyframe views write this set directly.
    const QSet<QUuid>& selectedKeyframes() const { return m_selectedKeyframes; }
    void setSelectedKeyframes(QSet<QUuid> ids);
    const std::optional<QUuid>& primaryLayerID() const { return m_primaryLayerID; }

    // Whether any layer is selected (assets, files and keyframes do not count).
    bool hasSelection() const { return !m_selectedLayerIDs.isEmpty(); }
    // Selects the one layer, or with `extending` toggles it in the selection.
    void selectLayer(const QUuid& layerID, bool extending = false);
    // Makes the listed layers the selection; the first becomes primary.
    void selectLayers(const std::vector<QUuid>& layerIDs);
    // The selection step of a click on a layer: Shift takes the range in
    // `order` (the composition's layers in its order) from the primary layer,
    // Ctrl toggles, anything else selects the layer alone.
    void click(const QUuid& layerID, const std::vector<QUuid>& order, Qt::KeyboardModifiers modifiers);
    // Selects the run of `order` from the primary layer to `target`.
    void selectRange(const QUuid& target, const std::vector<QUuid>& order);
    // Empties the layer selection and ends what depends on it (text editing,
    // the keyframe selection).
    void clearLayerSelection();
    void selectAsset(const QUuid& assetID);
    void selectFile(const QUrl& fileURL);
    void clearAssetSelection();
    // Drops selected layers `composition` no longer has; none clears the
    // layer selection. An unchanged selection sends no signal.
    void pruneSelection(const Composition* composition);

    // ---- Timeline and graph editor (EditorStateTimeline.cpp). ----
    // Points per second, always within the timeline's zoom limits.
    double pixelsPerSecond() const { return m_pixelsPerSecond; }
    void setPixelsPerSecond(double pointsPerSecond);
    bool isSnappingEnabled() const { return m_isSnappingEnabled; }
    void setSnappingEnabled(bool enabled);
    double timelineRowHeight() const { return m_timelineRowHeight; }
    void setTimelineRowHeight(double points);
    const QSet<QUuid>& expandedPropertyRows() const { return m_expandedPropertyRows; }
    bool isGraphEditorVisible() const { return m_isGraphEditorVisible; }
    void setGraphEditorVisible(bool visible);
    // Curve keys: the property address key, "#", and the component's raw value.
    const QSet<QString>& hiddenGraphCurves() const { return m_hiddenGraphCurves; }
    void setHiddenGraphCurves(QSet<QString> keys);

    // Multiplies the timeline zoom, within its limits.
    void zoomTimeline(double factor);
    bool isShowingTallRows() const;
    bool isPropertyRowsExpanded(const QUuid& layerID) const;
    void togglePropertyRows(const QUuid& layerID);
    void expandPropertyRows(const QUuid& layerID);
    bool isGraphCurveVisible(const QString& key) const;
    void toggleGraphCurve(const QString& key);
    void setGraphCurve(const QString& key, bool visible);
    void showAllGraphCurves();
    // Shows every curve, clears the keyframe selection and selects the
    // property's layer alone unless it is selected already. It does not open
    // the graph editor itself.
    void showGraphCurves(const PropertyAddress& address);

    // ---- Stage view and on-stage edit modes (EditorStateStage.cpp). ----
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
    // up, and one that names nothing gives no handles or editor.
    const std::optional<QUuid>& croppingLayerID() const { return m_croppingLayerID; }
    const std::optional<QUuid>& editingTextLayerID() const { return m_editingTextLayerID; }
    bool isCropping() const { return m_croppingLayerID.has_value(); }

    // Crop mode and text mode may be on together; each ends by its own call.
    void beginCropping(const QUuid& layerID);
    // Nothing when no crop is in progress; else "Crop applied.".
    void endCropping();
    // Ends a crop silently; keeps the selected mask but not its vertex.
    void beginEditingText(const QUuid& layerID);
    void endEditingText();

    // ---- Panels, tabs, record sheets, messages (EditorState.cpp). ----
    bool isAnimationModeEnabled() const { return m_isAnimationModeEnabled; }
    void setAnimationModeEnabled(bool enabled);
    // The whole library column, whichever tab it shows.
    bool isMediaBrowserVisible() const { return m_isMediaBrowserVisible; }
    void setMediaBrowserVisible(bool visible);
    bool isInspectorVisible() const { return m_isInspectorVisible; }
    void setInspectorVisible(bool visible);
    LeftLibraryTab leftLibraryTab() const { return m_leftLibraryTab; }
    void setLeftLibraryTab(LeftLibraryTab tab);
    InspectorTab inspectorTab() const { return m_inspectorTab; }
    void setInspectorTab(InspectorTab tab);
    const std::optional<CapturePresentation>& capturePresentation() const { return m_capturePresentation; }
    void setCapturePresentation(const std::optional<CapturePresentation>& sheet);
    const std::optional<QString>& statusMessage() const { return m_statusMessage; }
    void setStatusMessage(const std::optional<QString>& message);
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString>& message);

    static constexpr double defaultStatusSeconds = 4;
    // Shows `message` in the status bar and clears it after `seconds`,
    // unless a later message has replaced it by then.
    void showStatus(const QString& message, double clearingAfter = defaultStatusSeconds);
    // Shows `message` in the window's alert; the status message is untouched.
    void showError(const QString& message);

Q_SIGNALS:
    // After any change of any field below.
    void changed();

    void selectedLayerIDsChanged();
    void selectedAssetIDsChanged();
    void selectedFileURLChanged();
    void selectedKeyframesChanged();
    void primaryLayerIDChanged();
    void pixelsPerSecondChanged();
    void isSnappingEnabledChanged();
    void timelineRowHeightChanged();
    void expandedPropertyRowsChanged();
    void isGraphEditorVisibleChanged();
    void hiddenGraphCurvesChanged();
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
    void isAnimationModeEnabledChanged();
    void isMediaBrowserVisibleChanged();
    void isInspectorVisibleChanged();
    void leftLibraryTabChanged();
    void inspectorTabChanged();
    void capturePresentationChanged();
    void statusMessageChanged();
    void errorMessageChanged();

private:
    // Stores without comparing and announces the change.
    template <class T, class U>
    void assign(T& field, U&& value, void (EditorState::*signal)())
    {
        field = std::forward<U>(value);
        Q_EMIT(this->*signal)();
        Q_EMIT changed();
    }
    void setSelectedLayerIDs(QSet<QUuid> ids);
    void setSelectedAssetIDs(QSet<QUuid> ids);
    void setSelectedFileURL(const std::optional<QUrl>& url);
    void setPrimaryLayerID(const std::optional<QUuid>& id);
    void setExpandedPropertyRows(QSet<QUuid> ids);
    void setCroppingLayerID(const std::optional<QUuid>& id);
    void setEditingTextLayerID(const std::optional<QUuid>& id);

    QSet<QUuid> m_selectedLayerIDs;
    QSet<QUuid> m_selectedAssetIDs;
    std::optional<QUrl> m_selectedFileURL;
    QSet<QUuid> m_selectedKeyframes;
    std::optional<QUuid> m_primaryLayerID;

    double m_pixelsPerSecond = 90;
    bool m_isSnappingEnabled = true;
    double m_timelineRowHeight = 34;
    QSet<QUuid> m_expandedPropertyRows;
    bool m_isGraphEditorVisible = false;
    QSet<QString> m_hiddenGraphCurves;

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

    bool m_isAnimationModeEnabled = false;
    bool m_isMediaBrowserVisible = true;
    bool m_isInspectorVisible = true;
    LeftLibraryTab m_leftLibraryTab = LeftLibraryTab::media;
    InspectorTab m_inspectorTab = InspectorTab::layer;
    std::optional<CapturePresentation> m_capturePresentation;
    std::optional<QString> m_statusMessage;
    std::optional<QString> m_errorMessage;
    // The pending clear of the status message; a child, so it ends with the
    // editor state and a closed window's clear never runs.
    QTimer m_messageTask;
};

template <>
struct EnumTraits<EditorState::LeftLibraryTab> {
    static constexpr EnumCase<EditorState::LeftLibraryTab> cases[] = {
        {EditorState::LeftLibraryTab::media, "media", "Media"},
        {EditorState::LeftLibraryTab::project, "project", "Project"},
        {EditorState::LeftLibraryTab::browser, "browser", "Files"},
        {EditorState::LeftLibraryTab::behaviors, "behaviors", "Behaviors"},
    };
};

template <>
struct EnumTraits<EditorState::InspectorTab> {
    static constexpr EnumCase<EditorState::InspectorTab> cases[] = {
        {EditorState::InspectorTab::layer, "Layer", "Layer"},
        {EditorState::InspectorTab::effects, "Effects", "Effects"},
        {EditorState::InspectorTab::composition, "Composition", "Composition"},
    };
};

template <>
struct EnumTraits<EditorState::CapturePresentation> {
    static constexpr EnumCase<EditorState::CapturePresentation> cases[] = {
        {EditorState::CapturePresentation::camera, "camera", "Camera"},
        {EditorState::CapturePresentation::screen, "screen", "Screen"},
    };
};
