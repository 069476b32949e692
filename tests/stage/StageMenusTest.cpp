/*
 * Builds the context menus of the stage, compares their items as text and triggers them to see
 * what they change. A menu is made from the state at that moment, so a test that needs the new
 * state of an item builds the menu again. Layer actions go to the clicked layer, or to the whole
 * selection if that layer is part of it, and are checked through the document and the name of the
 * undo step. Canvas actions also change view settings, which are no edits and leave no undo step.
 * Layer 0 is the front one throughout.
 */
#include "stage/overlays/StageMenus.h"

#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"
#include "stage/controls/ViewerControlsSettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

using namespace stageoverlay;

namespace {

// The menu's items as text: "[title]" for a section, "-" for a divider,
// "(off)" after a disabled item and "(on)" after a checked one.
QStringList describe(const QMenu& menu)
{
    QStringList items;
    for (const QAction* action : menu.actions()) {
        // Qt stores a section as a separator that has a text, which is how it is told from a plain
        // divider. The text is taken raw, so an ampersand meant to be seen appears doubled.
        QString text = action->isSeparator()
                         ? (action->text().isEmpty() ? QStringLiteral("-")
                                                     : QLatin1Char('[') + action->text() + QLatin1Char(']'))
                         : action->text();
        if (!action->isEnabled())
            text += QStringLiteral(" (off)");
        if (action->isChecked())
            text += QStringLiteral(" (on)");
        items << text;
    }
    return items;
}

// Follows the titles from menu to submenu. For Blend Mode and then Multiply, the first round steps
// into the submenu and the second returns the action. The result is null for an empty path, an
// unknown title, or a path that goes on below an item without a submenu.
QAction* find(const QMenu& menu, const QStringList& path)
{
    const QMenu* current = &menu;
    for (qsizetype i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* action : current->actions()) {
            // The comparison is exact, including "…" and "&&". With two equal titles in one menu
            // the last one is taken.
            if (action->text() == path[i])
                found = action;
        }
        if (!found)
            return nullptr;
        if (i + 1 == path.size())
            return found;
        current = found->menu();
        if (!current)
            return nullptr;
    }
    return nullptr;
}

void trigger(const QMenu& menu, const QStringList& path)
{
    QAction* action = find(menu, path);
    // A failed ASSERT returns from this helper only, before the null action is used; the calling
    // test carries on.
    ASSERT_NE(action, nullptr) << path.join(QStringLiteral(" > ")).toStdString();
    action->trigger();
}

// Four layers of 60 points in a row, from x = 20–80 to x = 320–380. The gaps between them leave
// empty canvas to point at.
Stage fourLayers()
{
    return Stage({solid(50, 150, 60, 60, QStringLiteral("A")), solid(150, 150, 60, 60, QStringLiteral("B")),
                  solid(250, 150, 60, 60, QStringLiteral("C")), solid(350, 150, 60, 60, QStringLiteral("D"))});
}

// Lists the names from front to back, so "Bring to Front" shows up as a move to the beginning.
QString order(Stage& s)
{
    QStringList names;
    for (const Layer& layer : s.document().activeComposition()->layers)
        names << layer.name;
    return names.join(QLatin1Char(','));
}

std::unique_ptr<QMenu> layerMenu(Stage& s, int index)
{
    // The refresh lets a menu be built right after an edit. The caller owns the menu, hence the
    // unique_ptr.
    s.refresh();
    return std::unique_ptr<QMenu>(StageMenus::layerMenu(s.layer(index), s.composition, s.workspace.context));
}

} // namespace

