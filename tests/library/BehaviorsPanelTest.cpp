/*
 * Tests the behaviours panel from the selection through to the document: the selected layers and
 * the search decide which rows are listed and which are compatible, and applying a row stamps
 * layers, sets a status message and may record an undo step. The fixture holds a workspace with
 * four layers and a visible panel, while a model tester watches the list in each test. Some tests
 * call the panel directly; others send mouse events to the list's viewport, so the row layout and
 * the drag threshold are covered too. Expected lists come mostly from BehaviorCatalog, the same
 * source the panel is compared with throughout.
 */
#include "library/behaviors/BehaviorRow.h"
#include "library/behaviors/BehaviorsListView.h"
#include "library/behaviors/BehaviorsPanel.h"
#include "document/ProjectDocument.h"
#include "effects/BehaviorCatalog.h"
#include "ui/controls/SharedControls.h"
#include "ui/drag/LibraryDrags.h"
#include "ui/state/EditorState.h"

#include "ViewDragCapture.h"
#include "ViewMenuRequest.h"
#include "support/ButtonLook.h"
#include "support/Snapshot.h"
#include "support/TestWorkspace.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The lock defaults to off, so only a layer meant to refuse edits has to mention it. Each layer
// starts at zero and runs for five seconds.
Layer behaviorTestLayer(const char* name, LayerContent content, bool locked = false)
{
    Layer layer(QString::fromLatin1(name), std::move(content), {QMTime::zero, QMTime::fromSeconds(5)});
    layer.isLocked = locked;
    return layer;
}

// Tests address these layers by position: 0 is text, 1 video, 2 audio and 3 a locked text layer.
// Inserting a layer anywhere but at the end shifts the indices used in every test that calls
// layer(i).
QMProject behaviorTestProject()
{
    QMProject project;
    Composition main = Composition::make({.name = QStringLiteral("Main")});
    main.layers = {behaviorTestLayer("Title", LayerContent::text(TextContent())),
                   behaviorTestLayer("Clip", LayerContent::video(QUuid::createUuid())),
                   behaviorTestLayer("Music", LayerContent::audio(QUuid::createUuid())),
                   behaviorTestLayer("Locked", LayerContent::text(TextContent()), true)};
    project.compositions = {main};
    return project;
}

