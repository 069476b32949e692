// The layer list: rows and their columns, click selection, property rows,
// renaming, restacking by dragging, switches and the row menu, and the
// label rows' line-up with the track area.

#include "TimelineFixtures.h"

#include "document/LayerFactory.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "timeline/rows/LayerListRow.h"
#include "timeline/rows/LayerRowCommands.h"
#include "timeline/rows/TimelineLayerList.h"
#include "timeline/rows/TimelinePropertyLabelRows.h"
#include "ui/controls/ModifierKeys.h"
#include "ui/controls/SharedControls.h"

#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

// Layers named A, B, C, … in stacking order.
Composition lettered(int count)
{
    Composition shown = composition(count);
    // Single letters let order() spell the stacking as one word. They run from A to Z, so this
    // suits up to 26 layers.
    for (int i = 0; i < count; ++i)
        shown.layers.mutableAt(size_t(i)).name = QString(QChar('A' + i));
    return shown;
}

// The panel with helpers that address layers by their index in the present stacking order. After a
// restack or an insertion the same index means another layer, so a test that follows one layer has
// to keep its id.
class ListFixture : public PanelFixture {
public:
    using PanelFixture::PanelFixture;

    TimelineLayerList& list() const { return *namedChild<TimelineLayerList>(*panel, TimelinePartNames::layerList); }
    LayerListRow& row(int index)
    {
        // Blocks are looked up by layer id, and a layer out of view may have none. Throwing then
        // fails the test with a reason instead of following a null pointer.
        LayerListBlock* block = list().block(shown().layers[size_t(index)].id);
        if (!block)
            throw std::runtime_error("no block in view");
        return *block->row();
    }
    QUuid id(int index) { return shown().layers[size_t(index)].id; }
    QString order()
    {
        // The names joined from the front-most layer down, such as "ABDCE" once C has gone below
        // D.
        QString names;
        for (const Layer& layer : shown().layers)
            names += layer.name;
        return names;
    }
    QSet<QUuid> selected() { return editor().selection().selectedLayerIDs(); }
    QSet<QUuid> ids(std::initializer_list<int> indexes)
    {
        QSet<QUuid> set;
        for (int i : indexes)
            set.insert(id(i));
        return set;
    }
    void clickRow(int index, Qt::KeyboardModifiers keys = {})
    {
        ModifierKeys::ScopedSource held([keys] { return keys; });
        // The point is well to the right of the chevron, whose box spans 8 to 20 points, so this
        // is a click on the row itself.
        QTest::mouseClick(&row(index), Qt::LeftButton, {}, QPoint(200, 10));
        settle();
    }
    // Presses on a row and drags it by `dy`, measured in the list, which
    // does not move with the block. The events go to the row itself, at
    // the row's point under the list's.
    void dragRow(int index, double dy, bool release = true)
    {
        TimelineLayerList& column = list();
        QWidget& grabbed = row(index);
        // Worked out anew for each event, because the row moves with its block during the drag:
        // once the block has gone 34 points down, the same point of the list lies 34 points higher
        // in the row.
        const auto at = [&](const QPoint& inList) { return inList - grabbed.mapTo(&column, QPoint()); };
        const QPoint start(200, column.block(id(index))->y() + 10);
        const QPoint end = start + QPoint(0, int(std::lround(dy)));
        QTest::mousePress(&grabbed, Qt::LeftButton, {}, at(start));
        // The distance is covered in two moves, 5 points in the drag's direction and then the
        // rest.
        QTest::mouseMove(&grabbed, at(start + QPoint(0, dy > 0 ? 5 : -5)));
        QTest::mouseMove(&grabbed, at(end));
        // Without the release the drag stays open, so a test can look at the state in the middle
        // of it.
        if (release)
            QTest::mouseRelease(&grabbed, Qt::LeftButton, {}, at(end));
        settle();
    }
};

} // namespace

