/*
 * Builds the context menus of the stage: one for a clicked layer, one for the empty canvas, chosen
 * by stageMenu. Nothing is changed while building; each entry gets a closure that runs when it is
 * triggered. The closures copy IDs, flags and times as they are at building, but hold the
 * document, undo manager and editor state by reference, so these must outlive the menu. Entries
 * for several layers take their IDs from menuTargets.
 */
#include "stage/overlays/StageMenus.h"

#include "document/MaskShapePreset.h"
#include "document/ProjectDocument.h"
#include "document/TextPasteboard.h"
#include "model/animation/EnumTraits.h"
#include "model/layer/Layer.h"
#include "model/layer/LayerLabelColor.h"
#include "model/layer/QMBlendMode.h"
#include "platform/undo/UndoManager.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "ui/WorkspaceContext.h"
#include "ui/controls/PlainText.h"
#include "ui/state/EditorState.h"

#include <QCoreApplication>
#include <QMenu>

#include <algorithm>
#include <functional>

namespace StageMenus {

namespace {

// The menus' texts, translated in the context "StageMenus".
struct MenuText {
    // Free functions have no tr() of their own, so this supplies one. Its context must match the
    // one in the QT_TRANSLATE_NOOP marks below, or those titles would not be found.
    Q_DECLARE_TR_FUNCTIONS(StageMenus)
};

// Adds an entry that calls `run`, and returns it so that the caller can still disable it.
QAction* item(QMenu* menu, const QString& title, std::function<void()> run)
{
    QAction* action = menu->addAction(title);
    // With the menu as context object the connection ends when the menu is destroyed. The lambda
    // also drops the checked flag that the signal carries.
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return action;
}

QAction* toggle(QMenu* menu, const QString& title, bool on, std::function<void(bool)> set)
{
    QAction* action = menu->addAction(title);
    action->setCheckable(true);
    action->setChecked(on);
    // Passes on the opposite of the state read at building, not the action's own check mark: an
    // entry built for a visible grid calls set(false).
    QObject::connect(action, &QAction::triggered, menu, [set = std::move(set), on] { set(!on); });
    return action;
}

// Compares IDs, so `layer` may be a copy. A layer that is not in the composition gets index 0.
qint64 layerIndex(const Layer& layer, const Composition& composition)
{
    for (qint64 i = 0; i < qint64(composition.layers.size()); ++i) {
        if (composition.layers[size_t(i)].id == layer.id)
            return i;
    }
    return 0;
}

// Runs `make` at the composition's playhead and selects the new layer.
void addLayer(WorkspaceContext& context, const Composition& composition,
              const std::function<std::optional<QUuid>(const QMTime&)>& make)
{
    // When nothing was created the selection stays as it was.
    if (const std::optional<QUuid> id = make(composition.playheadTime))
        context.editor().selection().selectLayer(*id, false);
}

} // namespace

// The layers a menu command works on: just the clicked one if it is outside the selection,
// otherwise the whole selection with the clicked one first. With layers A, B, C, a selection of A
// and C and a click on C, the result is C, A.
std::vector<QUuid> menuTargets(const Layer& clicked, const Composition& composition, WorkspaceContext& context)
{
    const QSet<QUuid>& selected = context.editor().selection().selectedLayerIDs();
    std::vector<QUuid> targets{clicked.id};
    if (!selected.contains(clicked.id))
        return targets;
    // Walking the composition gives the targets its layer order; the selection is a QSet, which
    // has no dependable order.
    for (const Layer& layer : composition.layers) {
        if (layer.id != clicked.id && selected.contains(layer.id))
            targets.push_back(layer.id);
    }
    // Selected layers the composition does not hold go last; the
    // operations pass over them.
    for (const QUuid& id : selected) {
        // Skips the IDs already added above, so each layer appears once.
        if (std::find(targets.begin(), targets.end(), id) == targets.end())
            targets.push_back(id);
    }
    return targets;
}

// Clamps the index into the list, so callers can pass one step past either end: with three layers,
// -1 becomes 0 and 3 becomes 2. For an empty composition both limits are 0.
void arrange(const std::vector<QUuid>& ids, qint64 index, const Composition& composition, WorkspaceContext& context)
{
    const qint64 lower = std::max<qint64>(index, 0);
    const qint64 upper = std::max<qint64>(0, qint64(composition.layers.size()) - 1);
    context.document().moveLayers(ids, std::min(lower, upper), context.undoManager());
}

// Builds the menu for a clicked layer. Editing text, pasting, cropping, flipping and adding a mask
// work on that layer alone; duplicating, resetting, arranging, blend mode, label, visibility, lock
// and delete work on all targets.
QMenu* layerMenu(const Layer& clicked, const Composition& composition, WorkspaceContext& context, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("layerMenu"));
    ProjectDocument& document = context.document();
    UndoManager& undo = context.undoManager();
    EditorState& editor = context.editor();
    // The closures keep the ID instead of the reference to `clicked`, which may no longer be valid
    // when an entry is triggered.
    const QUuid id = clicked.id;
    const std::vector<QUuid> targets = menuTargets(clicked, composition, context);

