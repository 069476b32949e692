#pragma once

// The application: its document controller and delegate, wired to the
// welcome window, the help and the one-instance lock. It owns the menus
// every window shows and carries out their application items
// (ApplicationCommands). `launch` runs the launch sequence and opens the
// files it was given; `requestQuit` asks about unsaved documents and ends
// the event loop when the user lets it.

#include "app/AppDelegate.h"
#include "app/DocumentController.h"
#include "assistant/chat/AIChatPresenter.h"
#include "workspace/commands/ApplicationCommands.h"
#include "workspace/commands/MenuCommands.h"
#include "workspace/welcome/WelcomePresenter.h"
#include "workspace/WorkspaceWindowHooks.h"

#include <QObject>
#include <QStringList>

class SingleInstance;
class QSocketNotifier;

class QuillmoorApp : public QObject, private ApplicationCommands {
    Q_OBJECT

public:
    // `instance` may be none (tests run without the lock).
    explicit QuillmoorApp(SingleInstance* instance = nullptr, QObject* parent = nullptr);
    ~QuillmoorApp() override;

    DocumentController& documents() { return m_documents; }
    AppDelegate& delegate() { return m_delegate; }
    WelcomePresenter& welcome() { return m_welcome; }
    MenuCommands& menus() { return m_menus; }

    void launch(const QStringList& files);
    // Opens each file; failures are shown as alerts.
    void openFiles(const QStringList& files);
    // Asks about unsaved documents, then quits; false when the user kept them.
    bool requestQuit();
    // A quit was agreed to; the event loop must not be (re)started then,
    // e.g. when it came while a launch-time alert was up.
    bool isQuitting() const { return m_quitting; }
    // At the end of the event loop.
    void terminate();

    // Termination requests from the system (SIGTERM, SIGHUP, SIGINT) come
    // in on the event loop as quitKeepingUnsavedWork.
    void handleTerminationSignals();
    // Quits without asking, as nobody may be there to answer: the unsaved
    // work of every document is written as a recovery snapshot and kept for
    // the next start to offer, and every window closes.
    void quitKeepingUnsavedWork();

    // Document windows: a workspace window with the menu bar for each document.
    DocumentController::WindowFactory workspaceWindowFactory();
    // What every document window made from now on is given of the program
    // and the desktop (the test driver stands in for the choosers here).
    WorkspaceWindowHooks& windowHooks() { return m_windowHooks; }
    // The one assistant window every document window shows.
    AIChatPresenter& assistant() { return m_assistant; }

private:
    // The menu bar's application commands, on the document controller and
    // the application's windows.
    void newProject() override;
    void openProject() override;
    QStringList recentProjects() override;
    void openRecentProject(const QString& path) override;
    void clearRecentProjects() override;
    void save(WorkspaceWindow& window) override;
    void saveAs(WorkspaceWindow& window) override;
    bool canRevert(WorkspaceWindow& window) const override;
    void revert(WorkspaceWindow& window) override;
    void closeDocument(WorkspaceWindow& window) override;
    void quit() override;
    void showWelcome() override;
    void showHelp() override;
    bool canCheckForUpdates() const override;
    void checkForUpdates() override;
    // The program's one screen recorder.
    bool isRecording() const override;
    void stopScreenRecording() override;

    WelcomePresenter::Actions welcomeActions();
    // The open window of the project with this identifier; the first when it
    // is open twice, none when it is not open.
    WorkspaceWindow* windowOfProject(const QUuid& projectID) const;

    // Built in this order and taken down in reverse: the welcome window,
    // then the menus, then the document windows, then the assistant window
    // they show.
    WorkspaceWindowHooks m_windowHooks;
    AIChatPresenter m_assistant;
    DocumentController m_documents;
    MenuCommands m_menus;
    WelcomePresenter m_welcome;
    AppDelegate m_delegate;
    SingleInstance* m_instance;
    QSocketNotifier* m_signalNotifier = nullptr;
    bool m_quitting = false;
};