TEST(LayerListTest, RowsKeepTheirColumnsWithAndWithoutAChevron)
{
    Composition shown = lettered(3);
    // Having curves to show is what gives a row its chevron, so the second layer is animated and
    // the first is not.
    animate(shown.layers.mutableAt(1));
    ListFixture fixture(shown);
    LayerListRow& plain = fixture.row(0);
    LayerListRow& animated = fixture.row(1);
    EXPECT_FALSE(plain.chevron()->isVisible());
    EXPECT_TRUE(animated.chevron()->isVisible());
    // The box keeps its place although the chevron in it is hidden, which is why the numbers and
    // names of both rows begin at the same x. It is centred in the 34-point row, 9 points from the
    // top.
    EXPECT_EQ(plain.chevronBox()->geometry(), QRect(8, (34 - 16) / 2, 12, 16));
    EXPECT_EQ(plain.numberLabel()->x(), animated.numberLabel()->x());
    EXPECT_EQ(plain.nameLabel()->x(), animated.nameLabel()->x());
    EXPECT_EQ(plain.numberLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(animated.numberLabel()->text(), QStringLiteral("2"));
    // Names are typed by the user. As plain text, a name with tags in it shows as it was typed and
    // is not laid out as markup.
    EXPECT_EQ(plain.nameLabel()->textFormat(), Qt::PlainText);
    // Rows lie one row height apart, front-most first.
    EXPECT_EQ(fixture.list().block(fixture.id(2))->y(), 68);

    // A long name keeps its beginning and its end.
    fixture.workspace.document.renameLayer(fixture.id(0), QString(60, QLatin1Char('x')) + QStringLiteral("END"),
                                           fixture.workspace.undo);
    fixture.settle();
    // The stored name has 63 characters and is too wide for its label. The text shown has an
    // ellipsis, U+2026, within it and still ends in END.
    const QString shownName = fixture.row(0).nameLabel()->text();
    EXPECT_TRUE(shownName.contains(QChar(0x2026)));
    EXPECT_TRUE(shownName.endsWith(QStringLiteral("END")));
}

TEST(LayerListTest, ClicksSelectWithShiftRunsAndCtrlToggles)
{
    ListFixture fixture(lettered(5));
    // The steps run in one fixture and each starts from the selection before it. `primary` is the
    // layer a Shift run is measured from.
    struct Step {
        int row;
        Qt::KeyboardModifiers keys;
        std::initializer_list<int> selected;
        std::optional<int> primary;
    };
    // A Shift-click replaces the run and leaves its anchor: from layer 1, Shift on 4 gives 1 to 4,
    // then Shift on 0 gives 0 and 1, not 0 to 4. Ctrl on 3 adds it and makes it the anchor, so the
    // next run, to 2, is 2 and 3. Ctrl on the one selected layer leaves neither a selection nor an
    // anchor.
    const Step steps[] = {
        {1, {}, {1}, 1},
        {4, Qt::ShiftModifier, {1, 2, 3, 4}, 1},
        {0, Qt::ShiftModifier, {0, 1}, 1},
        {3, Qt::ControlModifier, {0, 1, 3}, 3},
        {2, Qt::ShiftModifier | Qt::ControlModifier, {2, 3}, 3}, // both act as Shift
        {2, {}, {2}, 2},
        {2, Qt::ControlModifier, {}, std::nullopt},
        {4, Qt::ShiftModifier, {4}, 4}, // no anchor: selects alone
    };
    for (const Step& step : steps) {
        fixture.clickRow(step.row, step.keys);
        EXPECT_EQ(fixture.selected(), fixture.ids(step.selected)) << "row " << step.row;
        const std::optional<QUuid> primary =
            step.primary ? std::optional<QUuid>(fixture.id(*step.primary)) : std::nullopt;
        EXPECT_EQ(fixture.editor().selection().primaryLayerID(), primary) << "row " << step.row;
    }
    // A click on empty space clears the selection.
    QTest::mouseClick(&fixture.list(), Qt::LeftButton, {}, QPoint(100, 250));
    // Five rows of 34 points end at 170, so the click at 250 was below the last of them.
    EXPECT_TRUE(fixture.selected().isEmpty());
}

TEST(LayerListTest, ClicksOpenPropertyRowsAndOnlyTheChevronClosesThem)
{
    Composition shown = lettered(2);
    animate(shown.layers.mutableAt(0));
    ListFixture fixture(shown);
    const TimelineViewState& view = fixture.editor().timelineView();
    // The plain click opens the rows and the two after it must not close them. The order matters
    // for the check below: Shift keeps the layer selected, and Ctrl then toggles it off.
    for (const Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        fixture.clickRow(0, keys);
        EXPECT_TRUE(view.isPropertyRowsExpanded(fixture.id(0)));
    }
    // The last was a Ctrl-click that removed the layer: the rows stay open.
    EXPECT_FALSE(fixture.selected().contains(fixture.id(0)));
    LayerListBlock* block = fixture.list().block(fixture.id(0));
    ASSERT_EQ(block->propertyRows().size(), 4u);
    // The layer's own row of 34 points, then a property row, a section header of 18 and two more
    // property rows: 118 in all.
    EXPECT_EQ(block->height(), 34 + 22 + 18 + 22 + 22);
    // A layer without curves opens nothing.
    fixture.clickRow(1);
    EXPECT_FALSE(view.isPropertyRowsExpanded(fixture.id(1)));

    // A second click on the row would leave the rows open; the chevron is what closes them.
    QTest::mouseClick(fixture.row(0).chevron(), Qt::LeftButton);
    fixture.settle();
    EXPECT_FALSE(view.isPropertyRowsExpanded(fixture.id(0)));
    EXPECT_TRUE(fixture.list().block(fixture.id(0))->propertyRows().empty());
}

TEST(LayerListTest, HoverBrightensTheNumberAndStaysWithTheLayer)
{
    ListFixture fixture(lettered(2));
    LayerListRow& row = fixture.row(0);
    // Read from the palette at each call, so that it tells the colour after the latest event.
    const auto numberColour = [&] { return row.numberLabel()->palette().color(QPalette::WindowText); };
    EXPECT_EQ(numberColour(), QMTheme::Palette::textTertiary());
    // The events are made by hand and sent straight to the row, so the result does not hang on
    // where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&row, &enter);
    EXPECT_EQ(numberColour(), QMTheme::Palette::textSecondary());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&row, &leave);
    EXPECT_EQ(numberColour(), QMTheme::Palette::textTertiary());
}

