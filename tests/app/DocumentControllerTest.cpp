/*
 * Drives a DocumentController through opening, saving, closing, reverting and quitting, with real
 * project files on disk and scripted answers in place of dialogs. The fixture hands the controller
 * a window factory and a prompter; both record what they are given in the fixture's members, and
 * the prompter takes its answers from there. A test therefore sets the answers first, calls the
 * controller, then compares the recorded questions and errors, the windows and the files read
 * back. Edits go through the undo manager recorded by the factory, so a document needs its window
 * before it can be edited.
 */
#include "app/DocumentController.h"
#include "app/PendingNewProject.h"

#include "FreshUserFolders.h"
#include "document/AutosaveService.h"
#include "document/ProjectDocument.h"
#include "FreshUserFolders.h"
#include "platform/undo/UndoManager.h"
#include "support/EventLoop.h"
#include "support/StoredTimes.h"

#include <QFile>
#include <QJsonDocument>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using SaveChoice = DocumentController::SaveChoice;

// A controller whose windows are plain main windows and whose questions
// are answered from the test's script.
class DocumentControllerTest : public testing::Test {
protected:
    // The callbacks capture the fixture and read its members when they are called, not now, so a
    // test can change the answers between two calls to the controller.
    DocumentControllerTest()
    {
        controller.setWindowFactory([this](const DocumentController::WindowContext& context) {
            // Name and path are copied, so the record stays readable after the document is closed.
            contexts.push_back({context.document.project().name, context.filePath});
            // Only a pointer to the undo manager is kept, and closing a document does not remove
            // its entry. Look up open documents only; a later document at the same address
            // overwrites the old entry.
            histories[&context.document] = &context.undoManager;
            auto* window = new QMainWindow;
            return window;
        });
        DocumentController::Prompter prompter;
        prompter.askToSaveChanges = [this](const QString& name) {
            asked.append(name);
            // A question the test did not script is answered with cancel, so an unexpected one
            // shows up as a document that stays open.
            return answers.empty() ? SaveChoice::cancel : takeFront(answers);
        };
        prompter.askSavePath = [this](const QString& suggested) -> std::optional<QString> {
            suggestedPaths.append(suggested);
            // With no path left the answer is that of a dismissed dialog, so a save that asks once
            // too often fails.
            if (savePaths.empty())
                return std::nullopt;
            return takeFront(savePaths);
        };
        prompter.askOpenPaths = [this] { return openPaths; };
        prompter.confirmRevert = [this](const QString&) { return confirmRevert; };
        prompter.showError = [this](const QString& message, const QString& details) {
            // Message and details share one string, so a test can match the message with
            // startsWith and look for the details with contains.
            errors.append(message + QLatin1Char('|') + details);
        };
        controller.setPrompter(prompter);
    }

    // The list must not be empty; both callers check that first. The element is copied before the
    // erase, which would otherwise leave a reference to something else.
    template <class T>
    static T takeFront(std::vector<T>& list)
    {
        T first = list.front();
        list.erase(list.begin());
        return first;
    }

    // A project file on disk named `name`.
    QString projectFile(const QString& name, const QString& projectName = QStringLiteral("Saved"))
    {
        // File name and project name are set apart from each other. The default project name,
        // "Saved", differs from the "Edited" that edit() gives, so reading the file back tells
        // whether a save took place.
        QMProject project = QMProject::starter();
        project.name = projectName;
        const QString path = folders.file(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProjectDocument::fileContents(project));
        // The file is closed by its destructor on return, so the contents are written out before a
        // caller opens the path.
        return path;
    }

    // Changes the project through the document's own undo manager. The lookup throws for a
    // document that the window factory has not seen.
    void edit(ProjectDocument* document, const QString& name = QStringLiteral("Edited"))
    {
        document->perform(QStringLiteral("Rename"), *histories.at(document),
                          [&](QMProject& project) { project.name = name; });
    }

    // Declared ahead of the controller, so the folders are set up before it is constructed and
    // outlive it.
    FreshUserFolders folders;
    DocumentController controller;
    struct Made {
        QString projectName;
        std::optional<QString> path;
    };
    // One entry for each call of the factory, so its size counts the windows made, including those
    // closed since.
    std::vector<Made> contexts;
    // Keyed by the document's address; edit() depends on it.
    std::map<const ProjectDocument*, UndoManager*> histories;
    QStringList asked;
    // Used up from the front, one for each question, in the order in which the questions are
    // asked.
    std::vector<SaveChoice> answers;
    std::vector<QString> savePaths;
    QStringList suggestedPaths;
    QStringList openPaths;
    QStringList errors;
    bool confirmRevert = true;
};

