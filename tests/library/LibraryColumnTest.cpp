#include "workspace/LibraryColumn.h"

#include "document/ProjectDocument.h"
#include "playback/PlaybackController.h"
#include "workspace/LibraryTabBar.h"
#include "workspace/StatusTip.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QPointer>
#include <QTest>

#include <map>

namespace {

using Tab = EditorState::LeftLibraryTab;

// A column whose panel factories count what they build and keep the
// context each panel got.
class LibraryColumnTest : public testing::Test {
protected:
    LibraryColumnTest()
    {
        const auto factory = [this](Tab tab) {
            return [this, tab](const PanelContext& context) {
                ++builds[tab];
                contexts[tab] = context;
                return new QWidget;
            };
        };
        factories.mediaBrowser = factory(Tab::media);
        factories.projectTree = factory(Tab::project);
        factories.fileBrowser = factory(Tab::browser);
        factories.behaviors = factory(Tab::behaviors);
        column = std::make_unique<LeftLibraryPanel>(
            &document, &editor, &playback, [this] { ++newCompositions; }, factories);
        StatusTipController::install(column.get(), &tips);
        column->resize(320, 600);
        column->show();
    }

    void clickTab(Tab tab)
    {
        QTest::mouseClick(column->tabBar()->button(tab), Qt::LeftButton, {}, QPoint(10, 20));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ProjectDocument document;
    EditorState editor;
    PlaybackController playback;
    StatusTipController tips;
    PanelFactories factories;
    std::map<Tab, int> builds;
    std::map<Tab, PanelContext> contexts;
    int newCompositions = 0;
    std::unique_ptr<LeftLibraryPanel> column;
};

TEST_F(LibraryColumnTest, ANewWindowShowsTheMediaBrowserOnTheFirstTab)
{
    EXPECT_EQ(column->panelTab(), Tab::media);
    EXPECT_EQ(column->panel()->objectName(), PanelObjectNames::mediaBrowser);
    EXPECT_EQ(builds[Tab::media], 1);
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
    EXPECT_EQ(column->panel()->objectName(), PanelObjectNames::projectTree);
    EXPECT_TRUE(column->tabBar()->button(Tab::project)->isSelected());

    // The chosen tab again: the same panel stays.
    QPointer<QWidget> tree = column->panel();
    clickTab(Tab::project);
    EXPECT_EQ(column->panel(), tree.data());
    EXPECT_EQ(builds[Tab::project], 1);

    // Back to media: a new media browser, in its initial state.
    clickTab(Tab::media);
    EXPECT_TRUE(tree.isNull());
    EXPECT_EQ(builds[Tab::media], 2);
    EXPECT_EQ(builds[Tab::browser], 0);
    EXPECT_EQ(builds[Tab::behaviors], 0);
}

TEST_F(LibraryColumnTest, TheColumnFollowsTabChangesFromElsewhere)
{
    editor.setLeftLibraryTab(Tab::behaviors);
    EXPECT_EQ(column->panelTab(), Tab::behaviors);
    EXPECT_TRUE(column->tabBar()->button(Tab::behaviors)->isSelected());
    EXPECT_FALSE(column->tabBar()->button(Tab::media)->isSelected());
}

TEST_F(LibraryColumnTest, PanelsGetTheWindowsObjectsButBehavioursNoPlayer)
{
    for (const Tab tab : {Tab::project, Tab::browser, Tab::behaviors})
        clickTab(tab);
    for (const Tab tab : {Tab::media, Tab::project, Tab::browser, Tab::behaviors}) {
        SCOPED_TRACE(rawValue(tab).toStdString());
        EXPECT_EQ(contexts[tab].document, &document);
        EXPECT_EQ(contexts[tab].editor, &editor);
        EXPECT_EQ(contexts[tab].playback, tab == Tab::behaviors ? nullptr : &playback);
    }
    // Only the project tree asks for new compositions, through the column's action.
    EXPECT_FALSE(contexts[Tab::media].newComposition);
    ASSERT_TRUE(contexts[Tab::project].newComposition);
    contexts[Tab::project].newComposition();
    EXPECT_EQ(newCompositions, 1);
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

    LibraryTabBar narrow(&editor);
    narrow.resize(120, 60);
    narrow.show();
    const double shrunk = narrow.button(Tab::behaviors)->titleFontSize();
    EXPECT_LT(shrunk, 9);
    EXPECT_GE(shrunk, 9 * 0.75);
}

} // namespace