TEST(LayerListTest, RenamingCommitsOnReturnOnlyAndTrims)
{
    ListFixture fixture(lettered(2));
    UndoManager& undo = fixture.workspace.undo;
    // `step` tells whether the case should leave an undo step. The cases share a fixture, so each
    // starts from the name the one before it stored.
    struct Case {
        QString typed;
        bool escape;
        QString stored;
        bool step;
    };
    // The first case trims its text to Title. The others all leave that name: blank text trims to
    // nothing and is dropped, Escape gives the typing up, and the same name again is no change.
    const Case cases[] = {
        {QStringLiteral("  Title  "), false, QStringLiteral("Title"), true},
        {QStringLiteral("   "), false, QStringLiteral("Title"), false},
        {QStringLiteral("Other"), true, QStringLiteral("Title"), false},
        {QStringLiteral("Title"), false, QStringLiteral("Title"), false},
    };
    for (const Case& each : cases) {
        // The row is looked up afresh in each round, after the edit of the round before.
        LayerListRow& row = fixture.row(0);
        QTest::mouseDClick(row.nameLabel(), Qt::LeftButton);
        fixture.settle();
        LayerRenameField* field = row.renameField();
        ASSERT_TRUE(field->isVisible());
        EXPECT_EQ(field->selectedText(), fixture.shown().layers[0].name);
        // The first case leaves a step behind, so canUndo() is true from then on. Comparing the
        // name of the latest step as well shows that the later cases put no other action on top.
        const bool couldUndo = undo.canUndo();
        const QString undoName = undo.undoActionName();
        // With all of the text selected, the typing replaces the old name.
        field->selectAll();
        QTest::keyClicks(field, each.typed);
        // Losing the focus ends nothing.
        field->clearFocus();
        fixture.settle();
        EXPECT_TRUE(field->isVisible());
        QTest::keyClick(field, each.escape ? Qt::Key_Escape : Qt::Key_Return);
        fixture.settle();
        EXPECT_FALSE(fixture.row(0).renameField()->isVisible()) << each.typed.toStdString();
        EXPECT_EQ(fixture.shown().layers[0].name, each.stored) << each.typed.toStdString();
        EXPECT_EQ(fixture.row(0).nameLabel()->text(), each.stored);
        if (each.step) {
            EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Layer"));
        } else {
            EXPECT_EQ(undo.canUndo(), couldUndo);
            EXPECT_EQ(undo.undoActionName(), undoName);
        }
    }
}

