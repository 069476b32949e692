#pragma once

// The pieces of the timeline panel that other parts of the timeline build,
// each made by a function of its own: the toolbar in the panel's header,
// the layer-list header and the ruler of the header row, the three lists
// of the left column, and the rows and graph canvas of the track area.
// `standard()` gives the panel's pieces as they stand. Everything a piece
// needs it reaches through the window's context and the panel's state.

#include "timeline/track/TimelineTrackItem.h"

#include <functional>
#include <memory>

class QWidget;
class TimelinePanelState;
class TimelineRulerCallbacks;
class WorkspaceContext;

struct TimelinePanelParts {
    using MakeWidget = std::function<QWidget*(WorkspaceContext& context, TimelinePanelState& state)>;
    using MakeItem =
        std::function<std::unique_ptr<TimelineTrackItem>(WorkspaceContext& context, TimelinePanelState& state)>;

    // The panel header's accessory; fitting calls `state.fitToWindow()`.
    MakeWidget toolbar;
    // `listWidth` wide over the left column.
    MakeWidget layerListHeader;
    std::function<QWidget*(WorkspaceContext& context, TimelinePanelState& state, TimelineRulerCallbacks& callbacks)>
        ruler;
    // The left column, one at a time: the graph editor's curve list while
    // the graph editor is shown, else the track list of a sequence, else
    // the layer list. Each moves its rows up by the vertical offset.
    MakeWidget layerList;
    MakeWidget trackList;
    MakeWidget graphPropertyList;

    // Rows of the track area: one clip (both modes), an effect's section
    // header and a property's keyframe row under an expanded layer.
    MakeItem clipRow;
    MakeItem propertySectionRow;
    MakeItem propertyKeyframeRow;
    // The graph editor's canvas, in place of the rows while the graph editor
    // is shown: a widget laid over the track area's viewport that shows the
    // content at the scroll offsets and takes its own input.
    MakeWidget graphCanvas;

    static TimelinePanelParts standard();
};

// The object names of the pieces.
namespace TimelinePartNames {
inline constexpr const char* toolbar = "timelineToolbar";
inline constexpr const char* layerListHeader = "timelineLayerListHeader";
inline constexpr const char* ruler = "timelineRuler";
inline constexpr const char* layerList = "timelineLayerList";
inline constexpr const char* trackList = "timelineTrackList";
inline constexpr const char* graphPropertyList = "graphEditorPropertyList";
inline constexpr const char* graphCanvas = "graphEditorCanvas";
inline constexpr const char* body = "timelineBody";
inline constexpr const char* trackArea = "timelineTrackArea";
inline constexpr const char* trackViewport = "timelineTrackViewport";
inline constexpr const char* playheadOverlay = "timelinePlayheadOverlay";
inline constexpr const char* playheadGrab = "timelinePlayheadGrab";
inline constexpr const char* dropHighlight = "timelineDropHighlight";
} // namespace TimelinePartNames
