#include "timeline/TimelinePanelParts.h"

#include "timeline/header/TimelineLayerListHeader.h"
#include "timeline/placeholders/TimelineStandIns.h"
#include "timeline/ruler/TimelineRuler.h"
#include "timeline/toolbar/TimelineToolbar.h"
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
    parts.trackList = placeholder(TimelinePartNames::trackList, &panelBackground);
    parts.graphPropertyList = placeholder(TimelinePartNames::graphPropertyList, &panelBackground);
    parts.clipRow = item<ClipBarStandIn>();
    parts.propertySectionRow = item<EmptyRowStandIn>();
    parts.propertyKeyframeRow = item<EmptyRowStandIn>();
    parts.graphCanvas = item<EmptyRowStandIn>();
    return parts;
}