TEST(LayerListTest, RenamingANestedCompositionRenamesTheComposition)
{
    Composition nested = Composition::make({.name = QStringLiteral("Inner")});
    Composition host = lettered(1);
    // Inserted at index 0, so the nested composition's layer is the first row.
    host.layers.insert(0, LayerFactory::precompositionLayer(nested.id, nested, host, QMTime::zero));
    ListFixture fixture(QMProject::make({.compositions = {host, nested}}));
    LayerListRow& row = fixture.row(0);
    EXPECT_EQ(row.nameLabel()->text(), QStringLiteral("Inner"));
    row.beginRenaming();
    // The field starts with the composition's name, the same text as the label shows.
    EXPECT_EQ(row.renameField()->text(), QStringLiteral("Inner"));
    row.renameField()->selectAll();
    QTest::keyClicks(row.renameField(), QStringLiteral("Outer"));
    QTest::keyClick(row.renameField(), Qt::Key_Return);
    fixture.settle();
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Rename Composition"));
    // The label follows the name of the composition the layer shows, so the change appears in the
    // host's row.
    EXPECT_EQ(fixture.row(0).nameLabel()->text(), QStringLiteral("Outer"));
}

TEST(LayerListTest, DraggingABlockRestacksAsOneStep)
{
    struct Case {
        const char* what;
        std::initializer_list<int> selected;
        int grabbed;
        // The distance in row heights of 34 points, positive downwards.
        double rows;
        const char* order;
    };
    // A drag moves by the nearest whole number of rows, and exactly half a row counts as one: 0.44
    // is 15 points and stays, 0.5 is 17 and moves. Past either end the slot stops at the first or
    // last place. A selection that moves is gathered and keeps its order: B and D, grabbed by D
    // and dragged one row up, come to lie together between C and E.
    const Case cases[] = {
        {"one row and a bit down", {2}, 2, 1.4, "ABDCE"},
        {"under half a row", {2}, 2, 0.44, "ABCDE"},
        {"exactly half a row down", {2}, 2, 0.5, "ABDCE"},
        {"exactly half a row up", {2}, 2, -0.5, "ACBDE"},
        {"far above", {3}, 3, -20, "DABCE"},
        {"far below", {1}, 1, 20, "ACDEB"},
        {"a selection, grabbed by its lower layer", {1, 3}, 3, -1, "ACBDE"},
        {"a selection, under half a row", {1, 3}, 3, 0.3, "ABCDE"},
        {"a selection ending at the bottom gathers", {1, 4}, 4, 0.3, "ACDBE"},
        {"an unselected grab moves alone", {0, 1}, 3, -1, "ABDCE"},
    };
    for (const Case& each : cases) {
        ListFixture fixture(lettered(5));
        std::vector<QUuid> selection;
        for (int i : each.selected)
            selection.push_back(fixture.id(i));
        // The selection is set before the press, since it decides whether the grabbed layer moves
        // alone or with others.
        fixture.editor().selection().selectLayers(selection);
        const QUuid grabbed = fixture.id(each.grabbed);
        fixture.dragRow(each.grabbed, each.rows * 34, false);
        // While the drag lasts, the slot is the state's and the block follows.
        const std::optional<LayerReorderState> during = fixture.state().reorder();
        ASSERT_TRUE(during.has_value()) << each.what;
        // The state names the layer under the pointer, also when a whole selection moves with it.
        EXPECT_EQ(during->fromIndex, each.grabbed);
        // The block follows the pointer's full distance, even where the slot is held at an end:
        // 1.4 rows down from C puts it at 116, and 20 rows up from D puts it at −578.
        EXPECT_EQ(fixture.list().block(grabbed)->y(), int(std::lround(each.grabbed * 34 + each.rows * 34)));
        if (each.grabbed == 2 && each.rows == 1.4)
            saveSnapshot(*fixture.panel, QStringLiteral("timeline-restack-drag"));
        // The block has moved along with the pointer, so the row's own point (200, 10), where it
        // was pressed, is still the one under it. The layers are not restacked until this release,
        // so the index still finds the grabbed row.
        QTest::mouseRelease(&fixture.row(each.grabbed), Qt::LeftButton, {}, QPoint(200, 10));
        fixture.settle();
        EXPECT_FALSE(fixture.state().reorder().has_value()) << each.what;
        EXPECT_EQ(fixture.order(), QString::fromLatin1(each.order)) << each.what;
        // An order that did not change must leave no undo step.
        if (QString::fromLatin1(each.order) == QStringLiteral("ABCDE")) {
            EXPECT_FALSE(fixture.workspace.undo.canUndo()) << each.what;
        } else {
            EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Reorder Layers")) << each.what;
            fixture.workspace.undo.undo();
            EXPECT_EQ(fixture.order(), QStringLiteral("ABCDE")) << each.what;
        }
    }
}

