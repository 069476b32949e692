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

QAction* find(const QMenu& menu, const QStringList& path)
{
    const QMenu* current = &menu;
    for (qsizetype i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* action : current->actions()) {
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
    ASSERT_NE(action, nullptr) << path.join(" > ").toStdString();
    action->trigger();
}

Stage fourLayers()
{
    return Stage({solid(50, 150, 60, 60, "A"), solid(150, 150, 60, 60, "B"), solid(250, 150, 60, 60, "C"),
                  solid(350, 150, 60, 60, "D")});
}

QString order(Stage& s)
{
    QStringList names;
    for (const Layer& layer : s.document().activeComposition()->layers)
        names << layer.name;
    return names.join(',');
}

std::unique_ptr<QMenu> layerMenu(Stage& s, int index)
{
    s.refresh();
    return std::unique_ptr<QMenu>(StageMenus::layerMenu(s.layer(index), s.composition, s.workspace.context));
}

} // namespace

TEST(StageMenusTest, LayerMenuItems)
{
    Stage s = fourLayers();
    const std::unique_ptr<QMenu> menu = layerMenu(s, 1);
    EXPECT_EQ(describe(*menu), QStringList({"[B]", "Select", "Duplicate", "-", "Crop…", "Reset Transform",
                                            "Flip Horizontal", "Flip Vertical", "Add Mask", "-", "Arrange",
                                            "Blend Mode", "Label Colour", "-", "Hide", "Lock", "Delete"}));
    EXPECT_EQ(describe(*find(*menu, {"Add Mask"})->menu()), QStringList({"Rectangle", "Ellipse"}));
    EXPECT_EQ(describe(*find(*menu, {"Arrange"})->menu()),
              QStringList({"Bring to Front", "Bring Forward", "Send Backward", "Send to Back"}));
    EXPECT_EQ(describe(*find(*menu, {"Blend Mode"})->menu()),
              QStringList({"Normal", "Multiply", "Screen", "Overlay", "Soft Light", "Hard Light", "Darken", "Lighten",
                           "Difference", "Add"}));
    EXPECT_EQ(describe(*find(*menu, {"Label Colour"})->menu()),
              QStringList({"None", "Blue", "Teal", "Green", "Yellow", "Orange", "Red", "Purple"}));

    // A text layer adds three items; pasting waits for text on the clipboard.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(s.document().addTextLayer(QMTime::zero, s.workspace.undo));
    const std::unique_ptr<QMenu> text = layerMenu(s, 0);
    const QStringList items = describe(*text);
    EXPECT_EQ(items.mid(4, 4), QStringList({"Edit Text on Stage", "Paste as Plain Text (off)",
                                            "Paste Keeping Line Breaks (off)", "Crop…"}));

    // A name from the project shows its "&".
    s.document().renameLayer(s.layer(0).id, QStringLiteral("R&D"), s.workspace.undo);
    EXPECT_EQ(describe(*layerMenu(s, 0)).front(), QStringLiteral("[R&&D]"));
}