TEST_F(DocumentControllerTest, NewDocumentTakesThePendingChoiceOnce)
{
    // The choice is held outside any controller and is used up by the first new document.
    PendingNewProject::setChoice({CompositionPreset::tikTok(), EditingMode::sequence});
    ProjectDocument* first = controller.newDocument();
    ProjectDocument* second = controller.newDocument();

    const Composition* chosen = first->project().activeComposition();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(first->project().name, QStringLiteral("Untitled"));
    EXPECT_EQ(first->project().compositions.size(), 1u);
    EXPECT_EQ(chosen->editingMode, EditingMode::sequence);
    EXPECT_EQ(chosen->size, CompositionPreset::tikTok().size);

    // The second document falls back to layers and the default preset, which shows that the choice
    // did not stay behind.
    const Composition* plain = second->project().activeComposition();
    EXPECT_EQ(plain->editingMode, EditingMode::layers);
    EXPECT_EQ(plain->size, CompositionPreset::defaultPreset().size);

    ASSERT_EQ(contexts.size(), 2u);
    // A new document has no path until it is saved.
    EXPECT_FALSE(contexts[0].path);
    EXPECT_EQ(controller.displayName(first), QStringLiteral("Untitled"));
    EXPECT_TRUE(controller.window(first)->isVisible());
}

TEST_F(DocumentControllerTest, OpeningAFileTwiceBringsTheOneWindowForward)
{
    const QString path = projectFile(QStringLiteral("Promo.quillmoor"), QStringLiteral("Promo"));
    ProjectDocument* opened = controller.openDocument(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->project().name, QStringLiteral("Promo"));
    ASSERT_EQ(contexts.size(), 1u);
    EXPECT_EQ(contexts[0].path, path);
    EXPECT_EQ(controller.displayName(opened), QStringLiteral("Promo"));
    EXPECT_TRUE(controller.window(opened)->windowTitle().startsWith(QStringLiteral("Promo")));

    // The same file by a detour: "files/../files" leads back to "files". Comparing the paths as
    // plain text would miss this and open a second window, and two windows could then overwrite
    // each other's saves.
    EXPECT_EQ(controller.openDocument(folders.path(QStringLiteral("files/../files/Promo.quillmoor"))), opened);
    EXPECT_EQ(controller.documents().size(), 1u);
    EXPECT_EQ(contexts.size(), 1u);
    // Opening the file again adds no second entry to the recent documents.
    EXPECT_EQ(controller.recentDocuments().paths(), QStringList{path});
}

TEST_F(DocumentControllerTest, FilesThatCannotBeOpenedGiveAReasonAndNoWindow)
{
    QFile corrupt(folders.file(QStringLiteral("Broken.quillmoor")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("{ not json");
    corrupt.close();
    // Three kinds of failure: contents that are not JSON, a file that does not exist, and a folder
    // in place of a file.
    for (const QString& path :
         {folders.file(QStringLiteral("Broken.quillmoor")), folders.file(QStringLiteral("Missing.quillmoor")),
          folders.path(QStringLiteral("files"))}) {
        // openFile hands the reason back to its caller; the panel's route further down reports
        // through showError instead.
        const std::optional<QString> failure = controller.openFile(path);
        ASSERT_TRUE(failure) << path.toStdString();
        EXPECT_FALSE(failure->isEmpty());
    }
    EXPECT_FALSE(controller.hasDocuments());
    // No window was made even for a moment, since the factory was never called.
    EXPECT_TRUE(contexts.empty());

    openPaths = {folders.file(QStringLiteral("Missing.quillmoor"))};
    controller.openDocumentsFromPanel();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("The document “Missing.quillmoor” could not be opened.")));
}