TEST(LayerListTest, ADragThatLosesTheMouseMovesNothing)
{
    ListFixture fixture(lettered(3));
    fixture.dragRow(0, 2 * 34, false);
    ASSERT_TRUE(fixture.state().reorder().has_value());
    // The next move comes without the button: the release went elsewhere.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 40), QPointF(200, 40), Qt::NoButton, Qt::NoButton, {});
    // A move with no button down drops the drag without restacking. A cancelled keyframe drag
    // differs: it keeps what it moved.
    QCoreApplication::sendEvent(fixture.list().block(fixture.id(0)), &move);
    fixture.settle();
    // The late release finds no drag.
    QTest::mouseRelease(&fixture.list(), Qt::LeftButton, {}, QPoint(200, 78));
    fixture.settle();
    EXPECT_FALSE(fixture.state().reorder().has_value());
    EXPECT_EQ(fixture.order(), QStringLiteral("ABC"));
    EXPECT_FALSE(fixture.workspace.undo.canUndo());
    // The block goes back to its own place as well, so nothing of the drag remains in the list.
    EXPECT_EQ(fixture.list().block(fixture.id(0))->y(), 0);
}

TEST(LayerListTest, SwitchesFollowTheLayerKindAndActOnTheSelection)
{
    using LayerRowCommands::Switch;
    Composition shown = lettered(3);
    ListFixture fixture(shown);
    // Solids: visibility on, audio dimmed and inert.
    LayerListRow& row = fixture.row(0);
    EXPECT_TRUE(row.switchButton(int(Switch::visibility))->isEnabled());
    // A solid has no sound to switch off. Its audio switch is disabled and dimmed but still there.
    EXPECT_FALSE(row.switchButton(int(Switch::audio))->isEnabled());
    EXPECT_EQ(row.switchButton(int(Switch::audio))->opacity(), LayerListRow::dimmedSwitchOpacity);
    EXPECT_EQ(row.switchButton(int(Switch::visibility))->opacity(), 1);
    EXPECT_TRUE(row.switchButton(int(Switch::solo))->isEnabled());
    EXPECT_EQ(row.switchButton(int(Switch::lock))->systemImage(), QStringLiteral("lock.open"));

    // Mixed locks among three selected: the clicked row's state decides.
    fixture.workspace.document.toggleLock({fixture.id(1)}, fixture.workspace.undo);
    // The lock set up above is cleared from the history, so the step named and undone below is the
    // click's.
    fixture.workspace.undo.removeAll();
    fixture.editor().selection().selectLayers({fixture.id(0), fixture.id(1), fixture.id(2)});
    fixture.settle();
    // B is the locked one, so the click unlocks all three. Turning each lock over by itself would
    // have locked A and C.
    QTest::mouseClick(fixture.row(1).switchButton(int(Switch::lock)), Qt::LeftButton);
    fixture.settle();
    for (const Layer& layer : fixture.shown().layers)
        EXPECT_FALSE(layer.isLocked);
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Toggle Lock"));
    fixture.workspace.undo.undo();
    // Undo gives the layers back their own former states, the mixture and not one common value.
    EXPECT_TRUE(fixture.shown().layers[1].isLocked);
    EXPECT_FALSE(fixture.shown().layers[0].isLocked);

    // An unselected row's eye hides that layer alone.
    fixture.editor().selection().selectLayers({fixture.id(0), fixture.id(1)});
    fixture.settle();
    QTest::mouseClick(fixture.row(2).switchButton(int(Switch::visibility)), Qt::LeftButton);
    fixture.settle();
    EXPECT_FALSE(fixture.shown().layers[2].isEnabled);
    EXPECT_TRUE(fixture.shown().layers[0].isEnabled);
    EXPECT_EQ(fixture.row(2).switchButton(int(Switch::visibility))->systemImage(), QStringLiteral("eye.slash"));
    // The name of a hidden layer is drawn in the dimmest text colour.
    EXPECT_EQ(fixture.row(2).nameLabel()->palette().color(QPalette::WindowText), QMTheme::Palette::textTertiary());
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Toggle Visibility"));
    // Using a switch on an unselected row does not select it.
    EXPECT_EQ(fixture.selected(), fixture.ids({0, 1}));
}