TEST(StageMenusTest, LayerMenuItems)
{
    Stage s = fourLayers();
    const std::unique_ptr<QMenu> menu = layerMenu(s, 1);
    EXPECT_EQ(
        describe(*menu),
        QStringList({QStringLiteral("[B]"), QStringLiteral("Select"), QStringLiteral("Duplicate"), QStringLiteral("-"),
                     QStringLiteral("Crop…"), QStringLiteral("Reset Transform"), QStringLiteral("Flip Horizontal"),
                     QStringLiteral("Flip Vertical"), QStringLiteral("Add Mask"), QStringLiteral("-"),
                     QStringLiteral("Arrange"), QStringLiteral("Blend Mode"), QStringLiteral("Label Colour"),
                     QStringLiteral("-"), QStringLiteral("Hide"), QStringLiteral("Lock"), QStringLiteral("Delete")}));
    EXPECT_EQ(describe(*find(*menu, {QStringLiteral("Add Mask")})->menu()),
              QStringList({QStringLiteral("Rectangle"), QStringLiteral("Ellipse")}));
    EXPECT_EQ(describe(*find(*menu, {QStringLiteral("Arrange")})->menu()),
              QStringList({QStringLiteral("Bring to Front"), QStringLiteral("Bring Forward"),
                           QStringLiteral("Send Backward"), QStringLiteral("Send to Back")}));
    EXPECT_EQ(describe(*find(*menu, {QStringLiteral("Blend Mode")})->menu()),
              QStringList({QStringLiteral("Normal"), QStringLiteral("Multiply"), QStringLiteral("Screen"),
                           QStringLiteral("Overlay"), QStringLiteral("Soft Light"), QStringLiteral("Hard Light"),
                           QStringLiteral("Darken"), QStringLiteral("Lighten"), QStringLiteral("Difference"),
                           QStringLiteral("Add")}));
    EXPECT_EQ(describe(*find(*menu, {QStringLiteral("Label Colour")})->menu()),
              QStringList({QStringLiteral("None"), QStringLiteral("Blue"), QStringLiteral("Teal"),
                           QStringLiteral("Green"), QStringLiteral("Yellow"), QStringLiteral("Orange"),
                           QStringLiteral("Red"), QStringLiteral("Purple")}));

    // A text layer adds three items; pasting waits for text on the clipboard.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(s.document().addTextLayer(QMTime::zero, s.workspace.undo));
    const std::unique_ptr<QMenu> text = layerMenu(s, 0);
    const QStringList items = describe(*text);
    // Skips the title, Select, Duplicate and the divider. Reading on as far as Crop… also proves
    // that the three text items come directly before it.
    EXPECT_EQ(items.mid(4, 4),
              QStringList({QStringLiteral("Edit Text on Stage"), QStringLiteral("Paste as Plain Text (off)"),
                           QStringLiteral("Paste Keeping Line Breaks (off)"), QStringLiteral("Crop…")}));

    // A name from the project shows its "&".
    s.document().renameLayer(s.layer(0).id, QStringLiteral("R&D"), s.workspace.undo);
    // In a menu a single "&" marks the shortcut letter and is not drawn, so it has to be doubled
    // to be visible.
    EXPECT_EQ(describe(*layerMenu(s, 0)).front(), QStringLiteral("[R&&D]"));
}

