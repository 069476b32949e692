#pragma once

// What the menus ask of the application as a whole: the document controller
// (new, open, recent projects, save, revert, close, quit), the welcome and
// help windows, the update check and the screen recorder. The application
// implements it and hands it to the MenuCommands it creates; after a change
// of anything a rule below reads (the recent projects, whether a check or a
// recording can run), it asks the menus to refresh.
//
// The application's menu items are listed in one table (`table()`, in
// ApplicationCommands.cpp), one row per item, beside the window's own
// commands (WindowCommands).
//
// All on the GUI thread.

#include "workspace/commands/CommandRow.h"

#include <QString>
#include <QStringList>

#include <vector>

class WorkspaceWindow;

class ApplicationCommands {
public:
    // What an application item acts on: the application, and the workspace
    // window the menus resolved, if any (the document items need one).
    struct Target {
        ApplicationCommands& application;
        WorkspaceWindow* window;
    };
    using Row = CommandRow<Target>;
    using Table = std::vector<Row>;

    static const Table& table();

    // ---- Documents. ----
    virtual void newProject() = 0;
    virtual void openProject() = 0;
    // The recent projects, most recent first, and how to open or forget them.
    virtual QStringList recentProjects() = 0;
    virtual void openRecentProject(const QString& path) = 0;
    virtual void clearRecentProjects() = 0;
    virtual void save(WorkspaceWindow& window) = 0;
    virtual void saveAs(WorkspaceWindow& window) = 0;
    // Whether the window's document can go back to its saved version.
    virtual bool canRevert(WorkspaceWindow& window) const = 0;
    virtual void revert(WorkspaceWindow& window) = 0;
    virtual void closeDocument(WorkspaceWindow& window) = 0;
    virtual void quit() = 0;

    // ---- Application-wide windows and services. ----
    virtual void showWelcome() = 0;
    virtual void showHelp() = 0;
    // Whether an update check may start now.
    virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;
    // Whether a screen recording runs.
    virtual bool isRecording() const = 0;
    virtual void stopScreenRecording() = 0;

protected:
    ~ApplicationCommands() = default;
};
