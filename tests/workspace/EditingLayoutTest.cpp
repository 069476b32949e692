/*
 * Drives an editing layout built on a test workspace and checks what its widgets look like after
 * the editor state or the document changes. Each test builds its own LayoutWindow, changes panel
 * flags or the project through it, and reads back columns, sizes and object names. Where a change
 * takes widgets away, the pending deletions are delivered before the result is read. The pixel
 * expectations rest on the fixed window size that LayoutWindow sets.
 */
#include "workspace/EditingLayout.h"

#include "document/ProjectDocument.h"
#include "library/LibraryColumn.h"
#include "model/project/QMProject.h"
#include "platform/undo/UndoManager.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "workspace/EditingLayoutEmptyState.h"
#include "workspace/StatusBar.h"

#include "support/EventLoop.h"
#include "support/Snapshot.h"
#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// Clears the active identifier along with the list, so the project is plainly empty and does not
// also carry an identifier that matches nothing.
QMProject projectWithoutCompositions()
{
    QMProject project = QMProject::starter();
    project.compositions = {};
    project.activeCompositionID = std::nullopt;
    return project;
}

// A widget passed to deleteLater() lives on until an event loop handles the request, and a test
// body does not return to one by itself. The null receiver delivers the pending deletions of every
// object, so call this before checking that a widget is gone.
void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window-sized layout over a document in a window's context.
struct LayoutWindow {
    explicit LayoutWindow(QMProject project = QMProject::starter())
        : workspace(std::move(project)), document(workspace.document), editor(workspace.editor())
    {
        layout = std::make_unique<EditingLayout>(workspace.context);
        // The tests count on these numbers: column widths and handles add up to 1480, and the
        // status bar's top is worked out from 896.
        layout->resize(1480, 896);
        layout->show();
    }
    // Names from left to right, as the splitter holds them. It needs a project with a composition,
    // because columns() is null in the empty state.
    QStringList columnNames() const
    {
        QStringList names;
        for (int i = 0; i < layout->columns()->count(); ++i)
            names.append(layout->columns()->widget(i)->objectName());
        return names;
    }
    void snapshot(const QString& name) const { saveSnapshot(*layout, name); }

    // The order of these members matters: the two references bind into the workspace, so it is
    // built first, and the layout comes last so that it is destroyed while the workspace's context
    // still exists.
    TestWorkspace workspace;
    ProjectDocument& document;
    EditorState& editor;
    std::unique_ptr<EditingLayout> layout;
};

TEST(EditingLayoutTest, ColumnsFollowThePanelFlags)
{
    const QString library = QStringLiteral("libraryColumn");
    const QString centre = QStringLiteral("centreColumn");
    const QString inspector = QLatin1String(EditingLayout::inspectorName);
    struct FlagCase {
        bool library;
        bool inspector;
        QStringList columns;
        QList<int> minimumWidths;
    };
    const FlagCase cases[] = {
        {true, true, {library, centre, inspector}, {214, 460, 280}},
        {false, true, {centre, inspector}, {460, 280}},
        {true, false, {library, centre}, {214, 460}},
        {false, false, {centre}, {460}},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "library " << c.library << ", inspector " << c.inspector);
        LayoutWindow window;
        window.editor.libraryView().setMediaBrowserVisible(c.library);
        window.editor.inspectorView().setInspectorVisible(c.inspector);
        flushDeletions();
        EXPECT_EQ(window.columnNames(), c.columns);
        QList<int> minimums;
        for (int i = 0; i < window.layout->columns()->count(); ++i)
            minimums.append(window.layout->columns()->widget(i)->minimumWidth());
        EXPECT_EQ(minimums, c.minimumWidths);
        // The centre column takes whatever the side columns leave.
        const QList<int> sizes = window.layout->columns()->sizes();
        // Taken from the expected names: 1 when the library stands to the left, 0 when it is
        // hidden.
        const int centreIndex = int(c.columns.indexOf(centre));
        int total = 0;
        for (int size : sizes)
            total += size;
        // Handles lie only between columns, one fewer than there are columns. With all three
        // shown, 320 + centre + 300 + two handles make 1480, which leaves the centre 860 less two
        // handle widths.
        total += (int(sizes.size()) - 1) * window.layout->columns()->handleWidth();
        EXPECT_EQ(total, 1480);
        if (c.library) {
            EXPECT_EQ(sizes.first(), 320);
        }
        if (c.inspector) {
            EXPECT_EQ(sizes.last(), 300);
        }
        EXPECT_GE(sizes[centreIndex], 460);
    }
}

TEST(EditingLayoutTest, AHiddenColumnIsGoneAndComesBackNew)
{
    LayoutWindow window;
    EXPECT_EQ(window.layout->libraryColumn()->maximumWidth(), 460);
    EXPECT_EQ(window.layout->inspectorColumn()->maximumWidth(), 360);
    // A QPointer turns null when its widget is destroyed, so it tells a deleted column from one
    // that is merely hidden, where a plain pointer would dangle.
    QPointer<QWidget> library = window.layout->libraryColumn();
    // Set before the column goes, so that the tab of the rebuilt column can only come from the
    // editor state.
    window.editor.libraryView().setLeftLibraryTab(EditorState::LeftLibraryTab::browser);
    window.editor.libraryView().setMediaBrowserVisible(false);
    flushDeletions();
    EXPECT_TRUE(library.isNull());
    EXPECT_EQ(window.layout->libraryColumn(), nullptr);

    window.editor.libraryView().setMediaBrowserVisible(true);
    ASSERT_NE(window.layout->libraryColumn(), nullptr);
    // Built anew, on the tab the editor state still holds.
    EXPECT_EQ(window.layout->libraryColumn()->panel()->objectName(),
              LeftLibraryPanel::panelObjectName(EditorState::LeftLibraryTab::browser));
    EXPECT_EQ(window.columnNames().first(), QStringLiteral("libraryColumn"));
}