TEST(StageMenusTest, LayerActionsTakeTheSelectionOnlyWhenTheClickedLayerIsInIt)
{
    Stage s = fourLayers();
    // One digit per layer from A to D, 1 for shown and 0 for hidden.
    const auto enabled = [&] {
        QString flags;
        for (int i = 0; i < 4; ++i)
            flags += QLatin1Char(s.layer(i).isEnabled ? '1' : '0');
        return flags;
    };
    s.editor().selection().selectLayers({s.layer(0).id, s.layer(2).id});
    trigger(*layerMenu(s, 1), {QStringLiteral("Hide")});
    EXPECT_EQ(enabled(), QStringLiteral("1011")) << "an unselected layer acts alone";
    EXPECT_EQ(s.editor().selection().selectedLayerIDs().size(), 2) << "the menu leaves the selection";
    s.workspace.undo.undo();
    trigger(*layerMenu(s, 2), {QStringLiteral("Hide")});
    // C is clicked and A is selected with it, so both are hidden and B and D stay.
    EXPECT_EQ(enabled(), QStringLiteral("0101")) << "a selected layer takes the selection with it";
    EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Toggle Visibility"));

    // The clicked layer comes first, so its title decides for all.
    s.workspace.undo.undo();
    s.document().toggleVisibility({s.layer(0).id}, s.workspace.undo);
    // A is already hidden and C is not, so the item says "Hide" and means it for both. Toggling
    // each layer by itself would bring A back and give 1101.
    trigger(*layerMenu(s, 2), {QStringLiteral("Hide")});
    EXPECT_EQ(enabled(), QStringLiteral("0101"));

    struct Case {
        QStringList path;
        QString undoName;
        std::function<bool(Stage&)> done;
    };
    // Run with A and C selected and C clicked. Lock, blend mode, label, duplicate and delete reach
    // both layers. The flip goes to C alone, and the new mask is put on C and becomes the selected
    // one. Duplicating two of four layers makes six.
    const Case cases[] = {
        {{QStringLiteral("Lock")},
         QStringLiteral("Toggle Lock"),
         [](Stage& s) { return s.layer(0).isLocked && s.layer(2).isLocked; }},
        {{QStringLiteral("Blend Mode"), QStringLiteral("Multiply")},
         QStringLiteral("Set Blend Mode"),
         [](Stage& s) {
             return s.layer(0).blendMode == QMBlendMode::multiply && s.layer(2).blendMode == QMBlendMode::multiply;
         }},
        {{QStringLiteral("Label Colour"), QStringLiteral("Red")},
         QStringLiteral("Set Label Colour"),
         [](Stage& s) {
             return s.layer(0).labelColor == LayerLabelColor::red && s.layer(2).labelColor == LayerLabelColor::red;
         }},
        {{QStringLiteral("Flip Horizontal")},
         QStringLiteral("Flip Layer"),
         [](Stage& s) { return s.layer(2).transform.flipHorizontally && !s.layer(0).transform.flipHorizontally; }},
        {{QStringLiteral("Add Mask"), QStringLiteral("Ellipse")},
         QStringLiteral("Add Mask"),
         [](Stage& s) {
             return s.layer(2).masks.size() == 1 && s.editor().stageView().selectedMaskID() == s.layer(2).masks[0].id;
         }},
        {{QStringLiteral("Duplicate")},
         QStringLiteral("Duplicate Layers"),
         [](Stage& s) { return s.document().activeComposition()->layers.size() == 6; }},
        {{QStringLiteral("Delete")},
         QStringLiteral("Delete Layers"),
         [](Stage& s) { return order(s) == QStringLiteral("B,D"); }},
    };
    for (const Case& c : cases) {
        // A new stage for each case, so the name of the undo step can only come from the action
        // just triggered.
        Stage t = fourLayers();
        t.editor().selection().selectLayers({t.layer(0).id, t.layer(2).id});
        trigger(*layerMenu(t, 2), c.path);
        EXPECT_TRUE(c.done(t)) << c.path.join(QStringLiteral(" > ")).toStdString() << " " << order(t).toStdString();
        EXPECT_EQ(t.workspace.undo.undoActionName(), c.undoName) << c.path.join(QStringLiteral(" > ")).toStdString();
    }
}

TEST(StageMenusTest, ResetTransformOfSeveralLayersIsOneStep)
{
    Stage s = fourLayers();
    s.editor().selection().selectLayers({s.layer(0).id, s.layer(3).id});
    trigger(*layerMenu(s, 3), {QStringLiteral("Reset Transform")});
    // The reset puts both layers in the centre of the 400 × 300 composition.
    EXPECT_EQ(s.position(0), QPointF(200, 150));
    EXPECT_EQ(s.position(3), QPointF(200, 150));
    EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Reset Transform"));
    // One undo must bring back both positions. A step per layer would leave one of them in the
    // centre.
    s.workspace.undo.undo();
    EXPECT_EQ(s.position(0), QPointF(50, 150));
    EXPECT_EQ(s.position(3), QPointF(350, 150));
}

