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
// Adds nothing to the base fixture; the subclass only gives these tests a suite name of their own.
class ExportSheetWindowTest : public WorkspaceWindowTest {};
} // namespace

TEST_F(ExportSheetWindowTest, TheExportCommandOpensTheSheetOnTheWindowsQueue)
{
    ScratchSettings settings;
    addSolid();
    WorkspaceWindowHooks hooks;
    std::vector<QString> proposed;
    // Takes the place of the save dialog. It notes the proposed name but answers with a different
    // one, so the checks below can tell the name the sheet suggests from the name the user chose.
    hooks.chooseExportDestination = [&](QWidget*, const ExportSheet::SaveRequest& request) {
        proposed.push_back(request.proposedName);
        return std::optional<QString>(QStringLiteral("/tmp/holiday-cut.mp4"));
    };
    open(std::nullopt, hooks);
    // The cast yields null if the window's queue is of another type, so the assert has to come
    // before the first use of adapter->queue().
    auto* adapter = qobject_cast<ExportQueueAdapter*>(window->context().exportQueue());
    ASSERT_NE(adapter, nullptr);
    ScriptedExports exports;
    // The runner is swapped before the export button is clicked, so the job queued by that click
    // ends only when the test calls complete().
    adapter->queue().setExportRunner(exports.runner());
    adapter->queue().setAnnouncer([](const ExportJob&) {});

    run("showExport");
    ASSERT_TRUE(window->isShowingExport());
    auto* sheet = window->findChild<ExportSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // Window modality blocks the window the sheet belongs to and leaves other document windows
    // usable.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->composition().id, composition().id);
    // 320 x 180: the recommended preset for a wide composition.
    EXPECT_EQ(sheet->presetID(), QLatin1String("youtube.1080"));

    namedChild<QPushButton>(*sheet, "exportButton")->click();
    // Comparing with a list of one also checks that a single click asks for a destination exactly
    // once.
    EXPECT_EQ(proposed, std::vector<QString>{composition().name + QStringLiteral(".mp4")});
    ASSERT_EQ(adapter->queue().jobs().size(), 1u);
    exports.complete(QStringLiteral("holiday-cut.mp4"));
    // The finish is awaited with the event loop running, because the adapter need not know of it
    // when complete() returns.
    ASSERT_TRUE(runEventLoopUntil([&] { return adapter->latestFinishedJob().has_value(); }));
    // The window reports the finished export in its status bar.
    EXPECT_EQ(editor().statusMessage(), QStringLiteral("Export complete — holiday-cut.mp4"));

    namedChild<QPushButton>(*sheet, "closeButton")->click();
    settle();
    EXPECT_FALSE(window->isShowingExport());
}

// A failed export's alert is the last word on it: the status bar no longer
// says the file is queued, while a line about another file waiting stays.
TEST_F(ExportSheetWindowTest, AFailedExportTakesItsQueuedLineOffTheStatusBar)
{
    ScratchSettings settings;
    addSolid();
    WorkspaceWindowHooks hooks;
    // Each click on the export button takes the next path from the front, so the test may click at
    // most three times; front() needs a list that is not empty.
    std::vector<QString> destinations{QStringLiteral("/tmp/first.mp4"), QStringLiteral("/tmp/second.mp4"),
                                      QStringLiteral("/tmp/third.mp4")};
    hooks.chooseExportDestination = [&](QWidget*, const ExportSheet::SaveRequest&) {
        const QString next = destinations.front();
        destinations.erase(destinations.begin());
        return std::optional<QString>(next);
    };
    open(std::nullopt, hooks);
    auto* adapter = qobject_cast<ExportQueueAdapter*>(window->context().exportQueue());
    ASSERT_NE(adapter, nullptr);
    ScriptedExports exports;
    adapter->queue().setExportRunner(exports.runner());
    adapter->queue().setAnnouncer([](const ExportJob&) {});
    run("showExport");
    auto* sheet = window->findChild<ExportSheet*>();
    ASSERT_NE(sheet, nullptr);
    auto* exportButton = namedChild<QPushButton>(*sheet, "exportButton");

    exportButton->click();
    // The line shows the file name without its folder: /tmp/first.mp4 becomes first.mp4.
    EXPECT_EQ(status(), QStringLiteral("Export queued: first.mp4"));
    exports.fail(QStringLiteral("first.mp4"), QStringLiteral("Disk full"));
    ASSERT_TRUE(runEventLoopUntil([&] { return !alerts.empty(); }));
    EXPECT_TRUE(alerts.back().message.startsWith(QStringLiteral("Export failed: ")))
        << alerts.back().message.toStdString();
    // Nothing else is waiting at this point, so the line is cleared and not replaced by another.
    EXPECT_EQ(editor().statusMessage(), std::nullopt);
    alerts.back().dismiss();

    exportButton->click();
    // Two jobs now wait, and the status line names the later one, third.mp4. That makes second.mp4
    // the job whose failure must not touch the line.
    exportButton->click();
    EXPECT_EQ(status(), QStringLiteral("Export queued: third.mp4"));
    exports.fail(QStringLiteral("second.mp4"), QStringLiteral("Disk full"));
    // The dismissed alert stays in the list, so a size of 2 means that the failure of second.mp4
    // has been reported.
    ASSERT_TRUE(runEventLoopUntil([&] { return alerts.size() == 2; }));
    EXPECT_EQ(status(), QStringLiteral("Export queued: third.mp4"));
    exports.complete(QStringLiteral("third.mp4"));
    // Completing the job that the line is about replaces "queued" with "complete", which shows
    // that the line kept above was still live.
    ASSERT_TRUE(runEventLoopUntil([&] { return status() == QStringLiteral("Export complete — third.mp4"); }));
}
