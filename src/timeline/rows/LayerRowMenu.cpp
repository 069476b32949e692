/*
 * Builds the context menu of a layer row and wires each item to a document command. make() reads
 * the composition once to decide which items exist, and the actions run later, when the layers may
 * have changed. For that reason they hold ids and indexes by value, never a Layer pointer, and the
 * selection-wide ones work out their layers through targets() only when triggered. Rename,
 * arranging, audio linking and parenting act on the row's own layer alone.
 */
#include "timeline/rows/LayerRowMenu.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "model/layer/QMBlendMode.h"
#include "model/project/Composition.h"
#include "timeline/rows/LayerRowCommands.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

// The menu's texts, translated in the context "LayerListRow".
struct LayerMenuText {
    Q_DECLARE_TR_FUNCTIONS(LayerListRow)
};

QAction* addLayerMenuItem(QMenu& menu, const QString& name, const QString& text, std::function<void()> action)
{
    QAction* item = menu.addAction(text);
    item->setObjectName(name);
    // The menu is the connection's context object, so the connection ends with it. For entries of
    // a submenu that is the submenu. The lambda takes no argument and so drops the checked flag of
    // triggered.
    QObject::connect(item, &QAction::triggered, &menu, [action = std::move(action)] { action(); });
    return item;
}

// Menu titles treat "&" as a mnemonic mark; a name is shown as it stands.
QString plainMenuTitle(QString text)
{
    // "Fill & Line" becomes "Fill && Line", which Qt draws as "Fill & Line" again.
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

namespace LayerRowMenu {

QMenu* make(WorkspaceContext& context, const QUuid& layerID, std::function<void()> onRename, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("layerMenu"));
    const Composition* composition = context.composition();
    const Layer* layer = composition ? composition->layer(layerID) : nullptr;
    // Without an active composition, or with an id it does not hold, the caller still gets a menu
    // to own, named but empty, rather than null.
    if (!layer)
        return menu;
    const qint64 index = qint64(composition->indexOf(layerID).value_or(0));
    // Both numbers are signed, so that index - 1 can be -1 for the front layer.
    const qint64 count = qint64(composition->layers.size());
    // Selection-wide commands read the selection when they run.
    const auto targets = [&context, layerID] {
        // The composition is asked for again here, as the one read above may be gone or another by
        // the time an item is chosen. With none active, the row's own layer is the only target.
        const Composition* now = context.composition();
        return now ? LayerRowCommands::targetIDs(layerID, *now, context) : std::vector<QUuid>{layerID};
    };
    // The actions keep references to these two, so both must outlive the menu.
    ProjectDocument& document = context.document();
    UndoManager& undo = context.undoManager();

    // The function must hold something callable: the action calls it without a test.
    addLayerMenuItem(*menu, QStringLiteral("layerMenu.rename"), LayerMenuText::tr("Rename"), std::move(onRename));
    addLayerMenuItem(*menu, QStringLiteral("layerMenu.duplicate"), LayerMenuText::tr("Duplicate"),
                     [&document, &undo, targets] { document.duplicateLayers(targets(), undo); });
    menu->addSeparator();
    // Index and count are fixed when the menu is made. The end items need no disabling: in the
    // front layer's menu, Bring Forward asks for -1, which move() clamps to 0, finds equal to the
    // current index and drops.
    const auto arrange = [&context, layerID, index, count](qint64 to) {
        return [&context, layerID, index, count, to] { LayerRowCommands::move(context, layerID, index, count, to); };
    };
    addLayerMenuItem(*menu, QStringLiteral("layerMenu.bringToFront"), LayerMenuText::tr("Bring to Front"), arrange(0));
    addLayerMenuItem(*menu, QStringLiteral("layerMenu.bringForward"), LayerMenuText::tr("Bring Forward"),
                     arrange(index - 1));
    addLayerMenuItem(*menu, QStringLiteral("layerMenu.sendBackward"), LayerMenuText::tr("Send Backward"),
                     arrange(index + 1));
    addLayerMenuItem(*menu, QStringLiteral("layerMenu.sendToBack"), LayerMenuText::tr("Send to Back"),
                     arrange(count - 1));
    menu->addSeparator();
    if (layer->kind() == LayerKind::video) {
        if (layer->usesSourceAudio)
            addLayerMenuItem(*menu, QStringLiteral("layerMenu.unlinkAudio"), LayerMenuText::tr("Unlink Audio"),
                             [&document, &undo, layerID] { document.unlinkAudio(layerID, undo); });
        else
            addLayerMenuItem(*menu, QStringLiteral("layerMenu.linkAudio"), LayerMenuText::tr("Link Audio"),
                             [&document, &undo, layerID] { document.relinkAudio(layerID, undo); });
    }
    QMenu* blend = menu->addMenu(LayerMenuText::tr("Blend Mode"));
    blend->setObjectName(QStringLiteral("layerMenu.blend"));
    // The display names are looked up at run time; tr() gives back the name itself where there is
    // no translation.
    for (const QMBlendMode mode : allCases<QMBlendMode>())
        addLayerMenuItem(*blend, QStringLiteral("layerMenu.blend.") + rawValue(mode),
                         LayerMenuText::tr(enumCase(mode).displayName),
                         [&document, &undo, targets, mode] { document.setBlendMode(mode, targets(), undo); });
    QMenu* label = menu->addMenu(LayerMenuText::tr("Label Colour"));
    label->setObjectName(QStringLiteral("layerMenu.label"));
    for (const LayerLabelColor colour : allCases<LayerLabelColor>())
        addLayerMenuItem(*label, QStringLiteral("layerMenu.label.") + rawValue(colour),
                         LayerMenuText::tr(enumCase(colour).displayName),
                         [&document, &undo, targets, colour] { document.setLabelColor(colour, targets(), undo); });
    QMenu* parentMenu = menu->addMenu(LayerMenuText::tr("Parent"));
    parentMenu->setObjectName(QStringLiteral("layerMenu.parent"));
    addLayerMenuItem(*parentMenu, QStringLiteral("layerMenu.parent.none"), LayerMenuText::tr("None"),
                     [&document, &undo, layerID] { document.setParent(layerID, std::nullopt, undo); });
    for (const Layer* candidate : LayerRowCommands::parentCandidates(layerID, *composition)) {
        // Copied out because the candidate pointer is good only while the composition's layers
        // stay as they are, and the action runs later.
        const QUuid parentID = candidate->id;
        addLayerMenuItem(*parentMenu, QStringLiteral("layerMenu.parent.") + parentID.toString(QUuid::WithoutBraces),
                         plainMenuTitle(candidate->name),
                         [&document, &undo, layerID, parentID] { document.setParent(layerID, parentID, undo); });
    }
    menu->addSeparator();
    addLayerMenuItem(*menu, QStringLiteral("layerMenu.delete"), LayerMenuText::tr("Delete"), [&context, targets] {
        // The targets are read from the selection, so it is cleared only afterwards. It is cleared
        // even when the row was not selected and only its own layer was deleted.
        context.document().deleteLayers(targets(), context.undoManager());
        context.editor().clearLayerSelection();
    });
    return menu;
}

} // namespace LayerRowMenu
