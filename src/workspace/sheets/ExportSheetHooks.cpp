/*
 * Connects workspace windows to the export sheet and an export queue through two separate steps.
 * Each window's context gets a queue adapter, and the sheet factory stored in the hooks looks that
 * adapter up again when it is called, so the adapter must be set on the context before a sheet can
 * be made.
 */
#include "workspace/ExportSheetHooks.h"

#include "workspace/ExportQueueAdapter.h"
#include "workspace/WorkspaceContext.h"
#include "workspace/WorkspaceWindowHooks.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ExportSheetHooks {

void install(WorkspaceWindowHooks& hooks, ExportSheet::DestinationChooser chooser)
{
    // The chooser is moved into the closure, so every sheet made later shares the one given here.
    hooks.exportSheet = [chooser = std::move(chooser)](WorkspaceContext& context, const Composition& composition,
                                                       QWidget* parent) -> QDialog* {
        auto* adapter = qobject_cast<ExportQueueAdapter*>(context.exportQueue());
        if (!adapter)
            return nullptr;
        auto* sheet = new ExportSheet(context.document(), context.editor(), adapter->queue(), composition, parent);
        if (chooser)
            sheet->setDestinationChooser(chooser);
        return sheet;
    };
}

ExportQueueAdapter* installExportQueue(WorkspaceContext& context, QWidget* window)
{
    // The context is the adapter's parent and so deletes it.
    auto* adapter = new ExportQueueAdapter(&context);
    // The guarded pointer covers a window destroyed before its export finishes. An alert time of 0
    // lasts until the window is activated, 3000 ends after three seconds.
    adapter->queue().completionNotifier().setAttentionRequest(
        [window = QPointer<QWidget>(window)](ExportCompletionNotifier::Attention attention) {
            if (window)
                QApplication::alert(window, attention == ExportCompletionNotifier::Attention::critical ? 0 : 3000);
        });
    context.setExportQueue(adapter);
    return adapter;
}

} // namespace ExportSheetHooks
