#pragma once

// The easing presets as menu items, for the keyframe menus of the graph
// editor, the timeline's rows and clip bars and the inspector: one item per
// preset, checked when every referenced keyframe has its mode, each applying
// it as one "Set Easing" step; and, when the owner asks, an item that opens
// the keyframes' curves in the graph editor.

#include "document/PropertyAddress.h"

#include <functional>
#include <vector>

class QMenu;
class WorkspaceContext;

namespace KeyframeEasingMenu {

// Appends the items to `menu`. Without references it adds only the disabled
// text "No keyframe at the playhead". The shared mode is read now; a menu
// is filled afresh each time it is shown. Items are named "easing.<preset>"
// and the graph editor's item "easing.openGraphEditor".
void fill(QMenu& menu, WorkspaceContext& context, const std::vector<KeyframeRef>& refs,
          const std::function<void()>& onOpenGraphEditor = {});

} // namespace KeyframeEasingMenu
