#include "library/LibraryColumn.h"

#include "library/LibraryTabBar.h"
#include "ui/controls/StatusTip.h"

#include "support/EventLoop.h"
#include "support/Snapshot.h"
#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QPointer>
#include <QTest>

namespace {

using Tab = EditorState::LeftLibraryTab;

// A column in a window's context, with the window's status tips.
class LibraryColumnTest : public testing::Test {
protected:
    LibraryColumnTest()
    {
        column = std::make_unique<LeftLibraryPanel>(workspace.context);
        StatusTipController::install(column.get(), &tips);
        column->resize(320, 600);
        column->show();
    }

    void clickTab(Tab tab)
    {
        QTest::mouseClick(column->tabBar()->button(tab), Qt::LeftButton, {}, QPoint(10, 20));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestWorkspace workspace;
    EditorState& editor = workspace.editor();
    StatusTipController tips;
    std::unique_ptr<LeftLibraryPanel> column;
};

TEST_F(LibraryColumnTest, ANewWindowShowsTheMediaBrowserOnTheFirstTab)
{
    EXPECT_EQ(column->panelTab(), Tab::media);
    EXPECT_EQ(column->panel()->objectName(), QStringLiteral("mediaBrowserPanel"));
    EXPECT_TRUE(column->tabBar()->button(Tab::media)->isSelected());
    EXPECT_FALSE(column->tabBar()->button(Tab::project)->isSelected());
    EXPECT_EQ(column->tabBar()->height(), 60);
    // The panel fills the column under the tab bar and its divider.
    EXPECT_EQ(column->panel()->geometry(), QRect(0, 61, 320, 539));
}

TEST_F(LibraryColumnTest, ChoosingATabBuildsOnlyThatPanelAfresh)
{
    QPointer<QWidget> media = column->panel();
    clickTab(Tab::project);
    EXPECT_EQ(editor.leftLibraryTab(), Tab::project);
    EXPECT_TRUE(media.isNull()) << "the media browser is discarded with its view state";
    EXPECT_EQ(column->panel()->objectName(), QStringLiteral("projectTreePanel"));
    EXPECT_TRUE(column->tabBar()->button(Tab::project)->isSelected());

    // The chosen tab again: the same panel stays.
    QPointer<QWidget> tree = column->panel();
    clickTab(Tab::project);
    EXPECT_EQ(column->panel(), tree.data());

    // Back to media: a new media browser, in its initial state; only the
    // chosen panel exists.
    clickTab(Tab::media);
    EXPECT_TRUE(tree.isNull());
    EXPECT_NE(column->panel(), media.data());
    EXPECT_EQ(column->findChildren<QWidget*>(QStringLiteral("mediaBrowserPanel")).size(), 1);
    EXPECT_EQ(column->findChildren<QWidget*>(QStringLiteral("projectTreePanel")).size(), 0);
}

TEST_F(LibraryColumnTest, TheColumnFollowsTabChangesFromElsewhere)
{
    editor.setLeftLibraryTab(Tab::behaviors);
    EXPECT_EQ(column->panelTab(), Tab::behaviors);
    EXPECT_TRUE(column->tabBar()->button(Tab::behaviors)->isSelected());
    EXPECT_FALSE(column->tabBar()->button(Tab::media)->isSelected());
}

TEST_F(LibraryColumnTest, TabsShowTheirHelpAsTipAndTooltip)
{
    LibraryTabButton* files = column->tabBar()->button(Tab::browser);
    EXPECT_EQ(files->toolTip(), QStringLiteral("Browse a folder on disk and import files"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(files, &enter);
    EXPECT_EQ(tips.tip(), QStringLiteral("Browse a folder on disk and import files"));
}

TEST_F(LibraryColumnTest, TheTabStripDividesItsWidthAndTitlesShrinkInsteadOfWrapping)
{
    const auto& buttons = column->tabBar()->buttons();
    ASSERT_EQ(buttons.size(), 4u);
    // Strip inset 8 at the sides, tabs inset 4 in it, 3 between tabs.
    EXPECT_EQ(buttons.front()->geometry().left(), 12);
    EXPECT_EQ(buttons.back()->geometry().right(), 320 - 12 - 1);
    EXPECT_EQ(buttons.front()->geometry().top(), 10);
    EXPECT_EQ(buttons.front()->height(), 40);
    EXPECT_DOUBLE_EQ(buttons.back()->titleFontSize(), 9);
    saveSnapshot(*column->tabBar(), QStringLiteral("library-tab-bar"));

    LibraryTabBar narrow(&editor);
    narrow.resize(120, 60);
    narrow.show();
    const double shrunk = narrow.button(Tab::behaviors)->titleFontSize();
    EXPECT_LT(shrunk, 9);
    EXPECT_GE(shrunk, 9 * 0.75);
}

} // namespace