TEST(StageMenusTest, ArrangeMovesTheTargetsAsABlock)
{
    struct Case {
        const char* item;
        int clicked;
        QString order;
    };
    // B and D are selected. In each result they stand next to each other in their old order, even
    // though C was between them, and no layer is lost or doubled.
    const Case cases[] = {
        {"Bring Forward", 3, QStringLiteral("A,C,B,D")},
        {"Send to Back", 3, QStringLiteral("A,C,B,D")},
        {"Bring to Front", 3, QStringLiteral("B,D,A,C")},
        {"Send Backward", 1, QStringLiteral("A,C,B,D")},
    };
    for (const Case& c : cases) {
        Stage s = fourLayers();
        s.editor().selection().selectLayers({s.layer(1).id, s.layer(3).id});
        trigger(*layerMenu(s, c.clicked), {QStringLiteral("Arrange"), QString::fromUtf8(c.item)});
        EXPECT_EQ(order(s), c.order) << c.item;
    }
    Stage s = fourLayers();
    // Nothing is selected, so each action is for the clicked layer alone. A is already in front
    // and D at the back, and a move that changes nothing must not leave an undo step.
    trigger(*layerMenu(s, 0), {QStringLiteral("Arrange"), QStringLiteral("Bring Forward")});
    trigger(*layerMenu(s, 3), {QStringLiteral("Arrange"), QStringLiteral("Send Backward")});
    EXPECT_EQ(order(s), QStringLiteral("A,B,C,D"));
    EXPECT_FALSE(s.workspace.undo.canUndo());
}

