#include "ui/state/EditorState.h"

#include <algorithm>

double EditorState::clampViewerZoom(double zoom)
{
    // The lower bound first, so that not-a-number lands on it.
    if (!(zoom >= minimumViewerZoom))
        return minimumViewerZoom;
    return std::min(zoom, maximumViewerZoom);
}

void EditorState::setViewerZoom(double zoom)
{
    setViewerZoomAutomatic(false);
    storeViewerZoom(zoom);
}

void EditorState::zoomViewer(double multiplier, std::optional<double> aroundFitScale)
{
    // While fitting, the stored zoom may be stale: a caller that knows the
    // fit scale on show steps from what the user sees.
    const bool fromFit = m_isViewerZoomAutomatic && aroundFitScale && *aroundFitScale > 0;
    const double base = fromFit ? *aroundFitScale : m_viewerZoom;
    setViewerZoomAutomatic(false);
    storeViewerZoom(base * multiplier);
}

double EditorState::fitScale(const QSizeF& viewSize, const QSizeF& compositionSize)
{
    const bool allPositive =
        viewSize.width() > 0 && viewSize.height() > 0 && compositionSize.width() > 0 && compositionSize.height() > 0;
    if (!allPositive)
        return 1;
    return std::min(viewSize.width() / compositionSize.width(), viewSize.height() / compositionSize.height());
}

void EditorState::fitViewer(const QSizeF& viewSize, const QSizeF& compositionSize)
{
    storeViewerZoom(fitScale(viewSize, compositionSize));
    setViewerZoomAutomatic(true);
}

void EditorState::beginCropping(const QUuid& layerID)
{
    setCroppingLayerID(layerID);
    setSelectedMaskID(std::nullopt);
    setSelectedMaskVertexIndex(std::nullopt);
    selectLayer(layerID, false);
    showStatus(tr("Crop mode \u2014 drag the edges, Esc or double-click to finish."));
}

void EditorState::endCropping()
{
    if (!m_croppingLayerID)
        return;
    setCroppingLayerID(std::nullopt);
    showStatus(tr("Crop applied."));
}

void EditorState::beginEditingText(const QUuid& layerID)
{
    setCroppingLayerID(std::nullopt);
    setSelectedMaskVertexIndex(std::nullopt);
    selectLayer(layerID, false);
    setEditingTextLayerID(layerID);
    showStatus(tr("Type on the stage \u2014 Esc or click away to finish."));
}

void EditorState::endEditingText()
{
    if (m_editingTextLayerID)
        setEditingTextLayerID(std::nullopt);
}
