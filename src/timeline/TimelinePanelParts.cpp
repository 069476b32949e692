#include "timeline/TimelinePanelParts.h"

#include "timeline/header/TimelineLayerListHeader.h"
#include "timeline/placeholders/TimelineStandIns.h"
#include "timeline/ruler/TimelineRuler.h"
#include "timeline/toolbar/TimelineToolbar.h"
#include "timeline/track/ClipBarItem.h"
#include "timeline/track/TimelineTrackList.h"
#include "ui/theme/Theme.h"

namespace {

TimelinePanelParts::MakeWidget placeholder(const char* name, const QColor& (*background)())
{
    return [name, background](WorkspaceContext&, TimelinePanelState&) -> QWidget* {
        return new TimelinePlaceholder(name, background());
    };
}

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
    using namespace QMTheme::Palette;
    TimelinePanelParts parts;
    parts.toolbar = [](WorkspaceContext& context, TimelinePanelState& state) -> QWidget* {
        return new TimelineToolbar(context, state);
    };
    parts.layerListHeader = [](WorkspaceContext& context, TimelinePanelState& state) -> QWidget* {
        return new TimelineLayerListHeader(context, state);
    };
    parts.ruler = [](WorkspaceContext&, TimelinePanelState& state, TimelineRulerCallbacks& callbacks) -> QWidget* {
        return new TimelineRuler(state, callbacks);
    };
    parts.layerList = placeholder(TimelinePartNames::layerList, &panelBackground);
    parts.trackList = [](WorkspaceContext& context, TimelinePanelState& state) -> QWidget* {
        return new TimelineTrackList(context, state);
    };
    parts.graphPropertyList = placeholder(TimelinePartNames::graphPropertyList, &panelBackground);
    // The keyframe lane of tall rows is handed in here once it is built.
    parts.clipRow = [](WorkspaceContext& context, TimelinePanelState& state) -> std::unique_ptr<TimelineTrackItem> {
        return std::make_unique<ClipBarItem>(context, state, ClipBarItem::KeyframeLane{});
    };
    parts.propertySectionRow = item<EmptyRowStandIn>();
    parts.propertyKeyframeRow = item<EmptyRowStandIn>();
    parts.graphCanvas = item<EmptyRowStandIn>();
    return parts;
}