// Shared set-up for the panel tests. The workspace is declared first, so it is built before the
// panel that uses its context and destroyed after it.
class BehaviorsPanelTest : public testing::Test {
protected:
    BehaviorsPanelTest() : workspace(behaviorTestProject())
    {
        panel = std::make_unique<BehaviorsPanel>(workspace.context);
        // In Fatal mode the tester aborts the run as soon as the model breaks Qt's item model
        // rules, so each selection, filter or search change in a test also checks the model's
        // signals and indices.
        tester = std::make_unique<QAbstractItemModelTester>(&panel->list().listModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        panel->resize(320, 700);
        // The panel has to be shown: isVisible() on a child is false while its window is hidden,
        // and the empty state checks depend on it.
        panel->show();
    }
    ~BehaviorsPanelTest() override
    {
        // The tester goes first because it watches a model that belongs to the panel. Objects the
        // panel released with deleteLater are then deleted at once, while the workspace still
        // exists, and do not linger into the next test.
        tester.reset();
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const Layer& layer(int i) { return workspace.document.activeComposition()->layers.at(i); }
    // Entries mix section headers and behaviours in one flat list; a header is an entry whose
    // behavior is empty.
    qsizetype shownBehaviors() const
    {
        qsizetype n = 0;
        for (const BehaviorsListEntry& e : panel->list().listModel().entries())
            n += e.behavior ? 1 : 0;
        return n;
    }
    // Whatever is not a behaviour is a header, so the two counts add up to the number of entries.
    qsizetype shownSections() const
    {
        return qsizetype(panel->list().listModel().entries().size()) - shownBehaviors();
    }
    // Null means the behaviour is not listed at present, which is how tests check that a row is
    // hidden. The pointer leads into the model's entries, so ask again after a change of
    // selection, filter or search and do not keep it.
    const BehaviorsListEntry* shown(const QString& id) const
    {
        const int row = panel->list().listModel().rowOf(id);
        return row < 0 ? nullptr : &panel->list().listModel().entries()[size_t(row)];
    }
    QString status() { return workspace.editor().statusMessage().value_or(QString()); }
    QString footerSelection() { return panel->findChild<QLabel*>(QStringLiteral("behaviorsSelectionText"))->text(); }
    SelectionState& selection() { return workspace.editor().selection(); }
    // A behaviour that suits audio layers and not text layers.
    const Behavior& audioOnly() const
    {
        for (const Behavior& b : BehaviorCatalog::all()) {
            if (!b.applies(LayerKind::text) && b.applies(LayerKind::audio))
                return b;
        }
        // A reference has to be returned, so the first behaviour stands in when none fits the
        // description.
        return BehaviorCatalog::all().front();
    }
    // The lookup is dereferenced unchecked, so this id must stay in the catalogue.
    const Behavior& fadeIn() const { return *BehaviorCatalog::behavior(QStringLiteral("entrance.fade-in")); }

    TestWorkspace workspace;
    std::unique_ptr<BehaviorsPanel> panel;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(BehaviorsPanelTest, WithoutASelectionEverythingIsListedAndAnApplyAsksForALayer)
{
    // These totals are written out, not computed: adding a behaviour or a section to the catalogue
    // means changing them, along with the label text below.
    EXPECT_EQ(shownBehaviors(), 65);
    EXPECT_EQ(shownSections(), 11);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("behaviorsPresetCount"))->text(), QStringLiteral("65 presets"));
    EXPECT_EQ(footerSelection(), QStringLiteral("Select a layer"));
    for (const BehaviorsListEntry& e : panel->list().listModel().entries())
        EXPECT_TRUE(e.isCompatible);
    // With no layer selected, apply only explains what to do; the document and the undo history
    // stay as they were.
    panel->apply(fadeIn());
    EXPECT_EQ(status(), QStringLiteral("Select a layer, then apply a behaviour — or drag it onto a clip."));
    EXPECT_FALSE(workspace.undo.canUndo());
}

TEST_F(BehaviorsPanelTest, ThePrimaryLayerNarrowsTheListAndTheSwitchWidensIt)
{
    selection().selectLayer(layer(0).id);
    EXPECT_EQ(panel->focusKind(), LayerKind::text);
    saveSnapshot(*panel, QStringLiteral("behaviors-tab-text"));
    EXPECT_EQ(footerSelection(), QStringLiteral("1 selected"));
    // The expected number comes from the catalogue with an empty search, so it follows changes to
    // the catalogue by itself.
    EXPECT_EQ(shownBehaviors(), qsizetype(BehaviorCatalog::behaviors(QString(), LayerKind::text).size()));
    EXPECT_FALSE(shown(audioOnly().id));
    const BehaviorsListEntry& firstHeader = panel->list().listModel().entries().front();
    EXPECT_EQ(firstHeader.count,
              qsizetype(BehaviorCatalog::grouped(QString(), LayerKind::text).front().behaviors.size()));

    // Text primary, audio also selected: audio behaviours hidden until the
    // switch is off, then compatible.
    selection().selectLayer(layer(2).id);
    // The true argument adds to the selection, and the layer added last becomes the primary one.
    // Text is therefore added after audio.
    selection().selectLayer(layer(0).id, true);
    EXPECT_EQ(panel->focusKind(), LayerKind::text);
    EXPECT_FALSE(shown(audioOnly().id));
    panel->findChild<IconButton*>(QStringLiteral("behaviorsFilterButton"))->click();
    EXPECT_FALSE(panel->filterToSelection());
    EXPECT_EQ(panel->findChild<IconButton*>(QStringLiteral("behaviorsFilterButton"))->systemImage(),
              QStringLiteral("line.3.horizontal.decrease.circle"));
    ASSERT_TRUE(shown(audioOnly().id));
    // Compatible means that some selected layer suits the behaviour, not that the primary one
    // does: here only the audio layer takes it.
    EXPECT_TRUE(shown(audioOnly().id)->isCompatible);
    panel->apply(audioOnly());
    // Just one of the two selected layers is stamped, so the message carries no "to 2 layers"
    // ending.
    EXPECT_EQ(status(), QStringLiteral("Applied %1.").arg(audioOnly().name));

    // A primary layer that is not in the composition narrows nothing.
    panel->setFilterToSelection(true);
    selection().selectLayer(layer(0).id);
    // A fresh id matches no layer, so as the primary selection it has no kind to report.
    selection().selectLayer(QUuid::createUuid(), true);
    EXPECT_EQ(panel->focusKind(), std::nullopt);

    // Search: trimmed, case-blind, over summaries and category names too.
    panel->setFilterToSelection(false);
    panel->setSearchText(QStringLiteral("  FADE "));
    // The count for the padded, upper-case search is kept and compared with the plain one, which
    // avoids a fixed number that would change with the catalogue.
    const qsizetype fades = shownBehaviors();
    panel->setSearchText(QStringLiteral("fade"));
    EXPECT_EQ(shownBehaviors(), fades);
    panel->setSearchText(QStringLiteral("entrance"));
    EXPECT_GE(shownBehaviors(), 10);
}

TEST_F(BehaviorsPanelTest, EmptyStatesNameWhyAndOfferShowAllTypes)
{
    // One state of the panel and what its empty list should show. The text depends on both the
    // selection and the filter, the button on the filter alone: with the filter off there is
    // nothing left to widen.
    struct Case {
        bool selectLayer;
        bool filter;
        const char* text;
        bool button;
    };
    const Case cases[] = {
        {true, true, "No behaviours match this layer type.", true},
        {false, true, "No behaviours match your search.", true},
        {true, false, "No behaviours match your search.", false},
    };
    for (const Case& c : cases) {
        if (c.selectLayer)
            selection().selectLayer(layer(0).id);
        else
            workspace.editor().clearLayerSelection();
        // Each case sets the filter again because the click on the button in the case before has
        // switched it off.
        panel->setFilterToSelection(c.filter);
        panel->setSearchText(QStringLiteral("qqqqq"));
        auto* empty = panel->findChild<QWidget*>(QStringLiteral("behaviorsEmptyState"));
        EXPECT_TRUE(empty->isVisible()) << c.text;
        EXPECT_EQ(empty->findChild<QLabel*>(QStringLiteral("emptyStateText"))->text(), QString::fromUtf8(c.text));
        auto* showAll = panel->findChild<QPushButton*>(QStringLiteral("behaviorsShowAllButton"));
        EXPECT_EQ(showAll->isVisible(), c.button) << c.text;
        if (c.button) {
            EXPECT_LT(medianGrey(*showAll), 90) << "the program's dark push button";
            showAll->click();
            EXPECT_FALSE(panel->filterToSelection());
        }
    }
}

TEST_F(BehaviorsPanelTest, ApplyOutcomesAndTheirMessages)
{
    // Two of three stamped: one undo step, all three rows expanded.
    selection().selectLayers({layer(0).id, layer(1).id, layer(3).id});
    panel->apply(fadeIn());
    EXPECT_EQ(status(), QStringLiteral("Applied Fade In to 2 layers."));
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Apply Fade In"));
    for (int i : {0, 1, 3})
        EXPECT_TRUE(workspace.editor().timelineView().expandedPropertyRows().contains(layer(i).id)) << i;

    // Only a locked layer: nothing stamped, nothing expanded.
    workspace.undo.removeAll();
    // The first half left this layer's rows open. Toggling closes them, so the last check can tell
    // whether the failed apply opened them again.
    workspace.editor().timelineView().togglePropertyRows(layer(3).id);
    selection().selectLayer(layer(3).id);
    panel->apply(fadeIn());
    EXPECT_EQ(status(), QStringLiteral("Fade In doesn’t apply to the selected layer type."));
    EXPECT_FALSE(workspace.undo.canUndo());
    EXPECT_FALSE(workspace.editor().timelineView().expandedPropertyRows().contains(layer(3).id));
}

TEST_F(BehaviorsPanelTest, RowsSelectApplyDragAndFadeWhenUnsuited)
{
    selection().selectLayer(layer(2).id); // audio
    panel->setFilterToSelection(false);
    const QString id = fadeIn().id;
    ASSERT_TRUE(shown(id));
    EXPECT_FALSE(shown(id)->isCompatible);

    BehaviorsListView& list = panel->list();
    // The row is scrolled into view before its rectangle is read, as the clicks below are sent in
    // viewport coordinates.
    list.scrollTo(list.listModel().index(list.listModel().rowOf(id)));
    const QRectF rect = list.rowRect(id);
    const BehaviorRow::Layout l = BehaviorRow::layout(rect, fadeIn());
    // Halfway between the name and the apply button, so the click hits neither and tests the row
    // itself.
    const QPoint gapPoint((l.name.right() + l.applyButton.left()) / 2 + 2, int(rect.center().y()));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, gapPoint);
    EXPECT_EQ(panel->selectedBehaviorID(), id) << "the gap selects";
    EXPECT_TRUE(shown(id)->isSelected);

