/*
 * Checks the library state's defaults, the lookup of its tabs by raw value, and the title, symbol
 * and help text that go with each tab, using plain values and static functions so that no window
 * is needed.
 */
#include "ui/state/EditorState.h"
#include "ui/state/LibraryViewState.h"

#include <gtest/gtest.h>

namespace {

using Tab = LibraryViewState::LeftLibraryTab;

TEST(LibraryViewStateTest, ANewWindowShowsTheLibraryOnItsMediaTab)
{
    const LibraryViewState library;
    EXPECT_TRUE(library.isMediaBrowserVisible());
    EXPECT_EQ(library.leftLibraryTab(), Tab::media);
}

TEST(LibraryViewStateTest, TabsAreFoundByTheirExactRawValue)
{
    EXPECT_EQ(fromRawValue<Tab>(QStringLiteral("media")), Tab::media);
    EXPECT_FALSE(fromRawValue<Tab>(QStringLiteral("Media")).has_value());
    // The vectors compare in order, so a tab that is added, removed or moved fails here.
    EXPECT_EQ(allCases<Tab>(), (std::vector<Tab>{Tab::media, Tab::project, Tab::browser, Tab::behaviors}));
    // The editor state names the same tabs.
    EXPECT_EQ(fromRawValue<EditorState::LeftLibraryTab>(QStringLiteral("behaviors")), Tab::behaviors);
}

TEST(LibraryViewStateTest, LibraryTabsCarryTheirLabelSymbolAndHelp)
{
    struct TabCase {
        Tab tab;
        const char* title;
        const char* systemImage;
        const char* help;
    };
    // Titles do not simply repeat the case names: browser is shown as Files, and behaviors is
    // spelled Behaviours.
    const TabCase cases[] = {
        {Tab::media, "Media", "photo.on.rectangle", "Imported project media"},
        {Tab::project, "Project", "list.bullet.indent", "Tree of compositions, layers and media in this project"},
        {Tab::browser, "Files", "folder", "Browse a folder on disk and import files"},
        {Tab::behaviors, "Behaviours", "point.topleft.down.to.point.bottomright.curvepath",
         "Motion-graphics behaviour presets"},
    };
    for (const TabCase& c : cases) {
        // Names the tab in a failure message, since the rows share the same three checks.
        SCOPED_TRACE(c.title);
        EXPECT_EQ(LibraryViewState::title(c.tab), QString::fromUtf8(c.title));
        EXPECT_EQ(LibraryViewState::systemImage(c.tab), QString::fromUtf8(c.systemImage));
        EXPECT_EQ(LibraryViewState::help(c.tab), QString::fromUtf8(c.help));
    }
}

} // namespace
