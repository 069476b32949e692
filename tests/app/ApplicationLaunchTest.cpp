/*
 * Starts a whole QuillmoorApp for each test and checks which windows, documents and menu items
 * there are after launching, closing, reopening and using the menus. A test calls launch(), which
 * sets the answers to the application's questions before starting it, and then settle(), because
 * the welcome window is decided on after a delay. State is read through the application's own
 * accessors. TearDown closes, terminates and destroys the application, so no test sees another's.
 */
#include "app/QuillmoorApp.h"

#include "app/RecoveryStore.h"
#include "document/AutosaveService.h"
#include "document/ProjectDocument.h"
#include "FreshUserFolders.h"
#include "support/EventLoop.h"
#include "workspace/SoftwareUpdateHook.h"
#include "workspace/welcome/WelcomePresenter.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The application as it starts, with its questions answered by the test.
class ApplicationLaunchTest : public testing::Test {
protected:
    // The prompter and the recovery hooks must be in place before app->launch(), since the
    // recovery question is asked during the start. The handlers capture the fixture, which
    // outlives the application.
    void launch(const QStringList& files = {})
    {
        app = std::make_unique<QuillmoorApp>();
        DocumentController::Prompter prompter;
        // Discarding lets windows with unsaved changes close without a dialog that would wait for
        // a user.
        prompter.askToSaveChanges = [](const QString&) { return DocumentController::SaveChoice::discard; };
        prompter.showError = [this](const QString& m, const QString& d) { errors.append(m + '|' + d); };
        app->documents().setPrompter(prompter);
        RecoveryPresenter::Hooks hooks;
        hooks.ask = [this](const QString& message, const QString&) {
            recoveryQuestions.append(message);
            // Deciding later neither recovers nor discards the leftovers, so a test can still
            // count them afterwards.
            return RecoveryPresenter::Response::decideLater;
        };
        hooks.open = [this](const QString& path) { return app->documents().openFile(path); };
        app->delegate().setRecoveryHooks(hooks);
        app->launch(files);
    }
    void TearDown() override
    {
        // A test that failed before launch() has no application to close. The clean-launch test
        // calls terminate() itself, so there it runs a second time here.
        if (app) {
            app->documents().closeAllForQuit();
            app->terminate();
        }
        app.reset();
    }
    // Lets the launch steps and the welcome check after a close run.
    static void settle() { runEventLoop(AppDelegate::welcomeCheckDelay + 150ms); }

    // The file is flushed and closed when the QFile goes out of scope, so its full content is on
    // disk before the returned path is opened.
    QString projectFile(const QString& name)
    {
        const QString path = folders.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProjectDocument::fileContents(QMProject::starter()));
        return path;
    }

    // Declared before the application so that it is destroyed after it.
    FreshUserFolders folders;
    std::unique_ptr<QuillmoorApp> app;
    QStringList recoveryQuestions;
    QStringList errors;
};

TEST_F(ApplicationLaunchTest, ACleanLaunchShowsTheWelcomeWindowAndNoRecovery)
{
    launch();
    settle();
    EXPECT_TRUE(app->welcome().isVisible());
    EXPECT_TRUE(recoveryQuestions.isEmpty());
    EXPECT_FALSE(app->documents().hasDocuments()); // no untitled document by itself
    // The lock exists while the session runs and is gone after terminate() below; a lock left
    // behind is the mark of an unclean exit.
    EXPECT_TRUE(QFile::exists(AutosaveService::sessionLockPath()));
    EXPECT_FALSE(UpdaterController::shared().canCheckForUpdates());
    EXPECT_EQ(&UpdaterController::shared(), &UpdaterController::shared());

    app->terminate();
    EXPECT_FALSE(QFile::exists(AutosaveService::sessionLockPath()));
}

TEST_F(ApplicationLaunchTest, AFileGivenAtLaunchOpensInsteadOfTheWelcomeWindow)
{
    const QString path = projectFile("Launch.quillmoor");
    launch({path});
    settle();
    EXPECT_FALSE(app->welcome().isVisible());
    ASSERT_EQ(app->documents().documents().size(), 1u);
    EXPECT_EQ(app->documents().filePath(app->documents().documents().front()), path);
}

TEST_F(ApplicationLaunchTest, AfterAnUncleanExitEveryLeftoverIsOfferedOnce)
{
    {
        // This service begins a session and never ends it, which leaves the traces of a crash. The
        // inner block destroys it before the application starts.
        AutosaveService crashed(10ms);
        crashed.beginSession();
        for (const char* name : {"One", "Two"}) {
            QMProject project = QMProject::starter();
            project.name = QString::fromUtf8(name);
            crashed.writeSnapshot(project);
        }
        // Snapshots are written in the background; without this wait, launch() could look for them
        // before both are on disk.
        crashed.waitForPendingWrites();
    }
    launch();
    settle();
    // Both leftovers are covered by a single question, so the list holds exactly one message.
    EXPECT_EQ(recoveryQuestions, QStringList{"Recover 2 projects with unsaved work?"});
    EXPECT_TRUE(app->welcome().isVisible());
    EXPECT_EQ(RecoveryStore::deferredRecords().size(), 2u);
}