TEST(LayerListTest, TheMenuArrangesParentsAndDeletes)
{
    Composition shown = lettered(5);
    ListFixture fixture(shown);
    UndoManager& undo = fixture.workspace.undo;
    const auto trigger = [&](int row, const QString& item) {
        // The menu is built anew for each use, and the caller owns it. It is destroyed when the
        // lambda returns, after the action has run.
        std::unique_ptr<QMenu> menu(fixture.row(row).makeContextMenu());
        QAction* action = menu->findChild<QAction*>(item);
        if (!action)
            throw std::runtime_error("no item " + item.toStdString());
        action->trigger();
        fixture.settle();
    };
    // The front is the start of the list: bringing C forward gives ACBDE, and sending it to the
    // back gives ABDEC. The last four cases ask for a move beyond the end the layer is already at,
    // which changes nothing and leaves no step.
    struct Arrange {
        const char* item;
        int row;
        const char* order;
    };
    const Arrange arranges[] = {
        {"layerMenu.bringForward", 2, "ACBDE"}, {"layerMenu.sendBackward", 2, "ABDCE"},
        {"layerMenu.bringToFront", 2, "CABDE"}, {"layerMenu.sendToBack", 2, "ABDEC"},
        {"layerMenu.bringToFront", 0, "ABCDE"}, {"layerMenu.bringForward", 0, "ABCDE"},
        {"layerMenu.sendBackward", 4, "ABCDE"}, {"layerMenu.sendToBack", 4, "ABCDE"},
    };
    for (const Arrange& each : arranges) {
        // An empty history at the start of each round makes canUndo() tell of this round alone.
        undo.removeAll();
        trigger(each.row, QString::fromLatin1(each.item));
        EXPECT_EQ(fixture.order(), QString::fromLatin1(each.order)) << each.item << " " << each.row;
        if (fixture.order() != QStringLiteral("ABCDE")) {
            EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reorder Layers"));
            // This puts the order back to ABCDE, which the next round starts from.
            undo.undo();
        } else {
            EXPECT_FALSE(undo.canUndo());
        }
    }
    // Video-only items are absent for a solid.
    std::unique_ptr<QMenu> menu(fixture.row(0).makeContextMenu());
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("layerMenu.unlinkAudio")), nullptr);

    // Parents: B's parent is A and C's is B; A is offered neither, nor itself.
    fixture.workspace.document.setParent(fixture.id(1), fixture.id(0), undo);
    // With this, C is a descendant of A through B. Taking either of them as A's parent would close
    // a circle.
    fixture.workspace.document.setParent(fixture.id(2), fixture.id(1), undo);
    fixture.workspace.document.renameLayer(fixture.id(3), QStringLiteral("D & E"), undo);
    fixture.settle();
    menu.reset(fixture.row(0).makeContextMenu());
    auto* parents = menu->findChild<QMenu*>(QStringLiteral("layerMenu.parent"));
    ASSERT_NE(parents, nullptr);
    QStringList titles;
    for (QAction* action : parents->actions())
        titles << action->text();
    // Qt reads a single ampersand in an action's text as the mark of a shortcut letter, so the one
    // in a layer's name has to be doubled to show as itself.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("None"), QStringLiteral("D && E"), QStringLiteral("E")}));

    // Delete on an unselected row deletes it and clears the selection.
    fixture.editor().selection().selectLayers({fixture.id(0), fixture.id(1)});
    trigger(4, QStringLiteral("layerMenu.delete"));
    EXPECT_EQ(fixture.shown().layers.size(), 4u);
    // The selected layers A and B still exist, yet the selection is emptied.
    EXPECT_TRUE(fixture.selected().isEmpty());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Layer"));
}

