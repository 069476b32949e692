#include "ui/state/EditorState.h"

#include "ui/state/TimelineMetrics.h"

#include <algorithm>
#include <climits>
#include <cmath>

EditorState::EditorState(QObject* parent) : QObject(parent)
{
    m_messageTask.setSingleShot(true);
    connect(&m_messageTask, &QTimer::timeout, this, [this] { setStatusMessage(std::nullopt); });
}

EditorState::~EditorState() = default;

namespace {

struct LibraryTabLook {
    EditorState::LeftLibraryTab tab;
    const char* title;
    const char* systemImage;
    const char* help;
};

// The library tabs' label, symbol and hover text, in the tab bar's order.
const LibraryTabLook& libraryTabLook(EditorState::LeftLibraryTab tab)
{
    static const LibraryTabLook looks[] = {
        {EditorState::LeftLibraryTab::media, QT_TRANSLATE_NOOP("EditorState", "Media"), "photo.on.rectangle",
         QT_TRANSLATE_NOOP("EditorState", "Imported project media")},
        {EditorState::LeftLibraryTab::project, QT_TRANSLATE_NOOP("EditorState", "Project"), "list.bullet.indent",
         QT_TRANSLATE_NOOP("EditorState", "Tree of compositions, layers and media in this project")},
        {EditorState::LeftLibraryTab::browser, QT_TRANSLATE_NOOP("EditorState", "Files"), "folder",
         QT_TRANSLATE_NOOP("EditorState", "Browse a folder on disk and import files")},
        {EditorState::LeftLibraryTab::behaviors, QT_TRANSLATE_NOOP("EditorState", "Behaviors"),
         "point.topleft.down.to.point.bottomright.curvepath",
         QT_TRANSLATE_NOOP("EditorState", "Motion-graphics behaviour presets")},
    };
    for (const LibraryTabLook& look : looks) {
        if (look.tab == tab)
            return look;
    }
    return looks[0];
}

} // namespace

QString EditorState::title(LeftLibraryTab tab)
{
    return tr(libraryTabLook(tab).title);
}

QString EditorState::systemImage(LeftLibraryTab tab)
{
    return QString::fromLatin1(libraryTabLook(tab).systemImage);
}

QString EditorState::help(LeftLibraryTab tab)
{
    return tr(libraryTabLook(tab).help);
}

QString EditorState::symbolName(InspectorTab tab)
{
    switch (tab) {
    case InspectorTab::layer:
        return QStringLiteral("slider.horizontal.3");
    case InspectorTab::effects:
        return QStringLiteral("camera.filters");
    case InspectorTab::composition:
        return QStringLiteral("rectangle.on.rectangle");
    }
    return {};
}

void EditorState::setSelectedLayerIDs(QSet<QUuid> ids)
{
    assign(m_selectedLayerIDs, std::move(ids), &EditorState::selectedLayerIDsChanged);
}

void EditorState::setSelectedAssetIDs(QSet<QUuid> ids)
{
    assign(m_selectedAssetIDs, std::move(ids), &EditorState::selectedAssetIDsChanged);
}

void EditorState::setSelectedFileURL(const std::optional<QUrl>& url)
{
    assign(m_selectedFileURL, url, &EditorState::selectedFileURLChanged);
}

void EditorState::setSelectedKeyframes(QSet<QUuid> ids)
{
    assign(m_selectedKeyframes, std::move(ids), &EditorState::selectedKeyframesChanged);
}

void EditorState::setPrimaryLayerID(const std::optional<QUuid>& id)
{
    assign(m_primaryLayerID, id, &EditorState::primaryLayerIDChanged);
}

void EditorState::setPixelsPerSecond(double pointsPerSecond)
{
    assign(m_pixelsPerSecond, TimelineMetrics::clampZoom(pointsPerSecond), &EditorState::pixelsPerSecondChanged);
}

void EditorState::setSnappingEnabled(bool enabled)
{
    assign(m_isSnappingEnabled, enabled, &EditorState::isSnappingEnabledChanged);
}

void EditorState::setTimelineRowHeight(double points)
{
    assign(m_timelineRowHeight, points, &EditorState::timelineRowHeightChanged);
}

void EditorState::setExpandedPropertyRows(QSet<QUuid> ids)
{
    assign(m_expandedPropertyRows, std::move(ids), &EditorState::expandedPropertyRowsChanged);
}