    // This click has to come before the double click: that one sets the very message whose absence
    // is checked here.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, l.applyButton.center().toPoint());
    EXPECT_NE(status(), QStringLiteral("Fade In doesn’t apply to the selected layer type."))
        << "the button is disabled while unsuited";
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, gapPoint);
    EXPECT_EQ(status(), QStringLiteral("Fade In doesn’t apply to the selected layer type."))
        << "a double click still asks the panel";

    // Made without a parent, the menu belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(list.makeContextMenu(id, nullptr));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Apply to Selection"));
    EXPECT_FALSE(menu->actions().front()->isEnabled());

    BehaviorsListModel& model = list.listModel();
    // Qt's mimeData hands ownership of its result to the caller. The payload is compared as
    // literal bytes, so a change to the drag format shows up here.
    const std::unique_ptr<QMimeData> drag(model.mimeData({model.index(model.rowOf(id))}));
    EXPECT_EQ(drag->data(BehaviorDrag::mimeType()), QByteArray(R"({"behaviorID":"entrance.fade-in"})"));

    EXPECT_EQ(BehaviorRow::rowTip(false), QStringLiteral("Does not apply to the selected layers"));
    EXPECT_EQ(BehaviorRow::nameTip(fadeIn()), QStringLiteral("Fade In — drag onto a clip or double-click to apply"));

    // The highlight survives a search that hides it.
    panel->setSearchText(QStringLiteral("spin"));
    // While the search hides the row there is no entry to carry the highlight, so the panel has to
    // remember the selected behaviour apart from the list.
    EXPECT_FALSE(shown(id));
    panel->setSearchText(QString());
    EXPECT_TRUE(shown(id)->isSelected);
}

