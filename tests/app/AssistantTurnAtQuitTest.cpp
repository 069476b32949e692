// Quitting while an assistant turn runs on a project that was not modified:
// the turn's first calls are already in the project, before its one step, so
// File › Quit asks about them and the snapshot written when the system ends
// the program keeps them.

#include "app/QuillmoorApp.h"

#include "assistant/FakeProviderServer.h"
#include "assistant/FreshSettings.h"
#include "document/AutosaveService.h"
#include "document/ProjectDocument.h"
#include "FreshUserFolders.h"
#include "platform/undo/UndoManager.h"
#include "support/EventLoop.h"
#include "workspace/commands/MenuBar.h"
#include "workspace/WorkspaceWindow.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// An OpenAI-compatible reply asking for the calls, each a name and its arguments.
QByteArray callsReply(const std::vector<std::pair<QString, QJsonObject>>& calls)
{
    QJsonArray toolCalls;
    for (const auto& [name, arguments] : calls) {
        toolCalls.append(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("call-%1").arg(toolCalls.size() + 1)},
                        {QStringLiteral("type"), QStringLiteral("function")},
                        {QStringLiteral("function"),
                         QJsonObject{{QStringLiteral("name"), name},
                                     {QStringLiteral("arguments"),
                                      QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact))}}}});
    }
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("tool_calls"), toolCalls}};
    return QJsonDocument(
               QJsonObject{{QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("message"), message}}}}})
        .toJson(QJsonDocument::Compact);
}

// The application with a saved project of one text layer open, whose
// windows show an assistant on a server of the test's own. The question
// about unsaved changes is answered from `answer`.
class AssistantTurnAtQuitTest : public testing::Test {
protected:
    AssistantTurnAtQuitTest()
    {
        fresh.settings.setProvider(AIProviderKind::custom);
        fresh.settings.setBaseURL(server.url(QStringLiteral("/v1")).toString());
        fresh.keychain.setAPIKey(QStringLiteral("sk-local"), AIProviderKind::custom);

        QMProject project = QMProject::starter();
        project.name = QStringLiteral("Turn");
        project.updateActiveComposition([&](Composition& composition) {
            composition.layers.push_back(Layer(QStringLiteral("Title"), LayerContent::text(TextContent()),
                                               QMTimeRange(QMTime::zero, QMTime::fromSeconds(5))));
            title = composition.layers.front().id;
        });
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProjectDocument::fileContents(project));
        file.close();

        app = std::make_unique<QuillmoorApp>();
        DocumentController::Prompter prompter;
        prompter.askToSaveChanges = [this](const QString& name) {
            asked.append(name);
            return answer;
        };
        app->documents().setPrompter(prompter);
        app->documents().setWindowFactory([this](const DocumentController::WindowContext& context) -> QWidget* {
            history = &context.undoManager;
            WorkspaceWindow::Options options;
            options.filePath = context.filePath;
            options.assistant = &assistant;
            auto* window = new WorkspaceWindow(context.document, context.undoManager, std::move(options));
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            MenuBar::install(window, app->menus());
            return window;
        });
        app->launch({path});
        runEventLoop(100ms);
    }
    ~AssistantTurnAtQuitTest() override
    {
        assistant.session().cancel();
        answer = DocumentController::SaveChoice::discard;
        app->documents().closeAllForQuit();
        app->terminate();
        app.reset();
    }

    ProjectDocument& document() const { return *app->documents().documents().front(); }
    QWidget* window() const { return app->documents().window(&document()); }

    // Opens the assistant from the menu and asks it to rename the title and
    // add a solid; the calls are carried out, and the turn then waits for
    // the service's next answer, which does not come.
    bool startTurn()
    {
        app->menus().refresh();
        app->menus().action(QStringLiteral("showAIAssistant"))->trigger();
        server.script(FakeProviderServer::Reply::json(callsReply({
            {QStringLiteral("rename_layer"),
             QJsonObject{{QStringLiteral("layer_id"), title.toString(QUuid::WithoutBraces)},
                         {QStringLiteral("name"), QStringLiteral("Renamed")}}},
            {QStringLiteral("add_solid_layer"), QJsonObject{}},
        })));
        server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
        assistant.session().setDraft(QStringLiteral("Rename the title and add a solid"));
        assistant.session().send();
        return runEventLoopUntil([&] { return server.requests().size() == 2; }, 20s);
    }

    // What the turn has done so far, as the project holds it.
    static bool holdsTheTurnsCalls(const QMProject& project)
    {
        const Composition* active = project.activeComposition();
        return active && active->layers.size() == 2
            && std::any_of(active->layers.begin(), active->layers.end(),
                           [](const Layer& layer) { return layer.name == QLatin1String("Renamed"); });
    }

    FreshUserFolders folders;
    FreshSettings fresh;
    FakeProviderServer server;
    AIChatPresenter assistant{fresh.settings};
    std::unique_ptr<QuillmoorApp> app;
    const QString path = folders.file(QStringLiteral("Turn.quillmoor"));
    QUuid title;
    UndoManager* history = nullptr;
    QStringList asked;
    DocumentController::SaveChoice answer = DocumentController::SaveChoice::cancel;
};

} // namespace

TEST_F(AssistantTurnAtQuitTest, QuitAsksAboutTheTurnsCallsBeforeItsStep)
{
    ASSERT_EQ(app->documents().documents().size(), 1u);
    EXPECT_FALSE(window()->isWindowModified());
    ASSERT_TRUE(startTurn());
    ASSERT_TRUE(holdsTheTurnsCalls(document().project()));
    EXPECT_TRUE(assistant.session().isBusy());
    ASSERT_TRUE(history);
    EXPECT_FALSE(history->canUndo());
    EXPECT_TRUE(window()->isWindowModified());

    // File › Quit asks; cancelled, everything goes on.
    app->menus().action(QStringLiteral("quit"))->trigger();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Turn")});
    ASSERT_EQ(app->documents().documents().size(), 1u);
    EXPECT_TRUE(assistant.session().isBusy());

    // Saved on the way out, the file holds what the turn did.
    answer = DocumentController::SaveChoice::save;
    app->menus().action(QStringLiteral("quit"))->trigger();
    EXPECT_FALSE(app->documents().hasDocuments());
    EXPECT_TRUE(holdsTheTurnsCalls(ProjectDocument::openFile(path)->project()));
}

// What the program does when the system ends it (SIGTERM): the snapshot of
// every document with unsaved work, written without asking. (The rest of
// that road leaves the event loop, which a test process cannot have back.)
TEST_F(AssistantTurnAtQuitTest, TheSnapshotAtTerminationKeepsTheTurnsCalls)
{
    ASSERT_TRUE(startTurn());
    const QUuid project = document().project().id;
    EXPECT_EQ(app->documents().closeAllKeepingUnsavedWork(), std::vector<QUuid>{project});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(app->documents().hasDocuments());

    const std::vector<RecoveryRecord> kept = AutosaveService::shared().loadRecoveryRecords();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].projectID, project);
    EXPECT_TRUE(holdsTheTurnsCalls(AutosaveService::recoverProject(kept[0])));
    // The file on disk is as it was.
    EXPECT_FALSE(holdsTheTurnsCalls(ProjectDocument::openFile(path)->project()));
}