TEST_F(DocumentControllerTest, AKeyframeTimeNoProjectCanPlaceIsRefusedWithItsPlace)
{
    // A title whose position keyframes lie at 0 s and 2 s, the first then
    // moved to the lowest tick there is.
    QMProject project = QMProject::starter();
    project.updateActiveComposition([](Composition& composition) {
        Layer title(QStringLiteral("Title"), LayerContent::text(TextContent()),
                    QMTimeRange(QMTime::zero, QMTime::fromSeconds(5)));
        // Two keys are needed to tell the places apart: the test damages the one at index 0, and
        // the error has to name that one.
        title.transform.position.keyframes = {Keyframe(QMTime::zero, PropertyValue::fromPoint({0, 0})),
                                              Keyframe(QMTime::fromSeconds(2), PropertyValue::fromPoint({100, 0}))};
        composition.insert(title, 0);
    });
    const QJsonObject root = QJsonDocument::fromJson(ProjectDocument::fileContents(project)).object();
    std::optional<QStringList> firstKey;
    // Paths are lists of keys and array indexes. Joined with dots, the time of a first keyframe
    // ends in ".k.0.t", while that of the second would have 1 in place of 0.
    for (const QStringList& path : storedTimePaths(root)) {
        if (path.join(QLatin1Char('.')).endsWith(QLatin1String(".k.0.t")))
            firstKey = path;
    }
    ASSERT_TRUE(firstKey);
    const QString path = folders.file(QStringLiteral("Far.quillmoor"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only this one value is replaced in an otherwise valid file, so the refusal can come from
    // nothing else.
    file.write(QJsonDocument(replacedAt(root, *firstKey, unplaceableTime()).toObject()).toJson());
    file.close();

    openPaths = {path};
    controller.openDocumentsFromPanel();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("The document “Far.quillmoor” could not be opened.")))
        << errors[0].toStdString();
    // The whole dotted path must appear in the error, so that the bad value can be found in the
    // file.
    EXPECT_TRUE(errors[0].contains(firstKey->join(QLatin1Char('.')))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("A time must lie within 1000000000 seconds of zero")));
    EXPECT_FALSE(controller.hasDocuments());
    EXPECT_TRUE(contexts.empty());
}

TEST_F(DocumentControllerTest, SavingANewDocumentAsksForAPathOnceAndAddsTheExtension)
{
    ProjectDocument* document = controller.newDocument();
    edit(document);
    EXPECT_TRUE(controller.isEdited(document));
    // The window's modified mark follows the document's edited state, here and after the save.
    EXPECT_TRUE(controller.window(document)->isWindowModified());

    // The path is given without an extension; the file must end up as "Trailer.quillmoor".
    savePaths = {folders.file(QStringLiteral("Trailer"))};
    ASSERT_TRUE(controller.save(document));
    const QString path = folders.file(QStringLiteral("Trailer.quillmoor"));
    EXPECT_EQ(controller.filePath(document), path);
    EXPECT_FALSE(controller.isEdited(document));
    EXPECT_FALSE(controller.window(document)->isWindowModified());
    // With no file yet, the suggested name comes from the project's name, which edit() has just
    // changed to "Edited".
    EXPECT_TRUE(suggestedPaths.front().endsWith(QStringLiteral("/Edited.quillmoor")));
    EXPECT_EQ(ProjectDocument::openFile(path)->project().name, QStringLiteral("Edited"));

    // No scripted path is left now, so a save that asked again would get none and fail.
    edit(document, QStringLiteral("Again"));
    ASSERT_TRUE(controller.save(document));
    EXPECT_EQ(suggestedPaths.size(), 1); // no second question
    EXPECT_EQ(ProjectDocument::openFile(path)->project().name, QStringLiteral("Again"));
    EXPECT_EQ(controller.recentDocuments().paths(), QStringList{path});
}

TEST_F(DocumentControllerTest, SaveAsOverAFileOpenInAnotherWindowIsRefused)
{
    const QString taken = projectFile(QStringLiteral("Taken.quillmoor"));
    ASSERT_TRUE(controller.openDocument(taken));
    ProjectDocument* document = controller.newDocument();
    edit(document);
    // The path chosen belongs to the other open document, whose window would go on showing
    // contents its file no longer had.
    savePaths = {taken};
    EXPECT_FALSE(controller.saveAs(document));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("is open in another window")));
    EXPECT_TRUE(controller.isEdited(document));
    // The file still holds its old project, so the refusal came before anything was written.
    EXPECT_EQ(ProjectDocument::openFile(taken)->project().name, QStringLiteral("Saved"));
}

TEST_F(DocumentControllerTest, SaveAsOntoTheDocumentsOwnFileSavesIt)
{
    const QString path = projectFile(QStringLiteral("Own.quillmoor"));
    ProjectDocument* document = controller.openDocument(path);
    ASSERT_TRUE(document);
    edit(document);
    // This path is open too, but in the document's own window. The check for files open elsewhere
    // has to leave out the document being saved, or this would be refused.
    savePaths = {path};
    EXPECT_TRUE(controller.saveAs(document));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(controller.isEdited(document));
    EXPECT_EQ(controller.filePath(document), path);
    EXPECT_EQ(ProjectDocument::openFile(path)->project().name, QStringLiteral("Edited"));
}