    menu->addSection(menuItemText(clicked.displayName(document.project())));
    item(menu, MenuText::tr("Select"), [&editor, id] { editor.selection().selectLayer(id, false); });
    item(menu, MenuText::tr("Duplicate"), [&document, &undo, targets] { document.duplicateLayers(targets, undo); });
    menu->addSeparator();
    if (clicked.kind() == LayerKind::text) {
        item(menu, MenuText::tr("Edit Text on Stage"), [&editor, id] { editor.beginEditingText(id); });
        // The clipboard is looked at once, while building; a later change does not enable or
        // disable the two paste entries.
        const bool hasText = TextPasteboard::hasText();
        item(menu, MenuText::tr("Paste as Plain Text"), [&document, &undo, id] {
            document.pasteText(id, false, undo);
        })->setEnabled(hasText);
        item(menu, MenuText::tr("Paste Keeping Line Breaks"), [&document, &undo, id] {
            document.pasteText(id, true, undo);
        })->setEnabled(hasText);
    }
    item(menu, MenuText::tr("Crop…"), [&editor, id] { editor.beginCropping(id); });
    item(menu, MenuText::tr("Reset Transform"), [&document, &undo, targets] {
        // One step for all targets, as the window's own command makes.
        undo.beginUndoGrouping();
        for (const QUuid& target : targets)
            document.resetTransform(target, undo);
        undo.endUndoGrouping();
    });
    // The flip entries pass a fixed value, the opposite of the clicked layer's state at building,
    // and none for the other direction.
    const bool flippedH = clicked.transform.flipHorizontally;
    const bool flippedV = clicked.transform.flipVertically;
    item(menu, MenuText::tr("Flip Horizontal"),
         [&document, &undo, id, flippedH] { document.setFlip(!flippedH, std::nullopt, id, undo); });
    item(menu, MenuText::tr("Flip Vertical"),
         [&document, &undo, id, flippedV] { document.setFlip(std::nullopt, !flippedV, id, undo); });
    QMenu* masks = menu->addMenu(MenuText::tr("Add Mask"));
    for (const MaskShapePreset shape : {MaskShapePreset::rectangle, MaskShapePreset::ellipse}) {
        item(masks, shape == MaskShapePreset::rectangle ? MenuText::tr("Rectangle") : MenuText::tr("Ellipse"),
             [&document, &undo, &editor, id, shape] {
                 // addMask may return no ID; the selected mask is then left alone.
                 if (const std::optional<QUuid> mask = document.addMask(shape, id, undo))
                     editor.stageView().setSelectedMaskID(*mask);
             });
    }
    menu->addSeparator();

