/*
 * Opens a real workspace window over a document and checks how it answers edits, exports, errors,
 * sheets, seeks and menu commands. Tests that need a special document or hook set it up before
 * open(), where the window is built and runs its start steps. Work that the window queues is let
 * through with settle() or runEventLoopUntil() before its result is read, so a check placed ahead
 * of such a wait is about what happens synchronously. The fixture's lists, such as autosaves,
 * alerts and startSteps, record what the window asked for, in order.
 */
#include "WorkspaceWindowFixture.h"

#include "document/AutosaveService.h"
#include "document/LayerFactory.h"
#include "support/FileSizeLimit.h"
#include "support/StderrCapture.h"
#include "support/Snapshot.h"
#include "ui/controls/StatusTip.h"
#include "workspace/commands/MenuCommands.h"
#include "workspace/EditingLayout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// Holds just the newest job and filters nothing, so a job finished twice is announced twice and it
// falls to the window to notice the repeat.
class FakeExportQueue final : public WorkspaceExportQueue {
public:
    // The job is stored before the signal goes out, because a directly connected slot reads
    // latestFinishedJob() while the signal is still being emitted.
    void finish(FinishedJob job)
    {
        latest = std::move(job);
        Q_EMIT latestFinishedJobChanged();
    }
    std::optional<FinishedJob> latestFinishedJob() const override { return latest; }

    std::optional<FinishedJob> latest;
};

// The name is the last part of the path: "Media/still.png" gives "still.png". The path is kept as
// given, relative or not, and the file need not exist.
MediaAsset assetAt(const QString& path)
{
    return MediaAsset{.name = QFileInfo(path).fileName(), .kind = MediaKind::image, .path = path};
}

// Runs a window command where the menus would: on the window they resolve.
bool performFromMenus(const char* command)
{
    // With no window left to resolve, the target is null and the result is false, the same answer
    // as for a command that did not run.
    WorkspaceWindow* target = MenuCommands::targetWindow();
    return target && target->commands().run(command);
}

} // namespace

TEST_F(WorkspaceWindowTest, StartReportsMissingMediaByCount)
{
    struct Case {
        int missing;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {0, std::nullopt},
        {1, QStringLiteral("1 media file is missing. Relink from the project panel.")},
        {2, QStringLiteral("2 media files are missing. Relink from the project panel.")},
    };
    // Each round has its own document, and the window is destroyed at the end of the round so that
    // none is left referring to the document replaced in the next.
    for (const Case& c : cases) {
        document = std::make_unique<ProjectDocument>();
        document->performWithoutUndo([&](QMProject& project) {
            for (int i = 0; i < c.missing; ++i)
                project.assets.push_back(assetAt(QStringLiteral("/nonexistent/clip%1.png").arg(i)));
        });
        open();
        // The comparison is between optionals: with nothing missing there must be no message at
        // all, which an empty string would not satisfy.
        EXPECT_EQ(editor().statusMessage(), c.message) << c.missing;
        window.reset();
    }
}

TEST_F(WorkspaceWindowTest, StartWithoutCompositionStillRunsItsLaterSteps)
{
    document->performWithoutUndo([](QMProject& project) { project.compositions = {}; });
    open();
    settle();
    EXPECT_EQ(accessRestores, 1);
    EXPECT_TRUE(autosaves.empty()); // the synchronisation returned at once
    EXPECT_EQ(playhead(), QMTime::zero);
    // Comparing whole lists checks the order too: diagnostics come before the self-test.
    EXPECT_EQ(startSteps, (std::vector<QString>{QStringLiteral("diagnostics"), QStringLiteral("self-test")}));
}

TEST_F(WorkspaceWindowTest, StartSeeksToTheStoredPlayheadAndSynchronisesOnce)
{
    // Stored before open(), so the start finds 3 s in the document. The one synchronisation is
    // counted straight after open(), while the seek may need the event loop to arrive.
    document->setPlayhead(seconds(3));
    open();
    EXPECT_EQ(autosaves.size(), 1u);
    ASSERT_TRUE(runEventLoopUntil([&] { return playhead() == seconds(3); }));
}