TEST_F(DocumentControllerTest, SavingAndClosingWithoutSavingBothLeaveNothingToRecover)
{
    // Waits for the shared service's writes first, so that a snapshot still on its way is not
    // missed, then reads the records through a separate service.
    const auto recoverable = [](const QUuid& projectID) {
        AutosaveService::shared().waitForPendingWrites();
        const std::vector<RecoveryRecord> records =
            AutosaveService(std::chrono::milliseconds(10)).loadRecoveryRecords();
        return std::any_of(records.begin(), records.end(),
                           [&](const RecoveryRecord& record) { return record.projectID == projectID; });
    };
    // Each round uses a file of its own, because the document saved in the first round is still
    // open during the second.
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "saved" : "closed without saving");
        ProjectDocument* document = controller.openDocument(
            projectFile(saving ? QStringLiteral("Saved.quillmoor") : QStringLiteral("Closed.quillmoor")));
        ASSERT_TRUE(document);
        edit(document);
        // The autosave has caught the change.
        const QUuid id = document->project().id;
        AutosaveService::shared().writeSnapshot(document->project());
        // Without a snapshot to begin with, the check at the end of the round would pass even if
        // nothing had been removed.
        ASSERT_TRUE(recoverable(id));

        if (saving) {
            EXPECT_TRUE(controller.save(document));
        } else {
            answers = {SaveChoice::discard};
            // Goes through the window's close, which asks about the edit and takes the discard
            // answer.
            EXPECT_TRUE(controller.window(document)->close());
        }
        // Asked by the copied id, since the document of the second round has been closed by now.
        EXPECT_FALSE(recoverable(id));
    }
}

// Ended by the system, with no one to ask: the unsaved work is on disk as
// a snapshot before the windows go, and nothing is asked.
TEST_F(DocumentControllerTest, EndingWithoutAskingKeepsEveryUnsavedChangeAsASnapshot)
{
    ProjectDocument* edited = controller.openDocument(projectFile(QStringLiteral("Edited.quillmoor")));
    ProjectDocument* untitled = controller.newDocument();
    ProjectDocument* clean =
        controller.openDocument(projectFile(QStringLiteral("Clean.quillmoor"), QStringLiteral("Clean")));
    ASSERT_TRUE(edited && untitled && clean);
    // Two kinds of unsaved work, one with a file and one never saved; the third document stays
    // unchanged.
    edit(edited, QStringLiteral("Cut 2"));
    edit(untitled, QStringLiteral("Sketch"));
    const QUuid cleanID = clean->project().id;
    // A snapshot left from before, of work since undone or saved.
    AutosaveService::shared().writeSnapshot(clean->project());
    // Taken before the documents are closed, and in the order they were opened, which is the order
    // the returned ids must have.
    const std::vector<QUuid> expected{edited->project().id, untitled->project().id};

    const std::vector<QUuid> kept = controller.closeAllKeepingUnsavedWork();
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(controller.hasDocuments());

    AutosaveService::shared().waitForPendingWrites();
    std::map<QUuid, QString> snapshots;
    for (const RecoveryRecord& record : AutosaveService(std::chrono::milliseconds(10)).loadRecoveryRecords())
        snapshots[record.projectID] = AutosaveService::recoverProject(record).name;
    // Comparing the whole map checks the names and also that no further snapshot is there: the one
    // written above for the clean document must be gone, or its old state would be offered for
    // recovery.
    EXPECT_EQ(snapshots, (std::map<QUuid, QString>{{expected[0], QStringLiteral("Cut 2")},
                                                   {expected[1], QStringLiteral("Sketch")}}));
    EXPECT_FALSE(snapshots.count(cleanID));
}

TEST_F(DocumentControllerTest, AFailedWriteKeepsTheChangesUnsaved)
{
    ProjectDocument* document = controller.newDocument();
    edit(document);
    // The folder does not exist, so the question is answered but the write fails.
    savePaths = {folders.file(QStringLiteral("no-such-folder/Trailer.quillmoor"))};
    EXPECT_FALSE(controller.save(document));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("The document “Untitled” could not be saved.")));
    EXPECT_TRUE(controller.isEdited(document));
    // The path that failed is not taken over, so the document still counts as never saved and the
    // next save asks for a place again.
    EXPECT_FALSE(controller.filePath(document));
}

