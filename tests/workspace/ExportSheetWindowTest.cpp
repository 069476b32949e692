// The export sheet in a real workspace window: opened by the window's export
// command on the window's own queue, and a finished export reported by the
// window through the adapter.

#include "workspace/sheets/ExportQueueAdapter.h"
#include "workspace/sheets/ExportSheet.h"

#include "SheetFixtures.h"
#include "WorkspaceWindowFixture.h"
#include "support/NamedChild.h"

#include <QPushButton>

using sheetfixtures::ScriptedExports;

namespace {
class ExportSheetWindowTest : public WorkspaceWindowTest {};
} // namespace

TEST_F(ExportSheetWindowTest, TheExportCommandOpensTheSheetOnTheWindowsQueue)
{
    ScratchSettings settings;
    addSolid();
    WorkspaceWindowHooks hooks;
    std::vector<QString> proposed;
    hooks.chooseExportDestination = [&](QWidget*, const ExportSheet::SaveRequest& request) {
        proposed.push_back(request.proposedName);
        return std::optional<QString>(QStringLiteral("/tmp/holiday-cut.mp4"));
    };
    open(std::nullopt, hooks);
    auto* adapter = qobject_cast<ExportQueueAdapter*>(window->context().exportQueue());
    ASSERT_NE(adapter, nullptr);
    ScriptedExports exports;
    adapter->queue().setExportRunner(exports.runner());
    adapter->queue().setAnnouncer([](const ExportJob&) {});

    run("showExport");
    ASSERT_TRUE(window->isShowingExport());
    auto* sheet = window->findChild<ExportSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->composition().id, composition().id);
    // 320 x 180: the recommended preset for a wide composition.
    EXPECT_EQ(sheet->presetID(), QLatin1String("youtube.1080"));

    namedChild<QPushButton>(*sheet, "exportButton")->click();
    EXPECT_EQ(proposed, std::vector<QString>{composition().name + QStringLiteral(".mp4")});
    ASSERT_EQ(adapter->queue().jobs().size(), 1u);
    exports.complete(QStringLiteral("holiday-cut.mp4"));
    ASSERT_TRUE(runEventLoopUntil([&] { return adapter->latestFinishedJob().has_value(); }));
    // The window reports the finished export in its status bar.
    EXPECT_EQ(editor().statusMessage(), QStringLiteral("Export complete — holiday-cut.mp4"));

    namedChild<QPushButton>(*sheet, "closeButton")->click();
    settle();
    EXPECT_FALSE(window->isShowingExport());
}