TEST_F(WorkspaceWindowTest, PausedTimeReportsBecomeTheStoredPlayhead)
{
    open();
    settle();
    playback().seek(seconds(2));
    // While paused, the time reached by a seek is written to the composition before seek()
    // returns; no wait stands between the two.
    EXPECT_EQ(composition().playheadTime, seconds(2));
    const qint64 revision = document->revision();
    playback().seek(seconds(2));
    EXPECT_EQ(document->revision(), revision); // unchanged value, no new revision

    // The build is waited for before playing, and isPlaying() is asserted, so that the next seek
    // surely happens during playback. A paused seek would store its time and make the check below
    // meaningless.
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback().isBuilding(); }));
    playback().play();
    ASSERT_TRUE(playback().isPlaying());
    playback().seek(seconds(4));
    // The seek to 4 s came during playback, so the stored playhead stays at the 2 s of the last
    // paused seek.
    EXPECT_EQ(composition().playheadTime, seconds(2));
    playback().pause();
}

TEST_F(WorkspaceWindowTest, PackagedMediaAreResolvedOnlyForASavedProject)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Media")));
    QImage(4, 4, QImage::Format_ARGB32).save(folder.filePath(QStringLiteral("Media/still.png")));
    document->performWithoutUndo(
        [](QMProject& project) { project.assets.push_back(assetAt(QStringLiteral("Media/still.png"))); });

    // Without a project path there is no folder to resolve against, and the relative path must
    // stay untouched.
    open();
    EXPECT_EQ(document->project().assets.front().path, QStringLiteral("Media/still.png"));
    window.reset();

    // The same document is opened again, now with a project path. Its folder is the base:
    // "Media/still.png" becomes that folder followed by "Media/still.png". The test writes no
    // project file; only the path is passed.
    open(folder.filePath(QStringLiteral("Promo.quillmoor")));
    EXPECT_EQ(document->project().assets.front().path, folder.filePath(QStringLiteral("Media/still.png")));
}

TEST_F(WorkspaceWindowTest, EditsPruneTheSelectionAndScheduleAutosaveOutsideGestures)
{
    const QUuid kept = addSolid();
    const QUuid deleted = addSolid();
    open();
    // Both layers are selected so that the deletion has something to prune: the deleted one must
    // leave the selection and the survivor must end up as the primary layer.
    editor().selection().selectLayers({deleted, kept});
    document->deleteLayers({deleted}, setupSteps);
    EXPECT_EQ(editor().selection().selectedLayerIDs(), QSet<QUuid>{kept});
    EXPECT_EQ(editor().selection().primaryLayerID(), kept);

    // Counted from here because opening and deleting may already have scheduled snapshots.
    const size_t before = autosaves.size();
    document->beginInteraction();
    for (const double x : {10.0, 20.0}) {
        document->setPropertyValueInteractively(PropertyValue::fromPoint({x, 0}),
                                                PropertyAddress::transform(kept, LayerTransform::Channel::position),
                                                QMTime::zero, false);
    }
    // Two position changes inside the gesture, to x = 10 and x = 20, must add no snapshot.
    EXPECT_EQ(autosaves.size(), before);
    document->endInteraction(QStringLiteral("Move Layer"), undo);
    settle();
    // Ending the gesture has to schedule at least one snapshot; the number is left open, but the
    // last one must equal the finished project.
    ASSERT_GT(autosaves.size(), before);
    EXPECT_EQ(autosaves.back(), document->project());
}

// An assistant turn holds its interaction open for minutes: each step it
// makes is snapshotted as it comes, not only once the turn ends.
TEST_F(WorkspaceWindowTest, TheStepsOfAnAssistantTurnAreSnapshottedAsTheyCome)
{
    const QUuid layer = addSolid();
    open();
    settle();
    const size_t before = autosaves.size();
    document->beginProgrammaticInteraction();
    // Moving the playhead during the turn is not a step worth a snapshot, so the count stays as it
    // was.
    document->setPlayhead(seconds(1));
    EXPECT_EQ(autosaves.size(), before);
    document->updateInteraction([&](QMProject& project) {
        project.updateActiveComposition(
            [&](Composition& c) { c.update(layer, [](Layer& l) { l.name = QStringLiteral("Renamed"); }); });
    });
    // Exactly one snapshot for the renaming, taken before updateInteraction() returns and while
    // the interaction is still open.
    ASSERT_EQ(autosaves.size(), before + 1);
    EXPECT_EQ(autosaves.back(), document->project());
    document->endInteraction(QStringLiteral("AI Edit"), undo);
}

