#pragma once

// How the timeline panel feeds its graph editor: the canvas in place of the
// track rows gets the visible curves of the selected layers (of every layer
// when none is), the timeline's zoom, a plot range from zero to the later of
// the duration and the content's end, the content's width and height and
// the scroll offsets; the curve list in the left column gets every curve
// the canvas could plot, hidden ones included, and the vertical offset.
// Both are fed again whenever the project, the layer selection, the zoom,
// the hidden curves, the scroll offsets or the visible size change.

#include "timeline/graph/GraphCanvasLayout.h"

class GraphEditorCanvas;
class GraphEditorPropertyList;
class TimelinePanelState;
class WorkspaceContext;

namespace GraphEditorFeed {

// What the canvas shows now, read from the panel's state.
GraphCanvasInputs canvasInputs(const TimelinePanelState& state);

// A canvas as large as the track area's viewport, showing the content at
// the scroll offsets, kept fed from the panel's state.
GraphEditorCanvas* makeCanvas(WorkspaceContext& context, TimelinePanelState& state);
// The curve list of the left column, kept fed from the panel's state.
GraphEditorPropertyList* makePropertyList(WorkspaceContext& context, TimelinePanelState& state);

} // namespace GraphEditorFeed
