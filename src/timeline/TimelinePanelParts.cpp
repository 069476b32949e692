/*
 * Gives each slot of the panel's parts a function that builds its standard widget or row item.
 * Filling the slots builds nothing: a piece is made when its slot is called, from the context and
 * state passed in that call. The functions capture nothing, so the returned struct is tied to no
 * window, and single slots can be replaced before it is used. Widget slots return a bare pointer
 * and pass no parent along, so the caller has to give the widget an owner; item slots hand
 * ownership over in a unique_ptr.
 */
#include "timeline/TimelinePanelParts.h"

#include "timeline/graph/GraphEditorCanvas.h"
#include "timeline/graph/GraphEditorFeed.h"
#include "timeline/graph/GraphEditorPropertyList.h"
#include "timeline/header/TimelineLayerListHeader.h"
#include "timeline/keyframes/TimelineKeyframeLane.h"
#include "timeline/keyframes/TimelinePropertyKeyframeRow.h"
#include "timeline/keyframes/TimelinePropertySectionRow.h"
#include "timeline/rows/TimelineLayerList.h"
#include "timeline/ruler/TimelineRuler.h"
#include "timeline/toolbar/TimelineToolbar.h"
#include "timeline/track/ClipBarItem.h"
#include "timeline/track/TimelineTrackList.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

namespace {

// The maker ignores both arguments, so Item must be default-constructible and derive from
// TimelineTrackItem. A row that needs the context or the state when it is built takes a lambda of
// its own, as propertyKeyframeRow does.
template <class Item>
TimelinePanelParts::MakeItem item()
{
    return [](WorkspaceContext&, TimelinePanelState&) -> std::unique_ptr<TimelineTrackItem> {
        return std::make_unique<Item>();
    };
}

} // namespace

TimelinePanelParts TimelinePanelParts::standard()
{
    TimelinePanelParts parts;
    parts.toolbar = [](WorkspaceContext& context, TimelinePanelState& state) -> QWidget* {
        return new TimelineToolbar(context, state);
    };
    parts.layerListHeader = [](WorkspaceContext& context, TimelinePanelState& state) -> QWidget* {
        return new TimelineLayerListHeader(context, state);
    };
    // The one slot with a third argument, so it cannot use the MakeWidget type. The callbacks
    // arrive by reference and stay owned by the caller.
    parts.ruler = [](WorkspaceContext&, TimelinePanelState& state, TimelineRulerCallbacks& callbacks) -> QWidget* {
        return new TimelineRuler(state, callbacks);
    };
    parts.layerList = [](WorkspaceContext& context, TimelinePanelState& state) -> QWidget* {
        return new TimelineLayerList(context, state);
    };
    parts.trackList = [](WorkspaceContext& context, TimelinePanelState& state) -> QWidget* {
        return new TimelineTrackList(context, state);
    };
    parts.graphPropertyList = [](WorkspaceContext& context, TimelinePanelState& state) -> QWidget* {
        return GraphEditorFeed::makePropertyList(context, state);
    };
    // In tall rows a clip bar shows its layer's value curves under its title.
    parts.clipRow = [](WorkspaceContext& context, TimelinePanelState& state) -> std::unique_ptr<TimelineTrackItem> {
        // The bar receives the curve painting as a function. The lane takes size and place apart:
        // the rect's width and height go into the input, its top-left corner is passed as the
        // origin.
        return std::make_unique<ClipBarItem>(
            context, state,
            [](QPainter& painter, const std::vector<GraphCurve>& curves, const TimelineMetrics& metrics,
               const QMTimeRange& layerRange, const QSet<QUuid>& selectedKeyframes, const QRectF& rect) {
                TimelineKeyframeLane::paint(painter,
                                            TimelineKeyframeLane::Input{curves, metrics, layerRange, selectedKeyframes,
                                                                        rect.width(), rect.height()},
                                            rect.topLeft());
            });
    };
    parts.propertySectionRow = item<TimelinePropertySectionRow>();
    parts.propertyKeyframeRow = [](WorkspaceContext& context,
                                   TimelinePanelState&) -> std::unique_ptr<TimelineTrackItem> {
        return std::make_unique<TimelinePropertyKeyframeRow>(context);
    };
    parts.graphCanvas = [](WorkspaceContext& context, TimelinePanelState& state) -> QWidget* {
        return GraphEditorFeed::makeCanvas(context, state);
    };
    return parts;
}
