#include "ui/state/EditorState.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(EditorStatePanelsTest, ANewWindowShowsEveryPanelAndNoMessage)
{
    const EditorState editor;
    EXPECT_TRUE(editor.isMediaBrowserVisible());
    EXPECT_TRUE(editor.isInspectorVisible());
    EXPECT_EQ(editor.leftLibraryTab(), EditorState::LeftLibraryTab::media);
    EXPECT_EQ(editor.inspectorTab(), EditorState::InspectorTab::layer);
    EXPECT_FALSE(editor.isAnimationModeEnabled());
    EXPECT_FALSE(editor.statusMessage().has_value());
    EXPECT_FALSE(editor.errorMessage().has_value());
    EXPECT_FALSE(editor.capturePresentation().has_value());
}

TEST(EditorStatePanelsTest, TabsAndSheetsAreFoundByTheirExactRawValue)
{
    using Tab = EditorState::LeftLibraryTab;
    using Inspector = EditorState::InspectorTab;
    using Sheet = EditorState::CapturePresentation;
    EXPECT_EQ(fromRawValue<Tab>(QStringLiteral("media")), Tab::media);
    EXPECT_FALSE(fromRawValue<Tab>(QStringLiteral("Media")).has_value());
    EXPECT_EQ(fromRawValue<Inspector>(QStringLiteral("Layer")), Inspector::layer);
    EXPECT_FALSE(fromRawValue<Inspector>(QStringLiteral("layer")).has_value());
    EXPECT_EQ(fromRawValue<Sheet>(QStringLiteral("screen")), Sheet::screen);
    EXPECT_FALSE(fromRawValue<Sheet>(QStringLiteral("Screen")).has_value());
    EXPECT_EQ(allCases<Tab>(), (std::vector<Tab>{Tab::media, Tab::project, Tab::browser, Tab::behaviors}));
}

TEST(EditorStatePanelsTest, LibraryTabsCarryTheirLabelSymbolAndHelp)
{
    struct TabCase {
        EditorState::LeftLibraryTab tab;
        const char* title;
        const char* systemImage;
        const char* help;
    };
    const TabCase cases[] = {
        {EditorState::LeftLibraryTab::media, "Media", "photo.on.rectangle", "Imported project media"},
        {EditorState::LeftLibraryTab::project, "Project", "list.bullet.indent",
         "Tree of compositions, layers and media in this project"},
        {EditorState::LeftLibraryTab::browser, "Files", "folder", "Browse a folder on disk and import files"},
        {EditorState::LeftLibraryTab::behaviors, "Behaviors", "point.topleft.down.to.point.bottomright.curvepath",
         "Motion-graphics behaviour presets"},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(EditorState::title(c.tab), QString::fromUtf8(c.title));
        EXPECT_EQ(EditorState::systemImage(c.tab), QString::fromUtf8(c.systemImage));
        EXPECT_EQ(EditorState::help(c.tab), QString::fromUtf8(c.help));
    }
    EXPECT_EQ(EditorState::symbolName(EditorState::InspectorTab::effects), QStringLiteral("camera.filters"));
}

// The one test that waits the real default time.
TEST(EditorStatePanelsTest, AStatusMessageClearsFourSecondsLater)
{
    EditorState editor;
    editor.showStatus(QStringLiteral("Saved"));
    runEventLoop(3700ms);
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Saved"));
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 1500ms));
}

TEST(EditorStatePanelsTest, TheSameTextShownAgainStaysForItsOwnTime)
{
    EditorState editor;
    // Past the first call's time, the second call's own time still runs.
    editor.showStatus(QStringLiteral("Copied"), 1.5);
    runEventLoop(1000ms);
    editor.showStatus(QStringLiteral("Copied"), 1.5);
    runEventLoop(1000ms);
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Copied"));
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 3s));
}

TEST(EditorStatePanelsTest, AShorterLaterMessageClearsOnItsOwnTime)
{
    EditorState editor;
    editor.showStatus(QStringLiteral("Long"), 12);
    editor.showStatus(QStringLiteral("Short"), 0.1);
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 2s));
}

} // namespace
