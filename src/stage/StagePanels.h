#pragma once

// The viewer and the transport bar as panels of the editing layout: the
// viewer panel with its header controls, the three guides and the building
// badge on its stage, following the document's active composition.

#include "workspace/EditingLayoutPanels.h"

class ViewerPanel;

namespace StagePanels {

QWidget* makeViewer(const PanelContext& context);
QWidget* makeTransportBar(const PanelContext& context);

// Sets the viewer and transport-bar factories of `factories`.
void install(PanelFactories& factories);

} // namespace StagePanels
