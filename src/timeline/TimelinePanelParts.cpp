#include "timeline/TimelinePanelParts.h"

#include "timeline/placeholders/TimelineStandIns.h"
#include "timeline/keyframes/TimelinePropertyKeyframeRow.h"
#include "timeline/keyframes/TimelinePropertySectionRow.h"
#include "timeline/rows/TimelineLayerList.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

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
    parts.toolbar = [](WorkspaceContext&, TimelinePanelState&) -> QWidget* {
        auto* toolbar = new QWidget;
        toolbar->setObjectName(QLatin1String(TimelinePartNames::toolbar));
        return toolbar;
    };
    parts.layerListHeader = placeholder(TimelinePartNames::layerListHeader, &panelHeader);
    parts.ruler = [](WorkspaceContext&, TimelinePanelState&, TimelineRulerCallbacks& callbacks) -> QWidget* {
        return new TimelineRulerStrip(callbacks);
    };
    parts.layerList = [](WorkspaceContext& context, TimelinePanelState& state) -> QWidget* {
        return new TimelineLayerList(context, state);
    };
    parts.trackList = placeholder(TimelinePartNames::trackList, &panelBackground);
    parts.graphPropertyList = placeholder(TimelinePartNames::graphPropertyList, &panelBackground);
    parts.clipRow = [](WorkspaceContext& context, TimelinePanelState&) -> std::unique_ptr<TimelineTrackItem> {
        return std::make_unique<ClipBarStandIn>(context.editor());
    };
    parts.propertySectionRow = item<TimelinePropertySectionRow>();
    parts.propertyKeyframeRow = [](WorkspaceContext& context,
                                   TimelinePanelState&) -> std::unique_ptr<TimelineTrackItem> {
        return std::make_unique<TimelinePropertyKeyframeRow>(context);
    };
    parts.graphCanvas = item<EmptyRowStandIn>();
    return parts;
}
