// The start after a run that ended during a recording: the movie it kept is
// mentioned once, and added to the project it was made for when that
// project is open or recovered, or shown in its folder.

#include "app/QuillmoorApp.h"

#include "FreshUserFolders.h"
#include "capture/RecordingIndex.h"
#include "capture/RecordingStorage.h"
#include "document/AutosaveService.h"
#include "document/ProjectDocument.h"
#include "support/EventLoop.h"
#include "support/TestMedia.h"
#include "ui/state/EditorState.h"
#include "workspace/WorkspaceWindow.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using KeptResponse = KeptRecordingsPresenter::Response;

namespace {

class KeptRecordingsTest : public testing::Test {
protected:
    struct Question {
        QString message;
        QString informative;
        bool offerAdding = false;
    };

    void SetUp() override
    {
        if (!testmedia::haveFfmpeg())
            GTEST_SKIP() << "needs the ffmpeg command to make a movie";
    }
    void TearDown() override { quit(); }

    // A project file on disk whose project has its own identifier.
    QString projectFile(const QString& name, const QUuid& id)
    {
        QMProject project = QMProject::starter();
        project.id = id;
        project.name = QFileInfo(name).completeBaseName();
        const QString path = folders.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProjectDocument::fileContents(project));
        return path;
    }

    // What a run killed during a screen recording for the project leaves: a
    // movie of fragments in the recordings folder, still in the index.
    QString leaveRecording(const QString& fileName, const QUuid& projectID, const QString& projectName)
    {
        const QString movie = RecordingStorage::recordingsDirectory() + QLatin1Char('/') + fileName;
        const QString failed = testmedia::ffmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=64x48:rate=30"), QStringLiteral("-t"), QStringLiteral("1"),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-movflags"),
             QStringLiteral("frag_keyframe+empty_moov"), QStringLiteral("-f"), QStringLiteral("mov"), movie});
        EXPECT_EQ(failed, QString());
        RecordingIndex::add(
            {movie, RecordingIndex::Kind::screen, projectID, projectName, QDateTime::currentDateTimeUtc()});
        return movie;
    }

    void launch(const QStringList& files = {})
    {
        app = std::make_unique<QuillmoorApp>();
        DocumentController::Prompter prompter;
        prompter.askToSaveChanges = [](const QString&) { return DocumentController::SaveChoice::discard; };
        prompter.showError = [](const QString&, const QString&) {};
        app->documents().setPrompter(prompter);
        RecoveryPresenter::Hooks recovery;
        recovery.ask = [this](const QString&, const QString&) { return recoveryAnswer; };
        recovery.open = [this](const QString& path) { return app->documents().openFile(path); };
        app->delegate().setRecoveryHooks(recovery);
        // The application's own window steps; the test answers and reveals.
        KeptRecordingsPresenter::Hooks kept = app->delegate().keptRecordingHooks();
        kept.ask = [this](const QString& message, const QString& informative, bool offerAdding) {
            questions.push_back({message, informative, offerAdding});
            return answer;
        };
        kept.reveal = [this](const QString& path) { revealed << path; };
        app->delegate().setKeptRecordingHooks(kept);
        app->launch(files);
    }
    void quit()
    {
        if (!app)
            return;
        app->documents().closeAllForQuit();
        app->terminate();
        app.reset();
    }
    // Lets the launch steps run, the movies' look included.
    static void settle() { runEventLoop(AppDelegate::welcomeCheckDelay + 300ms); }

    FreshUserFolders folders;
    std::unique_ptr<QuillmoorApp> app;
    KeptResponse answer = KeptResponse::close;
    RecoveryPresenter::Response recoveryAnswer = RecoveryPresenter::Response::decideLater;
    std::vector<Question> questions;
    QStringList revealed;
};

