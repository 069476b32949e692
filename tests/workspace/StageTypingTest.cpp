// Typing on the stage among the window's other steps, through the window's
// own menus and panels: a step made while the text box is open (a Layer menu
// command, a behaviour applied from its tab) is a step of its own after the
// typing, so that undo walks them back one at a time; and editing elsewhere
// in the window ends the typing as a click away does.

#include "RecordingApplication.h"
#include "render/StageScene.h"
#include "WorkspaceWindowFixture.h"
#include "library/behaviors/BehaviorsListView.h"
#include "stage/overlays/StageTextEditor.h"
#include "support/EventLoop.h"
#include "support/Snapshot.h"
#include "workspace/commands/MenuBar.h"
#include "workspace/commands/MenuCommands.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

class StageTypingTest : public WorkspaceWindowTest {
protected:
    StageTypingTest() : menus(application, WindowCommands::table())
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        StageSceneBuilder::reloadPreference();
    }
    ~StageTypingTest() override { window.reset(); }

    void SetUp() override
    {
        open();
        MenuBar::install(window.get(), menus);
        window->resize(1440, 900);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        runEventLoop(std::chrono::milliseconds(0));
    }

    QAction* item(const char* id) const { return menus.action(QString::fromLatin1(id)); }
    // Triggers a menu item as a person's choice would, once the menus are
    // up to date with the window.
    void choose(const char* id)
    {
        menus.refresh();
        QAction* action = item(id);
        ASSERT_TRUE(action && action->isEnabled()) << id;
        action->trigger();
        runEventLoop(std::chrono::milliseconds(0));
    }
    QString undoItemText()
    {
        runEventLoop(std::chrono::milliseconds(0));
        menus.refresh();
        return item("undo")->isEnabled() ? item("undo")->text() : QString();
    }

    // The stage's text editor once it has begun and has the keys, or null.
    StageTextEditor* typing() const
    {
        StageTextEditor* view = nullptr;
        const bool ready = QTest::qWaitFor(
            [&] {
                view = window->findChild<StageTextEditor*>();
                return view && view->isVisible() && view->didBegin() && view->hasFocus();
            },
            2000);

        return ready ? view : nullptr;
    }
    bool boxOnStage() const
    {
        const StageTextEditor* view = window->findChild<StageTextEditor*>();
        return view && view->isVisible();
    }

    // A double-click on the behaviour's row in the Behaviours tab.
    void applyBehaviour(const char* id)
    {
        editor().libraryView().setMediaBrowserVisible(true);
        editor().libraryView().setLeftLibraryTab(EditorState::LeftLibraryTab::behaviors);
        runEventLoop(std::chrono::milliseconds(0));
        auto* list = window->findChild<BehaviorsListView*>(QStringLiteral("behaviorsList"));
        ASSERT_TRUE(list && list->isVisible());
        const int row = list->listModel().rowOf(QString::fromLatin1(id));
        ASSERT_GE(row, 0) << id;
        list->scrollTo(list->listModel().index(row));
        const QPoint at = list->visualRect(list->listModel().index(row)).center();
        // A person's double-click: a click, then the second press (the
        // double-click event) and its release.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        runEventLoop(std::chrono::milliseconds(0));
    }

    const Layer* layerOfKind(LayerKind kind) const
    {
        for (const Layer& layer : composition().layers) {
            if (layer.kind() == kind)
                return &layer;
        }
        return nullptr;
    }
    // A still of the composition's size, as the footage under a title.
    QUuid addFootage()
    {
        QImage still(320, 180, QImage::Format_ARGB32);
        QPainter painter(&still);
        QLinearGradient gradient(0, 0, 320, 180);
        gradient.setColorAt(0, QColor(255, 140, 0));
        gradient.setColorAt(1, QColor(40, 120, 255));
        painter.fillRect(still.rect(), gradient);
        painter.end();
        const QString path = settingsFolder.filePath(QStringLiteral("footage.png"));
        EXPECT_TRUE(still.save(path));
        const MediaAsset asset{.name = QStringLiteral("footage.png"),
                               .kind = MediaKind::image,
                               .path = path,
                               .duration = QMTime::fromSeconds(10),
                               .naturalSize = QMSize(320, 180)};
        document->performWithoutUndo([&](QMProject& project) { project.assets.push_back(asset); });
        return *document->addLayer(asset, QMTime::zero, QMTime::zero, QMTime::fromSeconds(10), std::nullopt,
                                   std::nullopt, setupSteps);
    }
    QString textOf(const QUuid& id) const { return composition().layer(id)->content.textContent()->string; }
    bool fadesIn(const QUuid& id) const { return composition().layer(id)->transform.opacity.isAnimated(); }

    QTemporaryDir settingsFolder;
    RecordingApplication application;
    MenuCommands menus;
};

} // namespace