// Through the list's own mouse handling: a row leaves as its behaviour's
// payload and nothing else, suited to the selection or not; a section
// header cannot be dragged; the drag is no click.
TEST_F(BehaviorsPanelTest, ThePointerDragsTheBehaviourUnderThePress)
{
    selection().selectLayer(layer(2).id); // audio: Fade In does not suit
    panel->setFilterToSelection(false);
    BehaviorsListView& list = panel->list();
    const BehaviorsListModel& model = list.listModel();
    // Scrolls first, then reads the rectangle, so the point is valid for the current scroll
    // position. Forty pixels from the left edge lands on the row's body, away from the apply
    // button. Both points of a drag use it, so the second call finds the row already in view.
    const auto rowPoint = [&](const QString& id) {
        list.scrollTo(model.index(model.rowOf(id)));
        const QRectF rect = list.rowRect(id);
        return QPoint(int(rect.left()) + 40, int(rect.center().y()));
    };
    // The pair covers both sides for an audio layer: Fade In does not suit it, the other behaviour
    // does, and both must leave as a drag.
    for (const Behavior& b : {fadeIn(), audioOnly()}) {
        const std::optional<librarytest::DraggedData> dragged =
            librarytest::dragFrom(list, rowPoint(b.id), rowPoint(b.id) + QPoint(30, 40));
        ASSERT_TRUE(dragged) << b.id.toStdString();
        EXPECT_EQ(dragged->formats, QStringList{BehaviorDrag::mimeType()});
        EXPECT_EQ(dragged->data.at(BehaviorDrag::mimeType()), BehaviorDrag{b.id}.encoded());
        EXPECT_TRUE(dragged->hasPixmap) << "the row as drawn goes with the pointer";
    }
    EXPECT_FALSE(panel->selectedBehaviorID()) << "a drag selects no behaviour";

    list.scrollToTop();
    const QRect header = list.visualRect(model.index(0));
    // Makes sure the first entry really is a header; otherwise the refused drag below would prove
    // nothing about headers.
    ASSERT_FALSE(model.entries().front().behavior);
    EXPECT_FALSE(librarytest::dragFrom(list, header.center(), header.center() + QPoint(30, 40)));
}

