#pragma once

// What the assistant edits in one document window, built from the window's
// context: its document and undo history, and the layer selection of its
// editor state.

#include "assistant/engine/AIEditTarget.h"

class WorkspaceContext;

namespace AIWindowTarget {

// The undo history the turns' steps go to.
enum class History { window, none };

AIEditTarget of(WorkspaceContext& context, History history = History::window);

} // namespace AIWindowTarget