void EditorState::setGraphEditorVisible(bool visible)
{
    assign(m_isGraphEditorVisible, visible, &EditorState::isGraphEditorVisibleChanged);
}

void EditorState::setHiddenGraphCurves(QSet<QString> keys)
{
    assign(m_hiddenGraphCurves, std::move(keys), &EditorState::hiddenGraphCurvesChanged);
}

void EditorState::storeViewerZoom(double zoom)
{
    assign(m_viewerZoom, clampViewerZoom(zoom), &EditorState::viewerZoomChanged);
}

void EditorState::setViewerZoomAutomatic(bool automatic)
{
    assign(m_isViewerZoomAutomatic, automatic, &EditorState::isViewerZoomAutomaticChanged);
}

void EditorState::setShowsGuides(bool shows)
{
    assign(m_showsGuides, shows, &EditorState::showsGuidesChanged);
}

void EditorState::setShowsSafeAreas(bool shows)
{
    assign(m_showsSafeAreas, shows, &EditorState::showsSafeAreasChanged);
}

void EditorState::setShowsGrid(bool shows)
{
    assign(m_showsGrid, shows, &EditorState::showsGridChanged);
}

void EditorState::setShowsTransparencyGrid(bool shows)
{
    assign(m_showsTransparencyGrid, shows, &EditorState::showsTransparencyGridChanged);
}

void EditorState::setShowsTransformHandles(bool shows)
{
    assign(m_showsTransformHandles, shows, &EditorState::showsTransformHandlesChanged);
}

void EditorState::setShowsMotionPaths(bool shows)
{
    assign(m_showsMotionPaths, shows, &EditorState::showsMotionPathsChanged);
}

void EditorState::setShowsMasks(bool shows)
{
    assign(m_showsMasks, shows, &EditorState::showsMasksChanged);
}

void EditorState::setSelectedMaskID(const std::optional<QUuid>& maskID)
{
    assign(m_selectedMaskID, maskID, &EditorState::selectedMaskIDChanged);
}

void EditorState::setSelectedMaskVertexIndex(const std::optional<int>& index)
{
    assign(m_selectedMaskVertexIndex, index, &EditorState::selectedMaskVertexIndexChanged);
}

void EditorState::setCroppingLayerID(const std::optional<QUuid>& id)
{
    assign(m_croppingLayerID, id, &EditorState::croppingLayerIDChanged);
}

void EditorState::setEditingTextLayerID(const std::optional<QUuid>& id)
{
    assign(m_editingTextLayerID, id, &EditorState::editingTextLayerIDChanged);
}

void EditorState::setAnimationModeEnabled(bool enabled)
{
    assign(m_isAnimationModeEnabled, enabled, &EditorState::isAnimationModeEnabledChanged);
}

void EditorState::setMediaBrowserVisible(bool visible)
{
    assign(m_isMediaBrowserVisible, visible, &EditorState::isMediaBrowserVisibleChanged);
}

void EditorState::setInspectorVisible(bool visible)
{
    assign(m_isInspectorVisible, visible, &EditorState::isInspectorVisibleChanged);
}

void EditorState::setLeftLibraryTab(LeftLibraryTab tab)
{
    assign(m_leftLibraryTab, tab, &EditorState::leftLibraryTabChanged);
}

void EditorState::setInspectorTab(InspectorTab tab)
{
    assign(m_inspectorTab, tab, &EditorState::inspectorTabChanged);
}

void EditorState::setCapturePresentation(const std::optional<CapturePresentation>& sheet)
{
    assign(m_capturePresentation, sheet, &EditorState::capturePresentationChanged);
}

void EditorState::setStatusMessage(const std::optional<QString>& message)
{
    assign(m_statusMessage, message, &EditorState::statusMessageChanged);
}

void EditorState::setErrorMessage(const std::optional<QString>& message)
{
    assign(m_errorMessage, message, &EditorState::errorMessageChanged);
}

void EditorState::showStatus(const QString& message, double clearingAfter)
{
    setStatusMessage(message);
    // Restarting the one timer cancels the clear of the message replaced, so
    // a clear never takes away a newer message.
    m_messageTask.stop();
    const double milliseconds = clearingAfter * 1000;
    const int interval = std::isnan(milliseconds) ? 0 : int(std::clamp(milliseconds, 0.0, double(INT_MAX)));
    m_messageTask.start(interval);
}

void EditorState::showError(const QString& message)
{
    setErrorMessage(message);
}