TEST_F(WorkspaceWindowTest, StructuralRebuildsWaitForTheEndOfAGesture)
{
    Composition nested;
    nested.name = QStringLiteral("Nested");
    nested.size = QMSize{320, 180};
    document->performWithoutUndo([&](QMProject& project) { project.addComposition(nested, false); });
    open();
    // The build begun by opening has to be over first, or it could be mistaken for one caused by
    // the inserted layer.
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback().isBuilding(); }));
    int builds = 0;
    QObject::connect(&playback(), &PlaybackController::isBuildingChanged, window.get(), [&] {
        // The signal tells of both the start and the end of a build; counting only the starts
        // gives one per build.
        if (playback().isBuilding())
            ++builds;
    });

    document->beginInteraction();
    document->updateInteraction([&](QMProject& project) {
        project.updateActiveComposition([&](Composition& host) {
            host.insert(LayerFactory::precompositionLayer(nested.id, nested, host, QMTime::zero));
        });
    });
    // Gives a rebuild the chance to start. Without this, a count of zero would prove nothing about
    // waiting for the gesture's end.
    settle();
    EXPECT_EQ(builds, 0);
    document->endInteraction(QStringLiteral("Add Layer"), undo);
    ASSERT_TRUE(runEventLoopUntil([&] { return builds > 0; }, std::chrono::seconds(2)));
}

// A snapshot that cannot be written (the disk full) is told in the status
// bar once, not at every edit that fails again, until one is written again.
TEST_F(WorkspaceWindowTest, AFailedAutosaveIsToldOnceInTheStatusBar)
{
    QTemporaryDir dataHome;
    // Set before the service is created, so that its snapshots go into the temporary folder.
    ScopedEnv xdg{"XDG_DATA_HOME", QFile::encodeName(dataHome.path())};
    AutosaveService autosave{std::chrono::milliseconds(10)};
    // More than the room the full disk leaves.
    for (int i = 0; i < 12; ++i)
        addSolid(i * 0.1);
    // Here a real service with a 10 ms delay does the saving, since the test depends on writes
    // that truly succeed or fail.
    WorkspaceWindowHooks hooks;
    hooks.autosave = &autosave;
    hooks.scheduleAutosave = [&](const QMProject& project) { autosave.scheduleSnapshot(project); };
    open(std::nullopt, std::move(hooks));
    const QString manifest = AutosaveService::manifestPath(document->project().id);
    // One snapshot must reach the disk before the failures begin, so the service is known to work
    // with these settings.
    ASSERT_TRUE(runEventLoopUntil([&] { return QFileInfo::exists(manifest); }));

    // One edit and its autosave, with or without room to write. The status is cleared first, so
    // whatever stands there afterwards was set by this edit.
    const auto edit = [&](bool fullDisk) {
        editor().setStatusMessage(std::nullopt);
        stderrLinesOf([&] {
            // Lives until the inner function ends, which is after the pending writes are waited
            // for. Lifting the limit sooner could let the write succeed.
            std::unique_ptr<FileSizeLimit> limit;
            if (fullDisk)
                limit = std::make_unique<FileSizeLimit>(2048);
            run("addSolidLayer");
            // Longer than the service's 10 ms delay, so the snapshot is due before its write is
            // waited for.
            runEventLoop(std::chrono::milliseconds(60));
            autosave.waitForPendingWrites();
        });
        // The write's outcome comes back to the window's thread.
        runEventLoop(std::chrono::milliseconds(20));
    };
    const QString told = QStringLiteral("Autosave failed: ");

    edit(true);
    EXPECT_EQ(status(), QStringLiteral("Autosave failed: File too large"));
    // A second failure in a row: the message was cleared before the edit and must not come back.
    edit(true);
    EXPECT_EQ(editor().statusMessage(), std::nullopt);

    // A successful write says nothing itself but ends the run of failures, so the next failure is
    // told again.
    edit(false);
    EXPECT_EQ(editor().statusMessage(), std::nullopt);
    edit(true);
    EXPECT_TRUE(status().startsWith(told)) << status().toStdString();
}