// New Text Layer, typing, Fade In from the Behaviours tab and New Solid
// Layer, all without leaving the box, then Esc: four steps in the order they
// were made, each undone on its own, the typing one "Edit Text" step.
TEST_F(StageTypingTest, StepsMadeWhileTypingAreUndoneOneAtATimeInTheirOrder)
{
    choose("addTextLayer");
    StageTextEditor* view = typing();
    ASSERT_TRUE(view);
    const QUuid text = layerOfKind(LayerKind::text)->id;
    const QString typedOver = textOf(text);
    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Add Text Layer"));

    view->box()->selectAll();
    QTest::keyClicks(view, QStringLiteral("Hi"));
    ASSERT_EQ(textOf(text), QStringLiteral("Hi"));
    // The box undoes its own typing first.
    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Typing"));

    applyBehaviour("entrance.fade-in");
    ASSERT_TRUE(fadesIn(text));
    choose("addSolidLayer");
    ASSERT_TRUE(layerOfKind(LayerKind::solid));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Escape);
    runEventLoop(std::chrono::milliseconds(0));
    EXPECT_FALSE(editor().stageView().editingTextLayerID());
    EXPECT_FALSE(boxOnStage());

    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Add Solid Layer"));
    choose("undo");
    EXPECT_FALSE(layerOfKind(LayerKind::solid));
    EXPECT_TRUE(fadesIn(text));
    EXPECT_EQ(textOf(text), QStringLiteral("Hi"));

    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Apply Fade In"));
    choose("undo");
    EXPECT_FALSE(fadesIn(text));
    EXPECT_EQ(textOf(text), QStringLiteral("Hi"));

    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Edit Text"));
    choose("undo");
    ASSERT_TRUE(composition().layer(text));
    EXPECT_EQ(textOf(text), typedOver);
    EXPECT_FALSE(fadesIn(text));

    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Add Text Layer"));
    choose("undo");
    EXPECT_TRUE(composition().layers.empty());
    EXPECT_EQ(undoItemText(), QString());

    // And forward again in the same order.
    for (const char* name : {"Add Text Layer", "Edit Text", "Apply Fade In", "Add Solid Layer"}) {
        menus.refresh();
        EXPECT_EQ(item("redo")->text(), QStringLiteral("Redo %1").arg(QLatin1String(name)));
        choose("redo");
    }
    EXPECT_EQ(textOf(text), QStringLiteral("Hi"));
    EXPECT_TRUE(fadesIn(text));
    EXPECT_TRUE(layerOfKind(LayerKind::solid));
}

// Without typing: the new solid's step is undone first, then the text
// layer's; no empty "Edit Text" step stands between them.
TEST_F(StageTypingTest, ANewLayerWhileTheBoxIsOpenIsItsOwnStep)
{
    choose("addTextLayer");
    ASSERT_TRUE(typing());
    choose("addSolidLayer");
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Escape);
    runEventLoop(std::chrono::milliseconds(0));

    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Add Solid Layer"));
    choose("undo");
    EXPECT_FALSE(layerOfKind(LayerKind::solid));
    ASSERT_TRUE(layerOfKind(LayerKind::text));
    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Add Text Layer"));
    choose("undo");
    EXPECT_TRUE(composition().layers.empty());
}

