#pragma once

// Splitting the selected layers at the playhead, shared by the window's
// command and the timeline's toolbar so both behave alike: one "Split Layer"
// step, and a status message that counts the layers split or says why none
// was.

class WorkspaceContext;

namespace LayerSplitting {

// The window's command that splits; its menu action carries this object
// name and its key chord.
inline constexpr const char* commandID = "splitAtPlayhead";

void splitAtPlayhead(WorkspaceContext& context);

} // namespace LayerSplitting
