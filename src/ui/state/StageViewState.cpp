/*
 * Holds the stage's zoom, overlay switches, mask selection and edit modes, and does the zoom
 * arithmetic. Every zoom value passes through storeViewerZoom, which clamps it, while a separate
 * flag says whether the view is fitting automatically. Manual zooming turns that flag off before
 * storing, and fitting stores first and then turns it on. The remaining setters assign one field
 * each and leave related fields to their callers.
 */
#include "ui/state/StageViewState.h"

#include "ui/state/StateField.h"

#include <algorithm>

StageViewState::StageViewState(QObject* parent) : QObject(parent)
{
}

double StageViewState::clampViewerZoom(double zoom)
{
    // The lower bound first, so that not-a-number lands on it.
    if (!(zoom >= minimumViewerZoom))
        return minimumViewerZoom;
    // Only the upper bound is left to apply; infinity gives the maximum.
    return std::min(zoom, maximumViewerZoom);
}

void StageViewState::storeViewerZoom(double zoom)
{
    assignField(*this, m_viewerZoom, clampViewerZoom(zoom), &StageViewState::viewerZoomChanged);
}

void StageViewState::setViewerZoomAutomatic(bool automatic)
{
    assignField(*this, m_isViewerZoomAutomatic, automatic, &StageViewState::isViewerZoomAutomaticChanged);
}

void StageViewState::setViewerZoom(double zoom)
{
    // The flag goes first, so listeners to the zoom signal already see manual zoom.
    setViewerZoomAutomatic(false);
    storeViewerZoom(zoom);
}

void StageViewState::zoomViewer(double multiplier, std::optional<double> aroundFitScale)
{
    // While fitting, the stored zoom may be stale: a caller that knows the
    // fit scale on show steps from what the user sees.
    const bool fromFit = m_isViewerZoomAutomatic && aroundFitScale && *aroundFitScale > 0;
    // With a fit scale of 0.5 on show and a stored zoom of 1, a multiplier of 2 gives 1. With
    // automatic zoom off, the same step starts from the stored 1 and gives 2.
    const double base = fromFit ? *aroundFitScale : m_viewerZoom;
    setViewerZoomAutomatic(false);
    // The product is clamped: 6 times 2 is stored as 8, and the next step starts from 8.
    storeViewerZoom(base * multiplier);
}

double StageViewState::fitScale(const QSizeF& viewSize, const QSizeF& compositionSize)
{
    // Guards the divisions below against zero; a not-a-number size fails these comparisons too.
    const bool allPositive =
        viewSize.width() > 0 && viewSize.height() > 0 && compositionSize.width() > 0 && compositionSize.height() > 0;
    if (!allPositive)
        return 1;
    // The tighter side decides. An 800 by 600 view and a 1600 by 900 composition give 0.5 and
    // about 0.67; 0.5 is taken, and the composition covers 800 by 450. The result is not clamped
    // here.
    return std::min(viewSize.width() / compositionSize.width(), viewSize.height() / compositionSize.height());
}

void StageViewState::fitViewer(const QSizeF& viewSize, const QSizeF& compositionSize)
{
    // Storing first means that listeners to the automatic flag already read the new fit scale.
    storeViewerZoom(fitScale(viewSize, compositionSize));
    setViewerZoomAutomatic(true);
}

void StageViewState::setShowsGuides(bool shows)
{
    assignField(*this, m_showsGuides, shows, &StageViewState::showsGuidesChanged);
}

void StageViewState::setShowsSafeAreas(bool shows)
{
    assignField(*this, m_showsSafeAreas, shows, &StageViewState::showsSafeAreasChanged);
}

void StageViewState::setShowsGrid(bool shows)
{
    assignField(*this, m_showsGrid, shows, &StageViewState::showsGridChanged);
}

void StageViewState::setShowsTransparencyGrid(bool shows)
{
    assignField(*this, m_showsTransparencyGrid, shows, &StageViewState::showsTransparencyGridChanged);
}

void StageViewState::setShowsTransformHandles(bool shows)
{
    assignField(*this, m_showsTransformHandles, shows, &StageViewState::showsTransformHandlesChanged);
}

void StageViewState::setShowsMotionPaths(bool shows)
{
    assignField(*this, m_showsMotionPaths, shows, &StageViewState::showsMotionPathsChanged);
}

void StageViewState::setShowsMasks(bool shows)
{
    assignField(*this, m_showsMasks, shows, &StageViewState::showsMasksChanged);
}

void StageViewState::setSelectedMaskID(const std::optional<QUuid>& maskID)
{
    // The vertex index is not reset with the mask; a caller that needs it cleared does so itself,
    // as beginCropping does.
    assignField(*this, m_selectedMaskID, maskID, &StageViewState::selectedMaskIDChanged);
}

void StageViewState::setSelectedMaskVertexIndex(const std::optional<int>& index)
{
    assignField(*this, m_selectedMaskVertexIndex, index, &StageViewState::selectedMaskVertexIndexChanged);
}

void StageViewState::setCroppingLayerID(const std::optional<QUuid>& id)
{
    assignField(*this, m_croppingLayerID, id, &StageViewState::croppingLayerIDChanged);
}

void StageViewState::setEditingTextLayerID(const std::optional<QUuid>& id)
{
    assignField(*this, m_editingTextLayerID, id, &StageViewState::editingTextLayerIDChanged);
}

void StageViewState::endEditingText()
{
    // Assigning sends a signal even for an equal value, so the check keeps a call outside text
    // mode silent.
    if (m_editingTextLayerID)
        setEditingTextLayerID(std::nullopt);
}
