/*
 * Fills a menu with easing choices for a fixed set of keyframes. The check mark is worked out
 * once, while filling, whereas the document is looked up again when an item is triggered. The
 * handlers therefore hold their own copies and a guarded window pointer instead of references to
 * the caller's data.
 */
#include "ui/keyframes/KeyframeEasingMenu.h"

#include "document/ProjectDocument.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/WorkspaceContext.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace KeyframeEasingMenu {

void fill(QMenu& menu, WorkspaceContext& context, const std::vector<KeyframeRef>& refs,
          const std::function<void()>& onOpenGraphEditor)
{
    if (refs.empty()) {
        QAction* none =
            menu.addAction(QCoreApplication::translate("KeyframeEasingMenu", "No keyframe at the playhead"));
        none->setObjectName(QStringLiteral("easing.none"));
        none->setEnabled(false);
        return;
    }
    // Unlike the handlers below, this takes the document by reference, so the window must have one
    // when references are given.
    const std::optional<InterpolationMode> shared = context.document().sharedInterpolation(refs);
    const QPointer<WorkspaceContext> window(&context);
    for (const EasingPreset preset : allCases<EasingPreset>()) {
        const bool isShared = shared == mode(preset);
        const QString symbol = isShared ? QStringLiteral("checkmark") : QStringLiteral("circle.dotted");
        // The preset names carry no "&", so no mnemonic slips in.
        QAction* item = menu.addAction(SymbolIcon::menuIcon(symbol), displayName(preset));
        item->setObjectName(QStringLiteral("easing.") + id(preset));
        item->setProperty("symbolName", symbol);
        // `refs` is copied because the caller's vector may be gone by the time of the click. With
        // the menu as context object, the connection ends when the menu is destroyed.
        QObject::connect(item, &QAction::triggered, &menu, [window, preset, refs] {
            if (!window)
                return;
            if (ProjectDocument* document = window->documentPointer())
                document->applyEasing(preset, refs, window->undoManager());
        });
    }
    // An empty function, the default argument, tests false and leaves out both the separator and
    // the item.
    if (onOpenGraphEditor) {
        menu.addSeparator();
        QAction* open =
            menu.addAction(QCoreApplication::translate("KeyframeEasingMenu", "Open Curve in Graph Editor\u2026"));
        open->setObjectName(QStringLiteral("easing.openGraphEditor"));
        QObject::connect(open, &QAction::triggered, &menu, [onOpenGraphEditor] { onOpenGraphEditor(); });
    }
}

} // namespace KeyframeEasingMenu