TEST(EditingLayoutTest, TheCentreColumnStacksViewerAndTransportOverTheTimeline)
{
    LayoutWindow window;
    QSplitter* centre = window.layout->centreColumn();
    ASSERT_EQ(centre->count(), 2);
    EXPECT_EQ(centre->widget(0), window.layout->viewerStack());
    EXPECT_EQ(centre->widget(1), window.layout->timeline());
    EXPECT_EQ(window.layout->timeline()->objectName(), QLatin1String(EditingLayout::timelineName));
    QWidget* viewer = window.layout->viewerStack()->findChild<QWidget*>(QLatin1String(EditingLayout::viewerName));
    QWidget* transport =
        window.layout->viewerStack()->findChild<QWidget*>(QLatin1String(EditingLayout::transportBarName));
    ASSERT_TRUE(viewer && transport);
    EXPECT_EQ(transport->height(), 44);
    // QRect::bottom() is the last row inside the rectangle, y + height - 1, so a viewer 300 high
    // at y 0 ends at 299 and the transport has to start at 300.
    EXPECT_EQ(transport->y(), viewer->geometry().bottom() + 1) << "no gap under the viewer";

    // The column's height is shared in the proportion of the ideal heights,
    // 360 to 340.
    window.snapshot(QStringLiteral("editing-layout"));
    const QList<int> initial = centre->sizes();
    // Cross-multiplied form of initial[0] / 360 == initial[1] / 340. Heights of 432 and 408, for
    // example, give 146880 / 146880 = 1; the tolerance of one percent absorbs rounding to whole
    // pixels.
    EXPECT_NEAR(initial[0] * 340.0 / (initial[1] * 360.0), 1.0, 0.01);

    // Dragging the divider never squeezes the viewer stack below 240 or the
    // timeline below 180.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.layout.get()));
    QWindow* handle = window.layout->windowHandle();
    const auto drag = [&](int dy) {
        // Handle 1 is the divider between the two widgets; a splitter's handle 0 stays hidden. The
        // grip is worked out anew for each drag, since the last one moved the divider, and in
        // window coordinates because the events go to the QWindow.
        const QPoint grip = centre->handle(1)->mapTo(window.layout.get(), centre->handle(1)->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(0, dy / 2));
        QTest::mouseMove(handle, grip + QPoint(0, dy));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, dy));
    };
    // Both distances exceed the window's height, so the divider stops at a minimum height and not
    // where the mouse is released.
    drag(-2000);
    EXPECT_EQ(centre->sizes()[0], 240);
    EXPECT_EQ(window.layout->viewerStack()->height(), 240);
    drag(3000);
    EXPECT_EQ(centre->sizes()[1], 180);

    // The status bar spans the whole width under all columns.
    EXPECT_EQ(window.layout->statusBar()->geometry(), QRect(0, 896 - 24, 1480, 24));
}

TEST(EditingLayoutTest, AProjectWithoutCompositionsInvitesToCreateOne)
{
    LayoutWindow window(projectWithoutCompositions());
    ASSERT_TRUE(window.layout->isShowingEmptyProject());
    EXPECT_EQ(window.layout->statusBar(), nullptr);
    EXPECT_EQ(window.layout->columns(), nullptr);
    window.snapshot(QStringLiteral("empty-project"));

    // The spy records only what is emitted after it is connected, so it has to exist before the
    // click.
    QSignalSpy requests(window.layout.get(), &EditingLayout::newCompositionRequested);
    QPushButton* button = window.layout->emptyProjectState()->newCompositionButton();
    EXPECT_EQ(button->text(), QStringLiteral("New Composition"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Create a composition or sequence to work in"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(requests.count(), 1);

    // The first composition brings the editing layout with its status bar.
    UndoManager undo;
    window.document.createComposition(CompositionPreset::defaultPreset(), std::nullopt, EditingMode::layers, undo);
    // findChildren() would still count an empty state that is only waiting to be deleted.
    flushDeletions();
    EXPECT_FALSE(window.layout->isShowingEmptyProject());
    EXPECT_NE(window.layout->statusBar(), nullptr);
    EXPECT_EQ(window.layout->findChildren<EmptyProjectState*>().size(), 0);
}

TEST(EditingLayoutTest, AStaleActiveIdentifierStillShowsTheFirstComposition)
{
    QMProject project = QMProject::starter();
    // A fresh identifier matches no composition while the starter's list stays as it was, so the
    // empty state has to depend on the list and not on whether the identifier resolves.
    project.activeCompositionID = QUuid::createUuid();
    LayoutWindow window(project);
    EXPECT_FALSE(window.layout->isShowingEmptyProject());
}

} // namespace