TEST(StageMenusTest, LayerActionsTakeTheSelectionOnlyWhenTheClickedLayerIsInIt)
{
    Stage s = fourLayers();
    const auto enabled = [&] {
        QString flags;
        for (int i = 0; i < 4; ++i)
            flags += s.layer(i).isEnabled ? '1' : '0';
        return flags;
    };
    s.editor().selection().selectLayers({s.layer(0).id, s.layer(2).id});
    trigger(*layerMenu(s, 1), {"Hide"});
    EXPECT_EQ(enabled(), "1011") << "an unselected layer acts alone";
    EXPECT_EQ(s.editor().selection().selectedLayerIDs().size(), 2) << "the menu leaves the selection";
    s.workspace.undo.undo();
    trigger(*layerMenu(s, 2), {"Hide"});
    EXPECT_EQ(enabled(), "0101") << "a selected layer takes the selection with it";
    EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Toggle Visibility"));

    // The clicked layer comes first, so its title decides for all.
    s.workspace.undo.undo();
    s.document().toggleVisibility({s.layer(0).id}, s.workspace.undo);
    trigger(*layerMenu(s, 2), {"Hide"});
    EXPECT_EQ(enabled(), "0101");

    struct Case {
        QStringList path;
        QString undoName;
        std::function<bool(Stage&)> done;
    };
    const Case cases[] = {
        {{"Lock"}, "Toggle Lock", [](Stage& s) { return s.layer(0).isLocked && s.layer(2).isLocked; }},
        {{"Blend Mode", "Multiply"},
         "Set Blend Mode",
         [](Stage& s) {
             return s.layer(0).blendMode == QMBlendMode::multiply && s.layer(2).blendMode == QMBlendMode::multiply;
         }},
        {{"Label Colour", "Red"},
         "Set Label Colour",
         [](Stage& s) {
             return s.layer(0).labelColor == LayerLabelColor::red && s.layer(2).labelColor == LayerLabelColor::red;
         }},
        {{"Flip Horizontal"},
         "Flip Layer",
         [](Stage& s) { return s.layer(2).transform.flipHorizontally && !s.layer(0).transform.flipHorizontally; }},
        {{"Add Mask", "Ellipse"},
         "Add Mask",
         [](Stage& s) {
             return s.layer(2).masks.size() == 1 && s.editor().stageView().selectedMaskID() == s.layer(2).masks[0].id;
         }},
        {{"Duplicate"},
         "Duplicate Layers",
         [](Stage& s) { return s.document().activeComposition()->layers.size() == 6; }},
        {{"Delete"}, "Delete Layers", [](Stage& s) { return order(s) == "B,D"; }},
    };
    for (const Case& c : cases) {
        Stage t = fourLayers();
        t.editor().selection().selectLayers({t.layer(0).id, t.layer(2).id});
        trigger(*layerMenu(t, 2), c.path);
        EXPECT_TRUE(c.done(t)) << c.path.join(" > ").toStdString() << " " << order(t).toStdString();
        EXPECT_EQ(t.workspace.undo.undoActionName(), c.undoName) << c.path.join(" > ").toStdString();
    }
}

TEST(StageMenusTest, ResetTransformOfSeveralLayersIsOneStep)
{
    Stage s = fourLayers();
    s.editor().selection().selectLayers({s.layer(0).id, s.layer(3).id});
    trigger(*layerMenu(s, 3), {"Reset Transform"});
    EXPECT_EQ(s.position(0), QPointF(200, 150));
    EXPECT_EQ(s.position(3), QPointF(200, 150));
    EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Reset Transform"));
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
    const Case cases[] = {
        {"Bring Forward", 3, "A,C,B,D"},
        {"Send to Back", 3, "A,C,B,D"},
        {"Bring to Front", 3, "B,D,A,C"},
        {"Send Backward", 1, "A,C,B,D"},
    };
    for (const Case& c : cases) {
        Stage s = fourLayers();
        s.editor().selection().selectLayers({s.layer(1).id, s.layer(3).id});
        trigger(*layerMenu(s, c.clicked), {"Arrange", c.item});
        EXPECT_EQ(order(s), c.order) << c.item;
    }
    Stage s = fourLayers();
    trigger(*layerMenu(s, 0), {"Arrange", "Bring Forward"});
    trigger(*layerMenu(s, 3), {"Arrange", "Send Backward"});
    EXPECT_EQ(order(s), "A,B,C,D");
    EXPECT_FALSE(s.workspace.undo.canUndo());
}