TEST_F(KeptRecordingsTest, AMovieForAnOpenProjectIsAddedToItOnceAsked)
{
    const QUuid id = QUuid::createUuid();
    const QString path = projectFile(QStringLiteral("Trip.quillmoor"), id);
    const QString movie = leaveRecording(QStringLiteral("Screen-20240501-120000.mov"), id, QStringLiteral("Trip"));
    answer = KeptResponse::addToProject;
    launch({path});
    ASSERT_TRUE(runEventLoopUntil([&] { return !questions.empty(); }));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].message, QStringLiteral("A screen recording was kept"));
    EXPECT_EQ(questions[0].informative,
              QStringLiteral("Quillmoor ended during the recording. What was recorded until then is kept as "
                             "\u201CScreen-20240501-120000.mov\u201D in the recordings folder. Add it to "
                             "\u201CTrip\u201D, the project it was made for?"));
    EXPECT_TRUE(questions[0].offerAdding);

    // Added as the recording would have been at its stop.
    ProjectDocument* document = app->documents().documents().at(0);
    ASSERT_TRUE(runEventLoopUntil([&] { return !document->project().assets.empty(); }));
    EXPECT_EQ(document->project().assets[0].path, movie);
    EXPECT_EQ(document->project().activeComposition()->layers.size(), 1u);
    auto* window = qobject_cast<WorkspaceWindow*>(app->documents().window(document));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->editor().statusMessage(),
              QStringLiteral("Screen recording \u2014 added Screen-20240501-120000 to the timeline."));
    EXPECT_TRUE(RecordingIndex::entries().empty());

    // Answered once: the next start says nothing of it.
    quit();
    launch({path});
    settle();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(movie));
}

TEST_F(KeptRecordingsTest, AMovieForAProjectThatIsNotOpenCanBeShownInItsFolder)
{
    const QString movie =
        leaveRecording(QStringLiteral("Screen-20240501-120000.mov"), QUuid::createUuid(), QStringLiteral("Trip"));
    // A listed movie that is gone, and one that holds nothing that plays.
    RecordingIndex::add({RecordingStorage::recordingsDirectory() + QStringLiteral("/Screen-gone.mov"),
                         RecordingIndex::Kind::screen, QUuid::createUuid(), QStringLiteral("Gone"),
                         QDateTime::currentDateTimeUtc()});
    const QString empty = RecordingStorage::recordingsDirectory() + QStringLiteral("/Screen-empty.mov");
    QFile(empty).open(QIODevice::WriteOnly);
    RecordingIndex::add({empty, RecordingIndex::Kind::screen, QUuid::createUuid(), QStringLiteral("Empty"),
                         QDateTime::currentDateTimeUtc()});

    answer = KeptResponse::showInFolder;
    launch();
    ASSERT_TRUE(runEventLoopUntil([&] { return !questions.empty(); }));
    settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_FALSE(questions[0].offerAdding);
    EXPECT_EQ(questions[0].informative,
              QStringLiteral("Quillmoor ended during the recording. What was recorded until then is kept as "
                             "\u201CScreen-20240501-120000.mov\u201D in the recordings folder. It was made for "
                             "\u201CTrip\u201D, which is not open."));
    EXPECT_EQ(revealed, QStringList{movie});
    // Nothing is left to mention; the files stay where they are.
    EXPECT_TRUE(RecordingIndex::entries().empty());
    EXPECT_TRUE(QFileInfo::exists(empty));
}

// The project the recording was made for comes back through recovery: the
// recovered copy is the project to add it to.
TEST_F(KeptRecordingsTest, AMovieForARecoveredProjectIsOfferedToTheRecoveredCopy)
{
    QMProject project = QMProject::starter();
    project.name = QStringLiteral("Unsaved");
    {
        AutosaveService crashed(10ms);
        crashed.beginSession();
        crashed.writeSnapshot(project);
        crashed.waitForPendingWrites();
    }
    const QString movie = leaveRecording(QStringLiteral("Screen-20240501-120000.mov"), project.id, project.name);
    recoveryAnswer = RecoveryPresenter::Response::recover;
    answer = KeptResponse::addToProject;
    launch();
    ASSERT_TRUE(runEventLoopUntil([&] { return !questions.empty(); }));
    EXPECT_TRUE(questions[0].offerAdding);
    ASSERT_EQ(app->documents().documents().size(), 1u);
    ProjectDocument* recovered = app->documents().documents().front();
    ASSERT_TRUE(runEventLoopUntil([&] { return !recovered->project().assets.empty(); }));
    EXPECT_EQ(recovered->project().assets[0].path, movie);
}

} // namespace