TEST_F(WorkspaceWindowTest, FinishedExportsAreReportedOnce)
{
    open();
    FakeExportQueue queue;
    window->context().setExportQueue(&queue);
    using State = WorkspaceExportQueue::FinishedJob::State;
    const QUuid first = QUuid::createUuid();

    queue.finish({first, QStringLiteral("/movies/Promo.mp4"), State::completed, {}});
    // Only the file name is shown, not the folder.
    EXPECT_EQ(status(), QStringLiteral("Export complete — Promo.mp4"));
    // Cleared so that a repeated report would be visible; the text would otherwise already be
    // there.
    editor().setStatusMessage(std::nullopt);
    queue.finish({first, QStringLiteral("/movies/Promo.mp4"), State::completed, {}});
    EXPECT_EQ(editor().statusMessage(), std::nullopt); // the same job again

    // A cancelled job is silent in both places, status bar and alerts.
    queue.finish({QUuid::createUuid(), QStringLiteral("/movies/B.mov"), State::cancelled, {}});
    EXPECT_EQ(editor().statusMessage(), std::nullopt);
    EXPECT_TRUE(alerts.empty());

    // A failure goes to the alert instead of the status bar, with the job's own error text after
    // the prefix.
    queue.finish({QUuid::createUuid(), QStringLiteral("/movies/C.mov"), State::failed, QStringLiteral("Disk full")});
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Something went wrong"));
    EXPECT_EQ(alerts[0].message, QStringLiteral("Export failed: Disk full"));

    // A failed job in between does not stop later completions from being reported.
    queue.finish({QUuid::createUuid(), QStringLiteral("/movies/D.mp4"), State::completed, {}});
    EXPECT_EQ(status(), QStringLiteral("Export complete — D.mp4"));
}

TEST_F(WorkspaceWindowTest, ErrorAlertShowsAnyMessageAndItsDismissalClearsIt)
{
    open();
    // An empty string is still an error: what counts is that the optional holds a value, not that
    // the text has content.
    editor().setErrorMessage(QString());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QString());
    EXPECT_TRUE(window->isShowingAlert());
    alerts[0].dismiss();
    EXPECT_EQ(editor().errorMessage(), std::nullopt);
    EXPECT_FALSE(window->isShowingAlert());

    // Once the first error is dismissed, the next one raises an alert of its own.
    editor().showError(QStringLiteral("Second"));
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].message, QStringLiteral("Second"));
}

TEST_F(WorkspaceWindowTest, DefaultAlertIsAWindowModalMessageBoxWhoseOKClearsTheError)
{
    // Set before open(), where the window gets its way of showing alerts.
    builtInAlert = true;
    open();
    editor().showError(QStringLiteral("Broken"));
    QMessageBox* box = window->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    // The fixed heading is the box's main text, and the error itself is the informative text
    // beneath it.
    EXPECT_EQ(box->text(), QStringLiteral("Something went wrong"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Broken"));
    // Wide enough for its title as the desktop shows it, with the program's
    // name after it in a bold title-bar font.
    QCoreApplication::processEvents();
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const QString shownTitle = QStringLiteral("Something went wrong \u2014 Quillmoor");
    EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance(shownTitle) + 100);
    box->button(QMessageBox::Ok)->click();
    EXPECT_EQ(editor().errorMessage(), std::nullopt);
}

// The alert takes the keys when it opens, even where one of the window's
// sheets keeps them as it appears (an export fails with the export sheet
// open, under a window manager that gives no new window the keys): Return
// and Escape each close it at once.
TEST_F(WorkspaceWindowTest, TheErrorAlertTakesReturnAndEscapeAtOnce)
{
    builtInAlert = true;
    addSolid();
    open();
    // Activation is granted by the window system some time after the request, so it is waited for,
    // up to two seconds.
    const auto becomesActive = [](QWidget* shown) {
        return runEventLoopUntil([&] { return QApplication::activeWindow() == shown; }, std::chrono::seconds(2));
    };
    window->activateWindow();
    ASSERT_TRUE(becomesActive(window.get()));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        run("showExport");
        QDialog* sheet = nullptr;
        // Sheets from an earlier round may still be children of the window, so the visible one is
        // picked.
        for (QDialog* made : window->findChildren<QDialog*>(QStringLiteral("exportSheet")))
            sheet = made->isVisible() ? made : sheet;
        ASSERT_NE(sheet, nullptr);
        sheet->activateWindow();
        ASSERT_TRUE(becomesActive(sheet));

        // The order matters: the alert is raised first and the sheet asks for activation after it,
        // which recreates the contest for the keys that the alert must win.
        editor().showError(QStringLiteral("Export failed: A file cannot be made in /media/card: Permission denied"));
        // The window system leaves the keys with the sheet.
        sheet->windowHandle()->requestActivate();
        QMessageBox* box = nullptr;
        for (QMessageBox* made : window->findChildren<QMessageBox*>())
            box = made->isVisible() ? made : box;
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(becomesActive(box));
        // Where a person's key press goes: the focused control of the
        // active window.
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(keys, nullptr);
        QTest::keyClick(keys, key);
        // The error being cleared is the sign that the key closed the alert, not merely that it
        // arrived.
        EXPECT_TRUE(runEventLoopUntil([&] { return !editor().errorMessage().has_value(); }, std::chrono::seconds(2)));
        EXPECT_FALSE(window->isShowingAlert());
        // Closed so that the next key starts with a sheet of its own.
        sheet->close();
        settle();
    }
}