TEST(LayerListTest, LabelRowsLineUpWithTheTrackAreaAtAnyOffset)
{
    // A scroll bar holds its value within its range, so there must be enough rows for the offsets
    // of 17 and 40 to be reached.
    Composition shown = lettered(12);
    animate(shown.layers.mutableAt(1));
    ListFixture fixture(shown);
    fixture.editor().timelineView().expandPropertyRows(fixture.id(1));
    fixture.settle();
    LayerListBlock* block = fixture.list().block(fixture.id(1));
    ASSERT_NE(block, nullptr);
    const std::vector<QWidget*>& rows = block->propertyRows();
    ASSERT_EQ(rows.size(), 4u);
    auto* opacity = qobject_cast<TimelinePropertyLabelRow*>(rows[0]);
    auto* section = qobject_cast<TimelinePropertySectionHeader*>(rows[1]);
    auto* parameter = qobject_cast<TimelinePropertyLabelRow*>(rows[2]);
    // The casts give null for a widget of another type, so this checks the order of the rows
    // before they are used: a property, a section header, a parameter in that section.
    ASSERT_TRUE(opacity && section && parameter);
    EXPECT_EQ(opacity->swatchLeft(), 36);
    // A parameter within a section is set 12 points further in than a property outside one.
    EXPECT_EQ(parameter->swatchLeft(), 48);
    EXPECT_EQ(opacity->keyframeCount(), 2);
    EXPECT_EQ(opacity->toolTip(), opacity->name());
    // The header takes no mouse events itself; they go to the widget beneath it.
    EXPECT_TRUE(section->testAttribute(Qt::WA_TransparentForMouseEvents));

    for (const int offset : {0, 17, 40}) {
        fixture.trackArea().verticalScrollBar()->setValue(offset);
        fixture.settle();
        const std::vector<TrackRowSlot>& slots = fixture.trackArea().rows().rows();
        // The block is fetched again after each scroll, as the blocks are handed from layer to
        // layer when the view moves.
        LayerListBlock* shownBlock = fixture.list().block(fixture.id(1));
        ASSERT_NE(shownBlock, nullptr);
        for (size_t i = 0; i < 4; ++i) {
            const QWidget* label = shownBlock->propertyRows()[i];
            const int y = shownBlock->y() + label->y();
            // The slots of the first two layers' clips come first, so the property rows of the
            // second start at slot 2. Slot tops are places in the content and the list's are
            // places in view, which differ by the offset: a label at 68 unscrolled lies at 51 with
            // an offset of 17.
            EXPECT_EQ(y, int(slots[2 + i].top) - offset) << "offset " << offset << " row " << i;
            EXPECT_EQ(label->height(), int(slots[2 + i].height));
        }
    }
    // For a person to look at: the third layer selected, the fourth hidden.
    fixture.trackArea().verticalScrollBar()->setValue(0);
    fixture.editor().selection().selectLayers({fixture.id(2)});
    fixture.workspace.document.toggleVisibility({fixture.id(3)}, fixture.workspace.undo);
    fixture.settle();
    saveSnapshot(*fixture.panel, QStringLiteral("timeline-layer-list"));
}

