// The sheet as a workspace window gets it: through the hooks, on the
// window's own queue, exporting a real file.

#include "workspace/ExportSheetHooks.h"

#include "document/ProjectDocument.h"
#include "export/ExportFixtures.h"
#include "workspace/ExportQueueAdapter.h"
#include "workspace/ExportSheet.h"
#include "workspace/ExportStatusBanner.h"
#include "playback/Player.h"
#include "SheetFixtures.h"
#include "workspace/EditorState.h"
#include "workspace/SheetWidgets.h"
#include "workspace/WorkspaceContext.h"
#include "workspace/WorkspaceWindowHooks.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sheetfixtures;

namespace {

// A clock that stands at zero, so the player's time does not move on while a test runs.
class StillClock final : public PlaybackClock {
public:
    std::chrono::nanoseconds now() const override { return std::chrono::nanoseconds(0); }
};

// Builds a context around a document that it refers to by pointer, so the document must outlive
// it. The player gets the still clock and an empty audio output, so no sound device is needed.
std::unique_ptr<WorkspaceContext> makeContext(ProjectDocument& document)
{
    return std::make_unique<WorkspaceContext>(
        &document, nullptr, std::make_unique<Player>(std::make_unique<StillClock>(), std::unique_ptr<AudioOutput>()));
}

} // namespace