TEST(StageMenusTest, CanvasMenu)
{
    // The smart guide switch is in settings shared by all stages. They are cleared here so that
    // the defaults below hold, and again at the end so that the switches changed here don't reach
    // other tests.
    stagetest::clearSettings();
    Stage s = fourLayers();
    s.refresh();
    std::unique_ptr<QMenu> menu(StageMenus::canvasMenu(s.composition, s.workspace.context));
    EXPECT_EQ(describe(*menu),
              QStringList({QStringLiteral("New Layer"), QStringLiteral("-"), QStringLiteral("Select All Layers"),
                           QStringLiteral("Deselect All (off)"), QStringLiteral("-"),
                           QStringLiteral("Guides && Overlays"), QStringLiteral("Zoom")}));
    EXPECT_EQ(describe(*find(*menu, {QStringLiteral("New Layer")})->menu()),
              QStringList({QStringLiteral("Text"), QStringLiteral("Rectangle"), QStringLiteral("Ellipse"),
                           QStringLiteral("Solid"), QStringLiteral("Adjustment")}));
    EXPECT_EQ(describe(*find(*menu, {QStringLiteral("Guides && Overlays")})->menu()),
              QStringList({QStringLiteral("Smart Guides (on)"), QStringLiteral("Transform Handles (on)"),
                           QStringLiteral("Motion Paths (on)"), QStringLiteral("Mask Paths (on)"), QStringLiteral("-"),
                           QStringLiteral("Grid"), QStringLiteral("Safe Areas"), QStringLiteral("Centre Guides")}));
    EXPECT_EQ(
        describe(*find(*menu, {QStringLiteral("Zoom")})->menu()),
        QStringList({QStringLiteral("Fit"), QStringLiteral("50%"), QStringLiteral("100%"), QStringLiteral("200%")}));

    trigger(*menu, {QStringLiteral("Select All Layers")});
    EXPECT_EQ(s.editor().selection().selectedLayerIDs().size(), 4);
    EXPECT_EQ(s.editor().selection().primaryLayerID(), s.layer(0).id);
    // The first menu was built with nothing selected, so its "Deselect All" is disabled, and
    // triggering a disabled action does nothing. The new menu sees the four selected layers.
    menu.reset(StageMenus::canvasMenu(s.composition, s.workspace.context));
    EXPECT_TRUE(find(*menu, {QStringLiteral("Deselect All")})->isEnabled());
    trigger(*menu, {QStringLiteral("Deselect All")});
    EXPECT_FALSE(s.editor().selection().hasSelection());

    // These items flip the current value, so triggering one that was on turns it off, and the
    // grid, which was off, is turned on.
    trigger(*menu, {QStringLiteral("Guides && Overlays"), QStringLiteral("Smart Guides")});
    EXPECT_FALSE(ViewerControlsSettings::shared().smartGuidesEnabled());
    trigger(*menu, {QStringLiteral("Guides && Overlays"), QStringLiteral("Grid")});
    EXPECT_TRUE(s.editor().stageView().showsGrid());
    trigger(*menu, {QStringLiteral("Guides && Overlays"), QStringLiteral("Transform Handles")});
    EXPECT_FALSE(s.editor().stageView().showsTransformHandles());
    EXPECT_FALSE(s.workspace.undo.canUndo()) << "switches are no edits";
    menu.reset(StageMenus::canvasMenu(s.composition, s.workspace.context));
    // The first entry has lost its "(on)", so a new menu takes its check marks from the stored
    // setting.
    EXPECT_EQ(describe(*find(*menu, {QStringLiteral("Guides && Overlays")})->menu()).mid(0, 1),
              QStringList({QStringLiteral("Smart Guides")}));

    trigger(*menu, {QStringLiteral("Zoom"), QStringLiteral("200%")});
    EXPECT_EQ(s.editor().stageView().viewerZoom(), 2);
    EXPECT_FALSE(s.editor().stageView().isViewerZoomAutomatic());
    // "Fit" only switches back to automatic zoom. The stored factor keeps the 2 from the item
    // before.
    trigger(*menu, {QStringLiteral("Zoom"), QStringLiteral("Fit")});
    EXPECT_TRUE(s.editor().stageView().isViewerZoomAutomatic());
    EXPECT_EQ(s.editor().stageView().viewerZoom(), 2);

    trigger(*menu, {QStringLiteral("New Layer"), QStringLiteral("Rectangle")});
    // A new layer goes to the front, at index 0, and becomes the whole selection. A shape doesn't
    // start text editing, while the text layer added next does so at once.
    EXPECT_EQ(s.layer(0).kind(), LayerKind::shape);
    EXPECT_EQ(s.editor().selection().selectedLayerIDs(), QSet<QUuid>({s.layer(0).id}));
    EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Add Rectangle"));
    EXPECT_FALSE(s.editor().stageView().editingTextLayerID().has_value());
    trigger(*menu, {QStringLiteral("New Layer"), QStringLiteral("Text")});
    EXPECT_EQ(s.layer(0).kind(), LayerKind::text);
    EXPECT_EQ(s.editor().stageView().editingTextLayerID(), s.layer(0).id);
    EXPECT_EQ(s.editor().statusMessage(), QStringLiteral("Type on the stage — Esc or click away to finish."));
    trigger(*menu, {QStringLiteral("New Layer"), QStringLiteral("Solid")});
    EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Add Solid Layer"));
    stagetest::clearSettings();
}

TEST(StageMenusTest, TheStageMenuIsTheLayerMenuOfTheLayerUnderThePointer)
{
    Stage s = fourLayers();
    s.editor().selection().selectLayer(s.layer(0).id);
    // The pointer is on B while A is selected. The menu must be B's, and opening it must not
    // change the selection.
    s.hover({150, 150});
    std::unique_ptr<QMenu> menu(s.overlay->contextMenuAt({150, 150}));
    EXPECT_EQ(menu->objectName(), QStringLiteral("layerMenu"));
    EXPECT_EQ(describe(*menu).front(), QStringLiteral("[B]"));
    EXPECT_EQ(s.editor().selection().selectedLayerIDs(), QSet<QUuid>({s.layer(0).id}));
    // Within the reach of A's box, A's menu.
    s.hover({50, 200});
    menu.reset(s.overlay->contextMenuAt({50, 200}));
    EXPECT_EQ(describe(*menu).front(), QStringLiteral("[A]"));
    // Between B and C, and 100 above the layers' upper edge at y = 120, neither a layer nor a box
    // is near, so the canvas menu is left.
    s.hover({200, 20});
    menu.reset(s.overlay->contextMenuAt({200, 20}));
    EXPECT_EQ(menu->objectName(), QStringLiteral("canvasMenu"));
}
