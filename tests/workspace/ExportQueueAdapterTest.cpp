// A window's export queue as the window sees it, and the sheet on that
// queue exporting a real file.

#include "workspace/sheets/ExportQueueAdapter.h"

#include "document/ProjectDocument.h"
#include "export/ExportFixtures.h"
#include "playback/Player.h"
#include "SheetFixtures.h"
#include "support/NamedChild.h"
#include "support/TestWorkspace.h"
#include "ui/state/EditorState.h"
#include "workspace/sheets/ExportSheet.h"
#include "workspace/sheets/ExportStatusBanner.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sheetfixtures;

namespace {

} // namespace

// No encoder runs here: a scripted runner ends the job, so what the adapter reports can be
// compared with the job the queue itself holds.
TEST(ExportQueueAdapterTest, TheAdapterReportsTheQueuesLastFinishedJob)
{
    ensureCoreApplication();
    ExportQueueAdapter adapter;
    ScriptedExports exports;
    // The runner is replaced before anything is enqueued, so that the job goes to the script and
    // not to the real exporter.
    adapter.queue().setExportRunner(exports.runner());
    adapter.queue().setAnnouncer([](const ExportJob&) {});
    // The spy is attached before the first job, so that the count at the end covers the whole life
    // of that job.
    QSignalSpy changes(&adapter, &WorkspaceExportQueue::latestFinishedJobChanged);
    EXPECT_FALSE(adapter.latestFinishedJob().has_value());

    const Composition c = composition(QStringLiteral("A"), QMSize(64, 36));
    adapter.queue().enqueue(c, QMProject::make({}), ExportPreset::matchComposition().settingsFor(c),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/out/a.mp4")));
    exports.fail(QStringLiteral("a.mp4"), QStringLiteral("No room."));
    // The failure reaches the adapter through the event loop. The wait is an ASSERT because the
    // optional is dereferenced on the next line.
    ASSERT_TRUE(runEventLoopUntil([&] { return adapter.latestFinishedJob().has_value(); }));
    const WorkspaceExportQueue::FinishedJob finished = *adapter.latestFinishedJob();
    EXPECT_EQ(finished.id, adapter.queue().jobs()[0].id);
    EXPECT_EQ(finished.state, WorkspaceExportQueue::FinishedJob::State::failed);
    EXPECT_EQ(finished.outputPath, QLatin1String("/tmp/out/a.mp4"));
    // Just the ending is compared, as the queue puts a sentence of its own before the runner's
    // text.
    EXPECT_TRUE(finished.failureMessage.endsWith(QLatin1String("No room.")));
    // One job ended, so one signal: neither enqueuing nor starting the job may count as a change.
    EXPECT_EQ(changes.count(), 1);
}

// The queue keeps its own runner here, so the click on the export button leads to a real encode
// whose result is then read back from disk.
TEST(ExportQueueAdapterTest, TheSheetOfAWindowExportsAFileFfprobeReads)
{
    ensureCoreApplication();
    ScratchSettings settings;
    const exportfixtures::Scene scene = exportfixtures::scene(0.5, false);
    TestWorkspace workspace(scene.project);
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("Title card.mp4"));
    std::vector<QString> proposed;

    ExportQueueAdapter adapter;
    adapter.queue().completionNotifier().setSoundPlayer([](ExportCompletionNotifier::Sound) {});
    adapter.queue().setAnnouncer([](const ExportJob&) {});
    // The sheet is declared after the workspace and the adapter it refers to, so it is destroyed
    // before them.
    auto dialog =
        std::make_unique<ExportSheet>(workspace.document, workspace.editor(), adapter.queue(), scene.composition);
    ExportSheet* sheet = dialog.get();
    // Takes the place of the file dialog, which would wait for a person. The name the sheet
    // proposes is recorded, while the path returned is a different one, which shows that the
    // chosen path wins.
    sheet->setDestinationChooser([&](QWidget*, const ExportSheet::SaveRequest& request) {
        proposed.push_back(request.proposedName);
        return std::optional<QString>(output);
    });
    sheet->show();
    // The composition's own size, so that the export stays tiny.
    sheet->setPresetID(ExportPreset::matchComposition().id);
    // A click calls its slots directly, so the proposed name and the status message can be checked
    // without running the event loop.
    namedChild<QPushButton>(*sheet, "exportButton")->click();
    ASSERT_EQ(proposed, std::vector<QString>{QStringLiteral("Composition 1.mp4")});
    EXPECT_EQ(workspace.editor().statusMessage(), QStringLiteral("Export queued: Title card.mp4"));

    // The wait ends on any outcome, failure included, so a broken export shows its own message in
    // the state check below instead of running into the 60 seconds.
    ASSERT_TRUE(runEventLoopUntil([&] { return adapter.latestFinishedJob().has_value(); }, std::chrono::seconds(60)));
    const ExportJob& job = adapter.queue().jobs()[0];
    ASSERT_EQ(job.state, ExportJob::State::completed()) << job.state.message().toStdString();
    EXPECT_EQ(adapter.latestFinishedJob()->state, WorkspaceExportQueue::FinishedJob::State::completed);
    EXPECT_EQ(adapter.latestFinishedJob()->outputPath, output);

    const exportfixtures::Probe probe = exportfixtures::probe(output);
    EXPECT_EQ(exportfixtures::text(probe.video, "codec_name"), "h264");
    EXPECT_EQ(exportfixtures::number(probe.video, "width"), 64);
    EXPECT_EQ(exportfixtures::number(probe.video, "height"), 36);
    // Half a second in 15 frames makes 30 frames per second. The frames are exact, while the
    // container's duration may be off by up to 0.1 s.
    EXPECT_EQ(exportfixtures::number(probe.video, "nb_read_frames"), 15);
    EXPECT_NEAR(exportfixtures::number(probe.format, "duration"), 0.5, 0.1);
    // The banner shows the finished file.
    EXPECT_TRUE(namedChild<ExportStatusBanner>(*sheet, "statusBanner")->isVisible());
}