TEST(StageMenusTest, CanvasMenu)
{
    stagetest::clearSettings();
    Stage s = fourLayers();
    s.refresh();
    std::unique_ptr<QMenu> menu(StageMenus::canvasMenu(s.composition, s.workspace.context));
    EXPECT_EQ(describe(*menu), QStringList({"New Layer", "-", "Select All Layers", "Deselect All (off)", "-",
                                            "Guides && Overlays", "Zoom"}));
    EXPECT_EQ(describe(*find(*menu, {"New Layer"})->menu()),
              QStringList({"Text", "Rectangle", "Ellipse", "Solid", "Adjustment"}));
    EXPECT_EQ(describe(*find(*menu, {"Guides && Overlays"})->menu()),
              QStringList({"Smart Guides (on)", "Transform Handles (on)", "Motion Paths (on)", "Mask Paths (on)", "-",
                           "Grid", "Safe Areas", "Centre Guides"}));
    EXPECT_EQ(describe(*find(*menu, {"Zoom"})->menu()), QStringList({"Fit", "50%", "100%", "200%"}));

    trigger(*menu, {"Select All Layers"});
    EXPECT_EQ(s.editor().selection().selectedLayerIDs().size(), 4);
    EXPECT_EQ(s.editor().selection().primaryLayerID(), s.layer(0).id);
    menu.reset(StageMenus::canvasMenu(s.composition, s.workspace.context));
    EXPECT_TRUE(find(*menu, {"Deselect All"})->isEnabled());
    trigger(*menu, {"Deselect All"});
    EXPECT_FALSE(s.editor().selection().hasSelection());

    trigger(*menu, {"Guides && Overlays", "Smart Guides"});
    EXPECT_FALSE(ViewerControlsSettings::shared().smartGuidesEnabled());
    trigger(*menu, {"Guides && Overlays", "Grid"});
    EXPECT_TRUE(s.editor().stageView().showsGrid());
    trigger(*menu, {"Guides && Overlays", "Transform Handles"});
    EXPECT_FALSE(s.editor().stageView().showsTransformHandles());
    EXPECT_FALSE(s.workspace.undo.canUndo()) << "switches are no edits";
    menu.reset(StageMenus::canvasMenu(s.composition, s.workspace.context));
    EXPECT_EQ(describe(*find(*menu, {"Guides && Overlays"})->menu()).mid(0, 1), QStringList({"Smart Guides"}));

    trigger(*menu, {"Zoom", "200%"});
    EXPECT_EQ(s.editor().stageView().viewerZoom(), 2);
    EXPECT_FALSE(s.editor().stageView().isViewerZoomAutomatic());
    trigger(*menu, {"Zoom", "Fit"});
    EXPECT_TRUE(s.editor().stageView().isViewerZoomAutomatic());
    EXPECT_EQ(s.editor().stageView().viewerZoom(), 2);

    trigger(*menu, {"New Layer", "Rectangle"});
    EXPECT_EQ(s.layer(0).kind(), LayerKind::shape);
    EXPECT_EQ(s.editor().selection().selectedLayerIDs(), QSet<QUuid>({s.layer(0).id}));
    EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Add Rectangle"));
    EXPECT_FALSE(s.editor().stageView().editingTextLayerID().has_value());
    trigger(*menu, {"New Layer", "Text"});
    EXPECT_EQ(s.layer(0).kind(), LayerKind::text);
    EXPECT_EQ(s.editor().stageView().editingTextLayerID(), s.layer(0).id);
    EXPECT_EQ(s.editor().statusMessage(), QStringLiteral("Type on the stage — Esc or click away to finish."));
    trigger(*menu, {"New Layer", "Solid"});
    EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Add Solid Layer"));
    stagetest::clearSettings();
}

TEST(StageMenusTest, TheStageMenuIsTheLayerMenuOfTheLayerUnderThePointer)
{
    Stage s = fourLayers();
    s.editor().selection().selectLayer(s.layer(0).id);
    s.hover({150, 150});
    std::unique_ptr<QMenu> menu(s.overlay->contextMenuAt({150, 150}));
    EXPECT_EQ(menu->objectName(), QStringLiteral("layerMenu"));
    EXPECT_EQ(describe(*menu).front(), QStringLiteral("[B]"));
    EXPECT_EQ(s.editor().selection().selectedLayerIDs(), QSet<QUuid>({s.layer(0).id}));
    // Within the reach of A's box, A's menu.
    s.hover({50, 200});
    menu.reset(s.overlay->contextMenuAt({50, 200}));
    EXPECT_EQ(describe(*menu).front(), QStringLiteral("[A]"));
    s.hover({200, 20});
    menu.reset(s.overlay->contextMenuAt({200, 20}));
    EXPECT_EQ(menu->objectName(), QStringLiteral("canvasMenu"));
}