TEST_F(DocumentControllerTest, ClosingAskWithUnsavedChangesOnly)
{
    // What each answer should lead to: whether the window closes, and whether the file then holds
    // the edit.
    struct Case {
        SaveChoice answer;
        bool closes;
        bool saved;
    } cases[] = {
        {SaveChoice::cancel, false, false},
        {SaveChoice::discard, true, false},
        {SaveChoice::save, true, true},
    };
    for (const Case& c : cases) {
        // Writes the file afresh each round, so an edit saved in one round cannot be mistaken for
        // that of the next.
        const QString path = projectFile(QStringLiteral("Close.quillmoor"));
        ProjectDocument* document = controller.openDocument(path);
        ASSERT_TRUE(document);
        edit(document);
        answers = {c.answer};
        asked.clear();
        // Through the window's own close, as the title bar's button does.
        QWidget* window = controller.window(document);
        // QWidget::close() returns false when the window refuses the close event, as it must after
        // cancel.
        EXPECT_EQ(window->close(), c.closes);
        // The question names the document after its file, "Close", not after the project inside,
        // which was called "Saved" and then "Edited".
        EXPECT_EQ(asked, QStringList{QStringLiteral("Close")});
        EXPECT_EQ(controller.hasDocuments(), !c.closes);
        EXPECT_EQ(ProjectDocument::openFile(path)->project().name == QStringLiteral("Edited"), c.saved);
        if (!c.closes) {
            EXPECT_TRUE(controller.window(document)->isVisible());
        }
        // After cancel the document is still open and edited. It has to go before the next round,
        // where opening the same path would return this document instead of reading the new file.
        // The answer is set again on each pass because each question uses one up.
        while (controller.hasDocuments()) {
            answers = {SaveChoice::discard};
            controller.closeDocument(controller.documents().front());
        }
    }
    // An unchanged document closes without a question.
    ProjectDocument* clean = controller.newDocument();
    // Clears the name left by the last question of the loop, so that the list shows this close
    // alone.
    asked.clear();
    EXPECT_TRUE(controller.closeDocument(clean));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(DocumentControllerTest, QuitAsksAboutEachEditedDocumentAndStopsAtCancel)
{
    ProjectDocument* first = controller.openDocument(projectFile(QStringLiteral("First.quillmoor")));
    ProjectDocument* clean = controller.openDocument(projectFile(QStringLiteral("Clean.quillmoor")));
    ProjectDocument* second = controller.openDocument(projectFile(QStringLiteral("Second.quillmoor")));
    edit(first);
    edit(second);
    (void)clean;

    // The clean document between the two gets no question, so two answers are enough.
    answers = {SaveChoice::discard, SaveChoice::cancel};
    EXPECT_FALSE(controller.closeAllForQuit());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    // First is still open although it was answered with discard: no document is closed until every
    // question has been answered. Cancel at the second one therefore loses nothing.
    EXPECT_EQ(controller.documents().size(), 3u);

    asked.clear();
    // First is asked about again, since its earlier answer was dropped along with the cancelled
    // quit.
    answers = {SaveChoice::discard, SaveChoice::save};
    EXPECT_TRUE(controller.closeAllForQuit());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    EXPECT_FALSE(controller.hasDocuments());
    // Second was saved and holds the edit; First was discarded, so its file below still has the
    // old name.
    EXPECT_EQ(ProjectDocument::openFile(folders.file(QStringLiteral("Second.quillmoor")))->project().name,
              QStringLiteral("Edited"));
    EXPECT_EQ(ProjectDocument::openFile(folders.file(QStringLiteral("First.quillmoor")))->project().name,
              QStringLiteral("Saved"));
}

// A project opens where its window was when it last closed, brought onto
// the screens there are now; each project keeps its own frame.
TEST_F(DocumentControllerTest, AReopenedProjectComesBackWhereItsWindowWasClosed)
{
    const QString first = projectFile(QStringLiteral("First.quillmoor"));
    const QString second = projectFile(QStringLiteral("Second.quillmoor"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Half the screen's size, a little in from its corner: on an available area of 1920 by 1080 at
    // 0,0 this is 960 by 540 at 40,30.
    const QRect kept(screen.left() + 40, screen.top() + 30, screen.width() / 2, screen.height() / 2);

    ProjectDocument* document = controller.openDocument(first);
    ASSERT_TRUE(document);
    const QRect opened = controller.window(document)->geometry();
    // If windows opened at this frame anyway, finding it again later would prove nothing.
    ASSERT_NE(opened, kept);
    controller.window(document)->setGeometry(kept);
    ASSERT_TRUE(controller.closeDocument(document));

    document = controller.openDocument(first);
    ASSERT_TRUE(document);
    EXPECT_EQ(controller.window(document)->geometry(), kept);
    // Another project, never closed here, opens as a new window does.
    ProjectDocument* other = controller.openDocument(second);
    // Only the size is compared, as a new window's position may differ from that of the first.
    EXPECT_EQ(controller.window(other)->geometry().size(), opened.size());

    // Closed on a screen that is gone: back on this one, at its size.
    controller.window(document)->setGeometry(kept.translated(screen.width() * 4, 0));
    // The frame is stored when quitting closes the windows too, not just when a single document is
    // closed. Nothing is edited, so nothing is asked.
    ASSERT_TRUE(controller.closeAllForQuit());
    document = controller.openDocument(first);
    const QRect back = controller.window(document)->geometry();
    // The frame was four screen widths to the right. The size survives, and only the position is
    // changed to bring the window back inside the screen.
    EXPECT_EQ(back.size(), kept.size());
    EXPECT_TRUE(screen.contains(back)) << back.x() << "," << back.y();

    // Kept by path in the settings, so that a copy of the file has its own.
    const QString copy = folders.file(QStringLiteral("Copy.quillmoor"));
    // The copy holds the same project, so frames kept by the project's id would give it the frame
    // of the original; it must open at the default size.
    ASSERT_TRUE(QFile::copy(first, copy));
    EXPECT_EQ(controller.window(controller.openDocument(copy))->geometry().size(), opened.size());
}

// The frames of the fifty projects closed last are kept, no more: the
// fifty-first project closed pushes out the one closed first.
TEST_F(DocumentControllerTest, TheFramesOfTheFiftyProjectsClosedLastAreKept)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect kept(screen.left() + 40, screen.top() + 30, screen.width() / 2, screen.height() / 2);
    QStringList paths;
    // Closes projects 0 to 50, one more than are kept: 0 should be pushed out and 1 is then the
    // oldest that remains.
    for (int i = 0; i < 51; ++i) {
        paths << projectFile(QStringLiteral("Project %1.quillmoor").arg(i));
        ProjectDocument* document = controller.openDocument(paths.back());
        ASSERT_TRUE(document);
        // Each project must start from a different frame, or the two comparisons at the end could
        // not tell a kept frame from a default one.
        ASSERT_NE(controller.window(document)->geometry(), kept);
        controller.window(document)->setGeometry(kept);
        ASSERT_TRUE(controller.closeDocument(document));
    }
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                             QStringLiteral("Quillmoor"));
    // The stored list itself is counted, since reopening two projects would not show that it stops
    // growing.
    EXPECT_EQ(settings.value(QStringLiteral("documents.frames")).toList().size(), 50);

    // Project 0 is opened but not closed again, so no new frame is stored that could push out that
    // of project 1 before it is checked.
    ProjectDocument* first = controller.openDocument(paths[0]);
    EXPECT_NE(controller.window(first)->geometry(), kept) << "the frame of the project closed first was kept";
    ProjectDocument* second = controller.openDocument(paths[1]);
    EXPECT_EQ(controller.window(second)->geometry(), kept);
}

TEST_F(DocumentControllerTest, RevertReadsTheSavedFileAgainAfterAsking)
{
    const QString path = projectFile(QStringLiteral("Revert.quillmoor"));
    ProjectDocument* document = controller.openDocument(path);
    edit(document);

    // Refusing the question leaves the edit in place.
    confirmRevert = false;
    EXPECT_FALSE(controller.revert(document));
    EXPECT_EQ(controller.documents().front()->project().name, QStringLiteral("Edited"));

    confirmRevert = true;
    EXPECT_TRUE(controller.revert(document));
    ASSERT_EQ(controller.documents().size(), 1u);
    // Fetched again from the controller, because reverting may put a new document in place of the
    // old one; the earlier pointer is not used after this point.
    ProjectDocument* reverted = controller.documents().front();
    EXPECT_EQ(reverted->project().name, QStringLiteral("Saved"));
    EXPECT_FALSE(controller.isEdited(reverted));
    // The reverted document keeps its path, so a later save goes to the same file.
    EXPECT_EQ(controller.filePath(reverted), path);

    // A document never saved has nothing to go back to.
    EXPECT_FALSE(controller.revert(controller.newDocument()));
}

} // namespace