TEST_F(WorkspaceWindowTest, WindowsThatNobodyProvidesLeaveTheirCommandsUnavailable)
{
    open();
    // The program's one assistant window is handed in.
    EXPECT_FALSE(isAvailable("showAIAssistant"));
    // The sheets, the recording and the presentation window are the window's own.
    for (const char* command : {"newComposition", "showExport", "present", "togglePlayback", "packageProject", "paste",
                                "clearWorkArea", "showCameraRecord", "showScreenRecord", "captureScreenSnapshot"})
        EXPECT_TRUE(isAvailable(command)) << command;
    // A queue handed in from elsewhere has no export sheet.
    FakeExportQueue queue;
    // The command was available a moment ago, so availability follows the current queue and is not
    // settled once at opening.
    window->context().setExportQueue(&queue);
    EXPECT_FALSE(isAvailable("showExport"));
    // An unknown command is never available.
    EXPECT_FALSE(isAvailable("noSuchCommand"));
    EXPECT_FALSE(window->commands().run(u"noSuchCommand"));
}

TEST_F(WorkspaceWindowTest, SheetsAreWindowModalAndTheirFlagsFollowThem)
{
    // A QPointer turns null when its dialog is deleted, so a replaced sheet can be checked whether
    // it was hidden or destroyed.
    std::vector<std::pair<EditorState::CapturePresentation, QPointer<QDialog>>> recordSheets;
    makeRecordSheet = [&](WorkspaceContext&, EditorState::CapturePresentation sheet, QWidget* parent) {
        auto* dialog = new QDialog(parent);
        recordSheets.emplace_back(sheet, dialog);
        return dialog;
    };
    open();

    run("showExport");
    EXPECT_TRUE(window->isShowingExport());

    run("newComposition");
    ASSERT_TRUE(window->isShowingNewComposition());
    // The export sheet is a dialog of this window too, so the last one found is taken as the newly
    // opened sheet.
    QDialog* sheet = window->findChildren<QDialog*>().back();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->reject();
    settle();
    EXPECT_FALSE(window->isShowingNewComposition());

    run("showCameraRecord");
    ASSERT_EQ(recordSheets.size(), 1u);
    EXPECT_EQ(recordSheets[0].first, EditorState::CapturePresentation::camera);
    // Asks for another kind of sheet while the camera sheet is still open: the old one must go and
    // a new one be made.
    editor().setCapturePresentation(EditorState::CapturePresentation::screen);
    settle();
    ASSERT_EQ(recordSheets.size(), 2u);
    EXPECT_TRUE(recordSheets[0].second.isNull() || !recordSheets[0].second->isVisible());
    EXPECT_EQ(recordSheets[1].first, EditorState::CapturePresentation::screen);
    // The camera sheet's closing must not clear the request that has just replaced its own.
    EXPECT_EQ(editor().capturePresentation(), EditorState::CapturePresentation::screen);
    // The sheet closing itself withdraws the request.
    recordSheets[1].second->accept();
    EXPECT_EQ(editor().capturePresentation(), std::nullopt);
    EXPECT_EQ(window->recordSheet(), nullptr);
}