// A new text layer while typing: the typing so far is the first layer's
// step, and the box goes on with the new layer as a session of its own.
TEST_F(StageTypingTest, ANewTextLayerWhileTypingMovesTheTypingToIt)
{
    choose("addTextLayer");
    StageTextEditor* view = typing();
    ASSERT_TRUE(view);
    const QUuid first = layerOfKind(LayerKind::text)->id;
    view->box()->selectAll();
    QTest::keyClicks(view, QStringLiteral("One"));
    choose("addTextLayer");
    ASSERT_EQ(composition().layers.size(), 2u);
    const QUuid second = composition().layers.front().id;
    ASSERT_NE(second, first);
    view = typing();
    ASSERT_TRUE(view);
    EXPECT_EQ(editor().stageView().editingTextLayerID(), std::optional(second));
    view->box()->selectAll();
    QTest::keyClicks(view, QStringLiteral("Two"));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(textOf(first), QStringLiteral("One"));
    EXPECT_EQ(textOf(second), QStringLiteral("Two"));

    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Edit Text"));
    choose("undo");
    EXPECT_NE(textOf(second), QStringLiteral("Two"));
    EXPECT_EQ(textOf(first), QStringLiteral("One"));
    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Add Text Layer"));
    choose("undo");
    EXPECT_FALSE(composition().layer(second));
    EXPECT_EQ(textOf(first), QStringLiteral("One"));
    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Edit Text"));
    choose("undo");
    EXPECT_NE(textOf(first), QStringLiteral("One"));
    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Add Text Layer"));
    choose("undo");
    EXPECT_TRUE(composition().layers.empty());
}

// While the box is open and has no typing of its own to undo, Undo names
// and undoes the window's step before it, the box closing first.
TEST_F(StageTypingTest, UndoWithNothingTypedEndsTheTypingAndUndoesTheStepBefore)
{
    choose("addTextLayer");
    StageTextEditor* view = typing();
    ASSERT_TRUE(view);
    QTest::keyClicks(view, QStringLiteral("ab"));
    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Typing"));
    choose("undo");
    ASSERT_TRUE(boxOnStage());
    EXPECT_EQ(view->box()->toPlainText(), textOf(layerOfKind(LayerKind::text)->id));

    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Add Text Layer"));
    choose("undo");
    EXPECT_TRUE(composition().layers.empty());
    EXPECT_FALSE(editor().stageView().editingTextLayerID());
    EXPECT_FALSE(boxOnStage());
    menus.refresh();
    EXPECT_EQ(item("redo")->text(), QStringLiteral("Redo Add Text Layer"));
}

// Editing in the inspector ends the typing as a click away does: the box
// leaves the stage (so the picture under the title shows again) and the
// typing so far is one "Edit Text" step. A click on a layer on the stage
// only selects it and leaves the box open.
TEST_F(StageTypingTest, EditingInTheInspectorEndsTheTypingAsAClickAwayDoes)
{
    const QUuid footage = addFootage();
    choose("addTextLayer");
    StageTextEditor* view = typing();
    ASSERT_TRUE(view);
    const QUuid text = layerOfKind(LayerKind::text)->id;
    view->box()->selectAll();
    QTest::keyClicks(view, QStringLiteral("Hi"));
    runEventLoop(std::chrono::milliseconds(50));
    saveSnapshot(*window, QStringLiteral("typing-box-open"));

    const QRectF box = view->proxy()->sceneBoundingRect();
    const QPoint beside = (box.center() + QPointF(box.width() / 2 + 24, 0)).toPoint();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, beside);
    runEventLoop(std::chrono::milliseconds(0));
    EXPECT_EQ(editor().selection().selectedLayerIDs(), QSet<QUuid>{footage});
    EXPECT_TRUE(boxOnStage());
    EXPECT_EQ(editor().stageView().editingTextLayerID(), std::optional(text));

    // The text's own field in the inspector, once the title is inspected again.
    editor().selection().selectLayers(std::vector<QUuid>{text});
    QPlainTextEdit* field = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            field = window->findChild<QPlainTextEdit*>(QStringLiteral("textBox"));
            return field && field->isVisible();
        },
        2000));
    ASSERT_TRUE(boxOnStage());
    QTest::mouseClick(field->viewport(), Qt::LeftButton);
    runEventLoop(std::chrono::milliseconds(0));
    EXPECT_FALSE(editor().stageView().editingTextLayerID());
    EXPECT_FALSE(boxOnStage());
    EXPECT_FALSE(document->isInteracting());
    EXPECT_EQ(undoItemText(), QStringLiteral("Undo Edit Text"));
    if (qEnvironmentVariableIsSet("QM_UI_SNAPSHOTS")) {
        // Once the stage has drawn the frame with the typed title.
        runEventLoop(std::chrono::milliseconds(500));
        saveSnapshot(*window, QStringLiteral("typing-ended-by-inspector"));
    }

    // The inspector's own typing is a step of its own after the stage's.
    QTest::keyClick(field, Qt::Key_Exclam);
    EXPECT_EQ(textOf(text), QStringLiteral("Hi!"));
    choose("undo");
    EXPECT_EQ(textOf(text), QStringLiteral("Hi"));
}