// Through the list's own mouse handling: a press followed by a move shorter
// than the drag distance starts no drag, so the press stays a click that
// selects the behaviour, and a double click that wobbles as much applies it.
TEST_F(BehaviorsPanelTest, AMoveShorterThanTheDragDistanceStartsNoDrag)
{
    selection().selectLayer(layer(0).id); // text: Fade In suits
    BehaviorsListView& list = panel->list();
    const BehaviorsListModel& model = list.listModel();
    list.scrollTo(model.index(model.rowOf(fadeIn().id)));
    const QRectF rect = list.rowRect(fadeIn().id);
    const QPoint at(int(rect.left()) + 40, int(rect.center().y()));
    const int distance = QApplication::startDragDistance();
    // From 3 upwards both parts of the wobble are above zero, so the pointer moves on both axes; a
    // distance of 2 would give (1, 0).
    ASSERT_GE(distance, 3);
    // Qt measures drag distance as the sum of both axes. With a distance of 10 this is (5, 4), a
    // sum of 9; with 3 it is (1, 1), a sum of 2.
    const QPoint wobble(distance / 2, distance - distance / 2 - 1); // one short of the distance

    EXPECT_FALSE(librarytest::dragFrom(list, at, at + wobble));
    EXPECT_EQ(panel->selectedBehaviorID(), std::optional<QString>(fadeIn().id)) << "the press stayed a click";

    QWidget* viewport = list.viewport();
    // The same small slip is played by hand between press and release, and the double click lands
    // where the pointer ended up. The layer is text, so the apply goes through and records its
    // step.
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseMove(viewport, at + wobble);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + wobble);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at + wobble);
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Apply Fade In"));
    EXPECT_EQ(status(), QStringLiteral("Applied Fade In."));
}

// Through the list's own pointer handling: the "+" and the body show their
// tips, a right-click on a row opens its menu, and a section header has
// none.
TEST_F(BehaviorsPanelTest, RowPartsTipAndOpenTheirMenu)
{
    selection().selectLayer(layer(2).id); // audio: Fade In does not suit
    panel->setFilterToSelection(false);
    BehaviorsListView& list = panel->list();
    QWidget* viewport = list.viewport();
    const QString id = fadeIn().id;
    list.scrollTo(list.listModel().index(list.listModel().rowOf(id)));
    const QRectF rect = list.rowRect(id);
    const BehaviorRow::Layout l = BehaviorRow::layout(rect, fadeIn());
    const QPoint button = l.applyButton.center().toPoint();
    const QPoint body(int(rect.left()) + 40, int(rect.center().y()));

    // The tip is set on the viewport as the pointer moves, so each move must come before its
    // check. The false passed to both tip functions stands for a row that does not suit the
    // selection.
    QTest::mouseMove(viewport, button);
    EXPECT_EQ(viewport->toolTip(), BehaviorRow::buttonTooltip(false));
    QTest::mouseMove(viewport, body);
    EXPECT_EQ(viewport->toolTip(), BehaviorRow::rowTip(false));

    QMenu* opened = librarytest::menuRequestedAt(list, body);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->objectName(), QStringLiteral("behaviorMenu"));
    EXPECT_EQ(opened->actions().size(), 1);
    // The row's menu is closed before the header is tried, so that no menu is left open from the
    // first request.
    opened->close();

    list.scrollToTop();
    ASSERT_FALSE(list.listModel().entries().front().behavior);
    EXPECT_FALSE(librarytest::menuRequestedAt(list, list.visualRect(list.listModel().index(0)).center()));
}

} // namespace