TEST_F(WorkspaceWindowTest, WindowStartsAtItsDefaultSizeAndShrinksNoFurtherThanItsMinimum)
{
    open();
    EXPECT_EQ(window->size(), QSize(1480, 920));
    // Both sides are below the minimum, so each is raised: 400 to 960 and 300 to 660.
    window->resize(400, 300);
    EXPECT_EQ(window->size(), QSize(960, 660));
}

TEST_F(WorkspaceWindowTest, MenusActOnTheLastActiveWindowAndNeverOnAClosedOne)
{
    open();
    auto otherDocument = std::make_unique<ProjectDocument>();
    WorkspaceWindowOptions options;
    // The second window needs a player of its own; this one has a stopped clock and no audio
    // output.
    options.player = std::make_unique<Player>(std::make_unique<StoppedClock>(), std::unique_ptr<AudioOutput>());
    options.hooks = recordingHooks();
    UndoManager otherUndo;
    auto other = std::make_unique<WorkspaceWindow>(*otherDocument, otherUndo, std::move(options));
    other->show();
    // Showing the window is enough to make it the last active one; activation is requested only
    // afterwards.
    EXPECT_EQ(WorkspaceWindow::lastActiveWindow(), other.get());

    other->activateWindow();
    const auto becomesActive = [](QWidget* shown) {
        return runEventLoopUntil([&] { return QApplication::activeWindow() == shown; }, std::chrono::seconds(2));
    };
    window->activateWindow();
    ASSERT_TRUE(becomesActive(window.get()));
    EXPECT_EQ(WorkspaceWindow::lastActiveWindow(), window.get());
    EXPECT_TRUE(performFromMenus("toggleInspector"));
    // The inspector starts visible, so one toggle hides it here and must leave the other window's
    // alone.
    EXPECT_FALSE(editor().inspectorView().isInspectorVisible());
    EXPECT_TRUE(other->editor().inspectorView().isInspectorVisible());

    // Another kind of window becoming key leaves the menus on the workspace window.
    QWidget assistant;
    assistant.show();
    assistant.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&assistant));
    EXPECT_EQ(WorkspaceWindow::lastActiveWindow(), window.get());
    // The second toggle brings the inspector back, proof that the command still reached the
    // workspace window.
    EXPECT_TRUE(performFromMenus("toggleInspector"));
    EXPECT_TRUE(editor().inspectorView().isInspectorVisible());
    assistant.close();

    // Closing the last active window hands the menus to the one left open.
    window->close();
    EXPECT_EQ(WorkspaceWindow::lastActiveWindow(), other.get());
    other->close();
    EXPECT_EQ(WorkspaceWindow::lastActiveWindow(), nullptr);
    // Both windows are closed, though their objects still exist: no target is found and the
    // command does not run.
    EXPECT_FALSE(performFromMenus("toggleInspector"));
    other.reset();
}

TEST_F(WorkspaceWindowTest, SeekFunctionMovesThePlayheadAfterTheCallerReturns)
{
    open();
    settle();
    const auto seek = window->context().seekFunction();
    seek(seconds(1.5));
    // Still at zero straight after the call: the seek is queued and takes effect once the event
    // loop runs.
    EXPECT_EQ(playhead(), QMTime::zero);
    ASSERT_TRUE(runEventLoopUntil([&] { return playhead() == seconds(1.5); }));
}

TEST_F(WorkspaceWindowTest, TheBodyIsTheEditingLayoutWithTheWindowsOwnStatusTips)
{
    open();
    auto* layout = qobject_cast<EditingLayout*>(window->centralWidget());
    ASSERT_TRUE(layout);
    // Compares addresses: the layout must find the very controller the window's context owns, not
    // another one like it.
    EXPECT_EQ(StatusTipController::forWidget(layout), &window->context().statusTips());
    saveSnapshot(*window, QStringLiteral("workspace-window"));
    // The layout's request for a new composition (the empty state's button,
    // the project tree) opens the window's sheet.
    EXPECT_FALSE(window->isShowingNewComposition());
    // Emitted directly, so the connection to the sheet is tested without depending on a particular
    // button.
    Q_EMIT layout->newCompositionRequested();
    EXPECT_TRUE(window->isShowingNewComposition());
}