TEST_F(ApplicationLaunchTest, TheWelcomeWindowReturnsWhenTheLastDocumentCloses)
{
    launch();
    settle();
    app->welcome().createNewProject(CompositionPreset::hd720(), EditingMode::sequence);
    ASSERT_EQ(app->documents().documents().size(), 1u);
    ProjectDocument* first = app->documents().documents().front();
    EXPECT_EQ(first->project().activeComposition()->editingMode, EditingMode::sequence);
    EXPECT_EQ(first->project().activeComposition()->size, CompositionPreset::hd720().size);
    EXPECT_FALSE(app->welcome().isVisible());

    // The sequence mode chosen above counted for one document only: the next untitled one is back
    // to layers.
    ProjectDocument* second = app->documents().newDocument();
    EXPECT_EQ(second->project().activeComposition()->editingMode, EditingMode::layers);

    // After each close the test settles, so the check has had its chance to show the window. The
    // first close must leave it hidden, as one document remains; the second must bring it back.
    app->documents().window(first)->close();
    settle();
    EXPECT_FALSE(app->welcome().isVisible()); // one document is still open

    app->documents().window(second)->close();
    settle();
    EXPECT_TRUE(app->welcome().isVisible());
}

TEST_F(ApplicationLaunchTest, ClosingTheWelcomeWindowBringsANewOneBack)
{
    launch();
    settle();
    QMainWindow* first = app->welcome().window();
    ASSERT_TRUE(first);
    first->close();
    EXPECT_FALSE(app->welcome().isVisible());
    settle();
    EXPECT_TRUE(app->welcome().isVisible());
    // The old pointer is only compared, never followed, as its window may be gone by now.
    EXPECT_NE(app->welcome().window(), first);
}

TEST_F(ApplicationLaunchTest, AReopenRequestShowsTheWelcomeWindowWhenNothingIsOnScreen)
{
    launch();
    settle();
    app->welcome().createNewProject();
    ProjectDocument* document = app->documents().documents().front();
    EXPECT_FALSE(app->welcome().isVisible());
    app->delegate().applicationShouldHandleReopen();
    EXPECT_FALSE(app->welcome().isVisible()); // a document window is on screen

    // Hiding keeps the document open, so this shows that a reopen request goes by what is on
    // screen and not by whether documents exist.
    app->documents().window(document)->hide();
    app->delegate().applicationShouldHandleReopen();
    EXPECT_TRUE(app->welcome().isVisible());
}

TEST_F(ApplicationLaunchTest, TheMenusOfEveryWindowReachTheApplication)
{
    const QString path = projectFile("Menus.quillmoor");
    launch({path});
    settle();
    ASSERT_EQ(app->documents().documents().size(), 1u);
    QWidget* window = app->documents().window(app->documents().documents().front());
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    MenuCommands& menus = app->menus();
    // The items' enabled states are brought up to date here before they are read, and again after
    // the document is closed.
    menus.refresh();
    // A saved document can go back to its file; the update check never starts here.
    EXPECT_TRUE(menus.action(QStringLiteral("revert"))->isEnabled());
    EXPECT_FALSE(menus.action(QStringLiteral("checkForUpdates"))->isEnabled());
    EXPECT_FALSE(menus.action(QStringLiteral("stopScreenRecording"))->isEnabled());
    // The program records and has its assistant: their items are offered.
    for (const char* id : {"showCameraRecord", "showScreenRecord", "captureScreenSnapshot", "showAIAssistant"})
        EXPECT_TRUE(menus.action(QString::fromLatin1(id))->isEnabled()) << id;

    // Open Recent lists the project just opened.
    auto* recent = bar->findChild<QMenu*>(QStringLiteral("openRecent"));
    ASSERT_TRUE(recent);
    // The menu is never popped up in the test, so the signal that fills it is sent by hand.
    Q_EMIT recent->aboutToShow();
    // One of the three entries is the file; its tool tip carries the full path.
    ASSERT_EQ(recent->actions().size(), 3);
    EXPECT_EQ(recent->actions()[0]->toolTip(), path);

    // Help › Welcome to Quillmoor brings the welcome window, with the same menus.
    EXPECT_FALSE(app->welcome().isVisible());
    menus.action(QStringLiteral("welcome"))->trigger();
    EXPECT_TRUE(app->welcome().isVisible());
    EXPECT_TRUE(app->welcome().window()->menuBar()->findChild<QMenu*>(QStringLiteral("openRecent")));

    // File › Close closes the document the menus act on; the welcome window stays.
    menus.action(QStringLiteral("closeDocument"))->trigger();
    // The welcome window is already up when the document closes, so after the delay it must still
    // be there.
    settle();
    EXPECT_FALSE(app->documents().hasDocuments());
    EXPECT_TRUE(app->welcome().isVisible());
    menus.refresh();
    EXPECT_FALSE(menus.action(QStringLiteral("save"))->isEnabled());
}

} // namespace