namespace {

// Counts the paints of a widget and its children.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget)
    {
        widget.installEventFilter(this);
        // Children made after the counter are not watched, so it has to be created once the
        // widgets of interest exist.
        for (QWidget* child : widget.findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The event is counted and passed on, so the widgets still paint as usual.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A step that leaves the layers alone (the stored playhead follows every
// paused seek) sets and draws no row again; an edit of one layer sets that
// layer's row alone.
TEST(LayerListTest, AnEditRedrawsOnlyTheRowsOfTheLayersItChanged)
{
    ListFixture fixture(lettered(6));
    // Created after the fixture, so the drawing done while the panel was set up is not in the
    // count.
    PaintCounter list(fixture.list());
    fixture.workspace.document.setPlayhead(seconds(2));
    fixture.settle();
    EXPECT_EQ(list.paints, 0);

    PaintCounter second(*fixture.list().block(fixture.id(1)));
    PaintCounter fourth(*fixture.list().block(fixture.id(3)));
    fixture.workspace.document.renameLayer(fixture.id(3), QStringLiteral("Renamed"), fixture.workspace.undo);
    fixture.settle();
    EXPECT_EQ(second.paints, 0);
    // How many paints one change takes is not fixed, as the row has several child widgets, so the
    // test asks for at least one.
    EXPECT_GT(fourth.paints, 0);
    // The labels are named by the row's number, which counts from 1, so index 3 is number 4.
    EXPECT_EQ(fixture.row(3).findChild<QLabel*>(QStringLiteral("layerRowName.4"))->text(), QStringLiteral("Renamed"));
}

// Copies inserted among the rows in view, their undo and redo: the blocks
// of the layers that left the view show those that came into it, and every
// block shows what a list made afresh over the same layers shows (its
// layer's number, name, switches and place), the renamed row's state
// staying with its layer.
TEST(LayerListTest, BlocksTakenOverByLayersComingIntoViewShowThemAsAFreshList)
{
    ListFixture fixture(lettered(20));
    ProjectDocument& document = fixture.workspace.document;
    UndoManager& undo = fixture.workspace.undo;
    document.toggleLock({fixture.id(2)}, undo);
    fixture.settle();
    fixture.row(1).beginRenaming();
    fixture.settle();
    // Kept as an id, because the copies inserted below shift the indexes.
    const QUuid renaming = fixture.id(1);
    // Describes the visible rows by place, number, name, one switch and whether the rename field
    // is open, so that two lists can be compared as values.
    const auto shownBy = [&](const TimelineLayerList& list) {
        std::vector<std::tuple<int, QString, QString, bool, bool>> rows;
        for (const LayerListBlock* block : list.blocks()) {
            // A hidden block may still hold a former layer's content, which nobody sees, so it is
            // left out.
            if (block->isHidden())
                continue;
            const LayerListRow& row = *block->row();
            rows.emplace_back(block->y(), row.numberLabel()->text(), row.nameLabel()->text(),
                              row.switchButton(3)->isOn(), row.renameField()->isVisible());
        }
        // The order of the blocks depends on which were taken over by which layers. Sorting, first
        // by y, puts both lists in the order seen on screen.
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const auto check = [&](const char* step) {
        fixture.settle();
        ListFixture fresh(fixture.workspace.document.project());
        // An open rename field is state of the list and not of the project, so the fresh list has
        // to be given it by hand. The block is null if the layer is out of view there.
        if (LayerListBlock* block = fresh.list().block(renaming))
            block->row()->beginRenaming();
        fresh.settle();
        EXPECT_EQ(shownBy(fixture.list()), shownBy(fresh.list())) << step;
        // A failed assertion here leaves just this lambda, before the null block would be used on
        // the next line.
        ASSERT_TRUE(fixture.list().block(renaming)) << step;
        EXPECT_TRUE(fixture.list().block(renaming)->row()->renameField()->isVisible()) << step;
    };
    // Hidden blocks count too, so this is the number of blocks made and not the number in view.
    const size_t blocksBefore = fixture.list().findChildren<LayerListBlock*>().size();
    // The ids are gathered before the edit, so the copies themselves are not among the layers to
    // copy.
    std::vector<QUuid> every;
    for (const Layer& layer : fixture.shown().layers)
        every.push_back(layer.id);
    document.duplicateLayers(every, undo);
    check("copies beside every layer");
    EXPECT_EQ(fixture.list().findChildren<LayerListBlock*>().size(), blocksBefore)
        << "the blocks of the layers pushed out of view show the copies";
    // The copies went in as one step, so a single undo takes them all out and earlier layers come
    // back into view, through the same takeover in the other direction.
    undo.undo();
    check("undone");
    undo.redo();
    check("redone");
}
