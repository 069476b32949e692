/*
 * Drives the library column with real clicks, editor state changes and hover events, then reads
 * the result back from the widget tree. Clicking a tab and setting it from elsewhere both meet in
 * the editor's library view, so the tests check that state, the shown panel and the selected
 * button against each other. Panels are replaced rather than hidden, and tests that watch an old
 * panel disappear rely on clickTab to deliver pending deletions first.
 */
#include "library/LibraryColumn.h"

#include "library/LibraryTabBar.h"
#include "ui/controls/StatusTip.h"

#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QPointer>
#include <QTest>

namespace {

using Tab = EditorState::LeftLibraryTab;

// The tab button of `tab` in `parent`, by its object name.
LibraryTabButton* tabButton(const QWidget& parent, Tab tab)
{
    return namedChild<LibraryTabButton>(parent, QStringLiteral("libraryTab-") + rawValue(tab));
}

// A column in a window's context, with the window's status tips.
class LibraryColumnTest : public testing::Test {
protected:
    LibraryColumnTest()
    {
        column = std::make_unique<LeftLibraryPanel>(workspace.context);
        StatusTipController::install(column.get(), &tips);
        // The geometry expectations below are worked out from this 320 by 600 size.
        column->resize(320, 600);
        column->show();
    }

    void clickTab(Tab tab)
    {
        QTest::mouseClick(tabButton(*column, tab), Qt::LeftButton, {}, QPoint(10, 20));
        // A widget released with deleteLater() lives until its DeferredDelete event is delivered.
        // Delivering those here lets a test see a QPointer turn null right after the click, with
        // no event loop running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestWorkspace workspace;
    EditorState& editor = workspace.editor();
    StatusTipController tips;
    // Declared last so that it is destroyed first, while the workspace and the tips it was set up
    // with still exist.
    std::unique_ptr<LeftLibraryPanel> column;
};

TEST_F(LibraryColumnTest, ANewWindowShowsTheMediaBrowserOnTheFirstTab)
{
    EXPECT_EQ(column->panelTab(), Tab::media);
    EXPECT_EQ(column->panel()->objectName(), QStringLiteral("mediaBrowserPanel"));
    EXPECT_TRUE(tabButton(*column, Tab::media)->isSelected());
    EXPECT_FALSE(tabButton(*column, Tab::project)->isSelected());
    // The bar's 60 and a divider of 1 put the panel's top at 61, which leaves 600 - 61 = 539 for
    // its height.
    EXPECT_EQ(namedChild<LibraryTabBar>(*column, "libraryTabBar")->height(), 60);
    // The panel fills the column under the tab bar and its divider.
    EXPECT_EQ(column->panel()->geometry(), QRect(0, 61, 320, 539));
}

TEST_F(LibraryColumnTest, ChoosingATabBuildsOnlyThatPanelAfresh)
{
    // A QPointer turns null when its widget is destroyed, so it can show that the old panel is
    // really gone.
    QPointer<QWidget> media = column->panel();
    clickTab(Tab::project);
    EXPECT_EQ(editor.libraryView().leftLibraryTab(), Tab::project);
    EXPECT_TRUE(media.isNull()) << "the media browser is discarded with its view state";
    EXPECT_EQ(column->panel()->objectName(), QStringLiteral("projectTreePanel"));
    EXPECT_TRUE(tabButton(*column, Tab::project)->isSelected());

    // The chosen tab again: the same panel stays.
    QPointer<QWidget> tree = column->panel();
    clickTab(Tab::project);
    EXPECT_EQ(column->panel(), tree.data());

    // Back to media: a new media browser, in its initial state; only the
    // chosen panel exists.
    clickTab(Tab::media);
    EXPECT_TRUE(tree.isNull());
    EXPECT_NE(column->panel(), media.data());
    // findChildren searches the whole subtree, so a hidden leftover panel would be counted too.
    EXPECT_EQ(column->findChildren<QWidget*>(QStringLiteral("mediaBrowserPanel")).size(), 1);
    EXPECT_EQ(column->findChildren<QWidget*>(QStringLiteral("projectTreePanel")).size(), 0);
}

TEST_F(LibraryColumnTest, TheColumnFollowsTabChangesFromElsewhere)
{
    editor.libraryView().setLeftLibraryTab(Tab::behaviors);
    EXPECT_EQ(column->panelTab(), Tab::behaviors);
    EXPECT_TRUE(tabButton(*column, Tab::behaviors)->isSelected());
    EXPECT_FALSE(tabButton(*column, Tab::media)->isSelected());
}

TEST_F(LibraryColumnTest, TabsShowTheirHelpAsTipAndTooltip)
{
    LibraryTabButton* files = tabButton(*column, Tab::browser);
    EXPECT_EQ(files->toolTip(), QStringLiteral("Browse a folder on disk and import files"));
    // The enter event goes straight to the button, so the real cursor's position plays no part.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(files, &enter);
    EXPECT_EQ(tips.tip(), QStringLiteral("Browse a folder on disk and import files"));
}

TEST_F(LibraryColumnTest, TheTabStripDividesItsWidthAndTitlesShrinkInsteadOfWrapping)
{
    const QList<LibraryTabButton*> buttons = column->findChildren<LibraryTabButton*>();
    ASSERT_EQ(buttons.size(), 4);
    // Strip inset 8 at the sides, tabs inset 4 in it, 3 between tabs.
    EXPECT_EQ(buttons.front()->geometry().left(), 12);
    // QRect::right() is left + width - 1, hence the extra 1. Between the insets the four tabs
    // share 320 - 24 - 9 = 287 pixels.
    EXPECT_EQ(buttons.back()->geometry().right(), 320 - 12 - 1);
    EXPECT_EQ(buttons.front()->geometry().top(), 10);
    EXPECT_EQ(buttons.front()->height(), 40);
    EXPECT_DOUBLE_EQ(buttons.back()->titleFontSize(), 9);
    saveSnapshot(*namedChild<LibraryTabBar>(*column, "libraryTabBar"), QStringLiteral("library-tab-bar"));

    // At 120 wide only 120 - 24 - 9 = 87 pixels are left for four tabs, about 21 each, so the
    // title has to shrink, though not below 9 * 0.75 = 6.75.
    LibraryTabBar narrow(&editor);
    narrow.resize(120, 60);
    narrow.show();
    const double shrunk = tabButton(narrow, Tab::behaviors)->titleFontSize();
    EXPECT_LT(shrunk, 9);
    EXPECT_GE(shrunk, 9 * 0.75);
}

} // namespace
