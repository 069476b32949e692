/*
 * Builds a button whose menu is emptied and rebuilt at every opening, and carries out what its
 * items ask for. The handlers keep a reference to the workspace context and read the document and
 * the playhead when they run, so the context must outlive the menu. Most layer items pass the id
 * the document returns to select(), while a new text layer goes straight into text editing.
 * Importing is asynchronous: importFootage returns once the work has started, and the layers are
 * added when its watcher reports the end.
 */
#include "timeline/toolbar/TimelineAddLayerMenu.h"

#include "document/ImportedMedia.h"
#include "document/ProjectDocument.h"
#include "media/MediaImportService.h"
#include "model/animation/EnumTraits.h"
#include "model/layer/ShapeContent.h"
#include "playback/PlaybackController.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <QFutureWatcher>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

QToolButton* TimelineAddLayerMenu::makeButton(WorkspaceContext& context, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("timelineAddLayerButton"));
    button->setIcon(SymbolIcon::icon(QStringLiteral("plus")));
    button->setIconSize(QSize(SymbolIcon::pixelSize(QMTheme::Metrics::Symbol::standard),
                              SymbolIcon::pixelSize(QMTheme::Metrics::Symbol::standard)));
    button->setAutoRaise(true);
    // A press opens the menu at once, as the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFixedSize(QMTheme::Metrics::Timeline::addLayerButtonWidth, int(QMTheme::Metrics::iconButton));
    button->setFocusPolicy(Qt::NoFocus);
    applyStatusTip(button, tr("Add a layer to the composition"));
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("timelineAddLayerMenu"));
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &context] { fill(*menu, context); });
    button->setMenu(menu);
    // Filled here as well, so the items exist before the first opening; aboutToShow then replaces
    // them.
    fill(*menu, context);
    return button;
}

void TimelineAddLayerMenu::fill(QMenu& menu, WorkspaceContext& context)
{
    // clear() deletes the actions the menu owns, but a submenu is a child widget of the menu and
    // would stay behind. Without the loop below, every opening would leave another set of
    // submenus.
    menu.clear();
    // The old submenus go with the items that held them.
    for (QMenu* submenu : menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
    // Each item reads the playhead when it is chosen.
    const auto playhead = [&context] { return context.playback().currentTime(); };
    // Adds one action and ties its handler to the menu it stands in, so the connection ends with
    // either of them. The action is returned so that the caller can disable it or attach data. The
    // object names need not be unique: every asset's item is called "footageLayer".
    const auto item = [](QMenu& into, const QString& title, const char* name, auto action) {
        QAction* added = into.addAction(title);
        added->setObjectName(QLatin1String(name));
        QObject::connect(added, &QAction::triggered, &into, action);
        return added;
    };

    item(menu, tr("Import Footage\u2026"), "importFootage", [&context] { importFootage(context); });
    // Present only where the window has the record sheets and the snapshot.
    item(menu, tr("Record Camera\u2026"), "recordCamera", [&context] {
        context.editor().setCapturePresentation(EditorState::CapturePresentation::camera);
    })->setEnabled(context.services().canRecord());
    item(menu, tr("Record Screen\u2026"), "recordScreen", [&context] {
        context.editor().setCapturePresentation(EditorState::CapturePresentation::screen);
    })->setEnabled(context.services().canRecord());
    item(menu, tr("Screen Snapshot"), "screenSnapshot", [&context] {
        context.services().captureScreenSnapshot();
    })->setEnabled(context.services().canCaptureScreenSnapshot());

    const std::vector<MediaAsset>& assets = context.document().project().assets;
    // An empty library gets a disabled line in place of an empty submenu.
    if (assets.empty()) {
        QAction* none = menu.addAction(tr("No media imported yet"));
        none->setObjectName(QStringLiteral("noMediaImported"));
        none->setEnabled(false);
    } else {
        QMenu* footage = menu.addMenu(tr("Footage Layer"));
        footage->setObjectName(QStringLiteral("footageLayerMenu"));
        for (const MediaAsset& asset : assets) {
            // Captures the asset's id, not a reference into the project's list, which may have
            // changed by the time the item is chosen. An id that is no longer found adds nothing.
            item(*footage, menuItemText(asset.name), "footageLayer", [&context, playhead, id = asset.id] {
                const MediaAsset* current = context.document().project().asset(id);
                if (!current)
                    return;
                // A copy, because addLayer edits the very project that the pointer leads into.
                const MediaAsset chosen = *current;
                select(context, context.document().addLayer(chosen, playhead(), QMTime::zero, std::nullopt,
                                                            std::nullopt, std::nullopt, context.undoManager()));
            });
        }
    }
    menu.addSeparator();

    // No id means no layer was made, and then no text editing begins.
    item(menu, tr("Text Layer"), "textLayer", [&context, playhead] {
        if (const std::optional<QUuid> id = context.document().addTextLayer(playhead(), context.undoManager()))
            context.editor().beginEditingText(*id);
    });
    QMenu* shapes = menu.addMenu(tr("Shape Layer"));
    shapes->setObjectName(QStringLiteral("shapeLayerMenu"));
    for (ShapeContent::ShapeType type : allCases<ShapeContent::ShapeType>()) {
        QAction* shape = item(*shapes, displayName(type), "shapeLayer", [&context, playhead, type] {
            select(context, context.document().addShapeLayer(type, playhead(), context.undoManager()));
        });
        // The shape items share one object name; the raw value of the type tells them apart.
        shape->setData(rawValue(type));
    }
    item(menu, tr("Solid Layer"), "solidLayer", [&context, playhead] {
        select(context, context.document().addSolidLayer(solidColor, playhead(), context.undoManager()));
    });
    item(menu, tr("Adjustment Layer"), "adjustmentLayer", [&context, playhead] {
        select(context, context.document().addAdjustmentLayer(playhead(), context.undoManager()));
    });
}

void TimelineAddLayerMenu::importFootage(WorkspaceContext& context)
{
    const QList<QUrl> files = context.services().chooseMediaFiles(tr("Import Media"));
    if (files.isEmpty())
        return;
    // Held by the window's context: the import ends with the window, not
    // with a rebuilt toolbar.
    auto* watcher = new QFutureWatcher<MediaImportResults>(&context);
    // Connected before setFuture below, so that an import that finishes quickly cannot be missed.
    // The playhead is read when the import ends: with the playhead at 2 s when the files are
    // chosen and at 5 s when they are ready, the layers start at 5 s.
    QObject::connect(watcher, &QFutureWatcherBase::finished, &context, [watcher, &context] {
        watcher->deleteLater();
        // The document may be gone by the time the import ends; the results are then dropped.
        ProjectDocument* document = context.documentPointer();
        if (!document)
            return;
        const MediaImportResults results = watcher->result();
        const std::optional<QUuid> last =
            ImportedMedia::addToTimeline(*document, results.assets, context.playback().currentTime(), std::nullopt,
                                         std::nullopt, context.undoManager());
        select(context, last);
        if (!results.failures.empty())
            context.editor().showError(results.failures.front().second.description());
    });
    // The service is a temporary that goes at the end of this statement; the watcher keeps the
    // future.
    watcher->setFuture(MediaImportService().importAssets(files));
}

void TimelineAddLayerMenu::select(WorkspaceContext& context, const std::optional<QUuid>& layerID)
{
    // Without an id the current selection stays as it was.
    if (layerID)
        context.editor().selection().selectLayer(*layerID, false);
}
