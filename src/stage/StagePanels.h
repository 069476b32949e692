#pragma once

// The viewer and the transport bar as panels of the editing layout: the
// viewer panel with its header controls, the three guides and the building
// badge on its stage, following the document's active composition.

class QWidget;
class WorkspaceContext;

namespace StagePanels {

QWidget* makeViewer(WorkspaceContext& context);
QWidget* makeTransportBar(WorkspaceContext& context);

} // namespace StagePanels