    QMenu* arrangeMenu = menu->addMenu(MenuText::tr("Arrange"));
    // Index 0 is the front, so forward is one less and backward one more. At the ends this gives
    // -1 or the layer count, which `arrange` brings back into range.
    const qint64 index = layerIndex(clicked, composition);
    const qint64 last = qint64(composition.layers.size()) - 1;
    // QT_TRANSLATE_NOOP only marks the titles for translation; tr(title) in the loop looks them
    // up.
    const std::pair<const char*, qint64> places[] = {
        {QT_TRANSLATE_NOOP("StageMenus", "Bring to Front"), 0},
        {QT_TRANSLATE_NOOP("StageMenus", "Bring Forward"), index - 1},
        {QT_TRANSLATE_NOOP("StageMenus", "Send Backward"), index + 1},
        {QT_TRANSLATE_NOOP("StageMenus", "Send to Back"), last},
    };
    for (const auto& [title, to] : places) {
        // The closure holds its own copy of the composition, so the clamping in `arrange` uses the
        // layer count from when the menu was built. `to = to` makes a plain copy of the structured
        // binding.
        item(arrangeMenu, MenuText::tr(title),
             [&context, composition, targets, to = to] { arrange(targets, to, composition, context); });
    }
    QMenu* blend = menu->addMenu(MenuText::tr("Blend Mode"));
    for (const QMBlendMode mode : allCases<QMBlendMode>())
        item(blend, displayName(mode),
             [&document, &undo, targets, mode] { document.setBlendMode(mode, targets, undo); });
    QMenu* labels = menu->addMenu(MenuText::tr("Label Colour"));
    for (const LayerLabelColor colour : allCases<LayerLabelColor>()) {
        item(labels, displayName(colour),
             [&document, &undo, targets, colour] { document.setLabelColor(colour, targets, undo); });
    }
    menu->addSeparator();
    // The title follows the clicked layer alone, even when the command goes to several targets;
    // the lock entry does the same.
    item(menu, clicked.isEnabled ? MenuText::tr("Hide") : MenuText::tr("Show"),
         [&document, &undo, targets] { document.toggleVisibility(targets, undo); });
    item(menu, clicked.isLocked ? MenuText::tr("Unlock") : MenuText::tr("Lock"),
         [&document, &undo, targets] { document.toggleLock(targets, undo); });
    item(menu, MenuText::tr("Delete"), [&document, &undo, targets] { document.deleteLayers(targets, undo); });
    // The menu is neither shown nor set to delete itself here. It lives until its parent is
    // destroyed or the caller deletes it, so without a parent the caller has to.
    return menu;
}

