#pragma once

// How the application gives its workspace windows an export queue and the
// export sheet.

#include "workspace/ExportSheet.h"

class ExportQueueAdapter;
class QWidget;
class WorkspaceContext;
struct WorkspaceWindowHooks;

namespace ExportSheetHooks {

// Fills the hooks' export sheet: a sheet on the window's own export queue
// (none when the window's queue is not one made by `installExportQueue`).
// `chooser` none: the desktop's save dialog.
void install(WorkspaceWindowHooks& hooks, ExportSheet::DestinationChooser chooser = {});

// Gives the window's context an export queue of its own, owned by the
// context, whose finished exports ask for the attention of `window`.
ExportQueueAdapter* installExportQueue(WorkspaceContext& context, QWidget* window);

} // namespace ExportSheetHooks