// Looks at the adapter alone, without hooks or sheet: a scripted failure has to come out of it as
// the queue's last finished job.
TEST(ExportSheetHooksTest, TheAdapterReportsTheQueuesLastFinishedJob)
{
    ensureCoreApplication();
    ExportQueueAdapter adapter;
    ScriptedExports exports;
    // Both replacements are made before the job is enqueued, so that the script gets the job and
    // its end is not announced.
    adapter.queue().setExportRunner(exports.runner());
    adapter.queue().setAnnouncer([](const ExportJob&) {});
    QSignalSpy changes(&adapter, &WorkspaceExportQueue::latestFinishedJobChanged);
    EXPECT_FALSE(adapter.latestFinishedJob().has_value());

    const Composition c = composition(QStringLiteral("A"), QMSize(64, 36));
    adapter.queue().enqueue(c, QMProject::make({}), ExportPreset::matchComposition().settingsFor(c),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/out/a.mp4")));
    exports.fail(QStringLiteral("a.mp4"), QStringLiteral("No room."));
    // The scripted failure is taken in by the event loop, so the adapter has nothing to report
    // until the loop has run.
    ASSERT_TRUE(runEventLoopUntil([&] { return adapter.latestFinishedJob().has_value(); }));
    const WorkspaceExportQueue::FinishedJob finished = *adapter.latestFinishedJob();
    // Ties the report to the job in the queue by its id, not just by its path.
    EXPECT_EQ(finished.id, adapter.queue().jobs()[0].id);
    EXPECT_EQ(finished.state, WorkspaceExportQueue::FinishedJob::State::failed);
    EXPECT_EQ(finished.outputPath, QLatin1String("/tmp/out/a.mp4"));
    EXPECT_TRUE(finished.failureMessage.endsWith(QLatin1String("No room.")));
    EXPECT_EQ(changes.count(), 1);
}

// Goes the way a window goes: install the hooks, give the context a queue, ask the hook for the
// sheet, export, and reveal the file. The order counts, as the hook gives no sheet before the
// queue is installed.
TEST(ExportSheetHooksTest, TheSheetOfAWindowExportsAFileFfprobeReads)
{
    ensureCoreApplication();
    PrivateSettings settings;
    const exportfixtures::Scene scene = exportfixtures::scene(0.5, false);
    ProjectDocument document(scene.project);
    // Declared after the document, so it is destroyed first and never points to a document that is
    // gone.
    std::unique_ptr<WorkspaceContext> context = makeContext(document);

    WorkspaceWindowHooks hooks;
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("Title card.mp4"));
    std::vector<QString> proposed;
    // The chooser given here reaches the sheets that the hook makes later. It captures proposed
    // and output by reference, so both are declared before the dialog and outlive it.
    ExportSheetHooks::install(hooks, [&](QWidget*, const ExportSheet::SaveRequest& request) {
        proposed.push_back(request.proposedName);
        return std::optional<QString>(output);
    });
    // A window whose queue is not one of ours gets no sheet.
    EXPECT_EQ(hooks.exportSheet(*context, scene.composition, nullptr), nullptr);

    ExportQueueAdapter* adapter = ExportSheetHooks::installExportQueue(*context, nullptr);
    // The context must hand out the very adapter that was installed, since the hook finds the
    // window's queue through the context.
    ASSERT_EQ(context->exportQueue(), adapter);
    // Sound and announcement are switched off before the export starts, because its end would set
    // them off.
    adapter->queue().completionNotifier().setSoundPlayer([](ExportCompletionNotifier::Sound) {});
    adapter->queue().setAnnouncer([](const ExportJob&) {});
    // The hook returns a plain pointer and no parent is given, so the test takes ownership. The
    // dialog is destroyed before the context it works on.
    std::unique_ptr<QDialog> dialog(hooks.exportSheet(*context, scene.composition, nullptr));
    // The hook's type is just a dialog. The cast gives null for anything but an ExportSheet, and
    // the ASSERT stops the test before the pointer is used.
    auto* sheet = qobject_cast<ExportSheet*>(dialog.get());
    ASSERT_NE(sheet, nullptr);
    sheet->show();
    // The composition's own size, so that the export stays tiny.
    sheet->setPresetID(ExportPreset::matchComposition().id);
    sheet->exportButton()->click();
    ASSERT_EQ(proposed, std::vector<QString>{QStringLiteral("Composition 1.mp4")});
    // The message names the chosen file, Title card.mp4, not the proposed Composition 1.mp4.
    EXPECT_EQ(context->editor().statusMessage(), QStringLiteral("Export queued: Title card.mp4"));

    ASSERT_TRUE(runEventLoopUntil([&] { return adapter->latestFinishedJob().has_value(); }, std::chrono::seconds(60)));
    const ExportJob& job = adapter->queue().jobs()[0];
    // The queue's own job is checked before the adapter's report, and a failed export prints its
    // message here.
    ASSERT_EQ(job.state, ExportJob::State::completed()) << job.state.message().toStdString();
    EXPECT_EQ(adapter->latestFinishedJob()->state, WorkspaceExportQueue::FinishedJob::State::completed);
    EXPECT_EQ(adapter->latestFinishedJob()->outputPath, output);

    const exportfixtures::Probe probe = exportfixtures::probe(output);
    EXPECT_EQ(exportfixtures::text(probe.video, "codec_name"), "h264");
    // Width and height are those of the composition, 64 by 36, which shows that the preset chosen
    // above reached the encoder.
    EXPECT_EQ(exportfixtures::number(probe.video, "width"), 64);
    EXPECT_EQ(exportfixtures::number(probe.video, "height"), 36);
    EXPECT_EQ(exportfixtures::number(probe.video, "nb_read_frames"), 15);
    EXPECT_NEAR(exportfixtures::number(probe.format, "duration"), 0.5, 0.1);
    // The banner shows the finished file; when no file manager can show it,
    // the window's status bar says where it is.
    EXPECT_TRUE(sheet->statusBanner()->isVisible());
    // Reports at once that no file manager is there, so the message has travelled from the banner
    // to the status bar by the time click() returns.
    sheet->statusBanner()->setRevealer([](const QString& path, const FileRevealer::Unavailable& unavailable) {
        unavailable(FileRevealer::unavailableMessage(path));
    });
    sheet->statusBanner()->revealButton()->click();
    // Replaces the "Export queued" message from before, so the text can come from nowhere but the
    // reveal button.
    EXPECT_EQ(context->editor().statusMessage(), FileRevealer::unavailableMessage(output));
}