// Builds the menu for a click that hit no layer: new layers, selection, overlays and zoom.
QMenu* canvasMenu(const Composition& composition, WorkspaceContext& context, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("canvasMenu"));
    ProjectDocument& document = context.document();
    UndoManager& undo = context.undoManager();
    EditorState& editor = context.editor();
    StageViewState& stage = editor.stageView();

    QMenu* newLayer = menu->addMenu(MenuText::tr("New Layer"));
    // The new layer's time is the playhead at building. Text goes straight into editing instead of
    // through addLayer, and only if a layer was created.
    item(newLayer, MenuText::tr("Text"), [&document, &undo, &editor, at = composition.playheadTime] {
        if (const std::optional<QUuid> id = document.addTextLayer(at, undo))
            editor.beginEditingText(*id);
    });
    for (const ShapeContent::ShapeType type : {ShapeContent::ShapeType::rectangle, ShapeContent::ShapeType::ellipse}) {
        item(
            newLayer, type == ShapeContent::ShapeType::rectangle ? MenuText::tr("Rectangle") : MenuText::tr("Ellipse"),
            [&context, &document, &undo, composition, type] {
                // The inner lambda can capture by reference because addLayer calls it before
                // returning. The composition itself is copied into the outer closure, which runs
                // later.
                addLayer(context, composition, [&](const QMTime& t) { return document.addShapeLayer(type, t, undo); });
            });
    }
    item(newLayer, MenuText::tr("Solid"), [&context, &document, &undo, composition] {
        addLayer(context, composition,
                 [&](const QMTime& t) { return document.addSolidLayer(QMColor(0.2, 0.2, 0.24, 1), t, undo); });
    });
    item(newLayer, MenuText::tr("Adjustment"), [&context, &document, &undo, composition] {
        addLayer(context, composition, [&](const QMTime& t) { return document.addAdjustmentLayer(t, undo); });
    });
    menu->addSeparator();
    // Takes every layer of the composition, hidden and locked ones included, as the list stands at
    // building.
    std::vector<QUuid> all;
    for (const Layer& layer : composition.layers)
        all.push_back(layer.id);
    item(menu, MenuText::tr("Select All Layers"), [&editor, all] { editor.selection().selectLayers(all); });
    // Disabled when nothing is selected at building.
    item(menu, MenuText::tr("Deselect All"), [&editor] {
        editor.clearLayerSelection();
    })->setEnabled(editor.selection().hasSelection());
    menu->addSeparator();

    // The doubled ampersand shows as one; a single one would mark a keyboard mnemonic in a menu
    // title.
    QMenu* guides = menu->addMenu(MenuText::tr("Guides && Overlays"));
    // Smart guides are switched in these shared settings, while the other entries of this submenu
    // change the stage's view state.
    ViewerControlsSettings& settings = ViewerControlsSettings::shared();
    toggle(guides, MenuText::tr("Smart Guides"), settings.smartGuidesEnabled(),
           [&settings](bool on) { settings.setSmartGuidesEnabled(on); });
    toggle(guides, MenuText::tr("Transform Handles"), stage.showsTransformHandles(),
           [&stage](bool on) { stage.setShowsTransformHandles(on); });
    toggle(guides, MenuText::tr("Motion Paths"), stage.showsMotionPaths(),
           [&stage](bool on) { stage.setShowsMotionPaths(on); });
    toggle(guides, MenuText::tr("Mask Paths"), stage.showsMasks(), [&stage](bool on) { stage.setShowsMasks(on); });
    guides->addSeparator();
    toggle(guides, MenuText::tr("Grid"), stage.showsGrid(), [&stage](bool on) { stage.setShowsGrid(on); });
    toggle(guides, MenuText::tr("Safe Areas"), stage.showsSafeAreas(),
           [&stage](bool on) { stage.setShowsSafeAreas(on); });
    toggle(guides, MenuText::tr("Centre Guides"), stage.showsGuides(),
           [&stage](bool on) { stage.setShowsGuides(on); });

    QMenu* zoom = menu->addMenu(MenuText::tr("Zoom"));
    item(zoom, MenuText::tr("Fit"), [&stage] { stage.setViewerZoomAutomatic(true); });
    // std::pair deduces const char* for the titles, so literals of different lengths still give
    // pairs of one type, as the braced list needs.
    for (const auto& [title, factor] : {std::pair{QT_TRANSLATE_NOOP("StageMenus", "50%"), 0.5},
                                        std::pair{QT_TRANSLATE_NOOP("StageMenus", "100%"), 1.0},
                                        std::pair{QT_TRANSLATE_NOOP("StageMenus", "200%"), 2.0}})
        item(zoom, MenuText::tr(title), [&stage, factor = factor] { stage.setViewerZoom(factor); });
    return menu;
}

// A null `hit` means that the click met no layer and leads to the canvas menu.
QMenu* stageMenu(const Layer* hit, const Composition& composition, WorkspaceContext& context, QWidget* parent)
{
    if (hit)
        return layerMenu(*hit, composition, context, parent);
    return canvasMenu(composition, context, parent);
}

} // namespace StageMenus
