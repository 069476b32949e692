#pragma once

// What the menu bar asks of the application as a whole: the document
// controller (new, open, recent projects, save, revert, close, quit), the
// about panel, the welcome and help windows, the update check and the screen
// recorder. The application fills the entries in at launch; an entry left
// empty keeps its menu item disabled. After a change of anything a predicate
// reads (the recent projects, whether a check or a recording can run), the
// application calls notifyChanged() so the menus re-read their state.
//
// All on the GUI thread.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class WorkspaceWindow;

class ApplicationMenuTarget : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;
    // Acts on the document of the window the menus resolved.
    using DocumentAction = std::function<void(WorkspaceWindow& window)>;
    using DocumentPredicate = std::function<bool(WorkspaceWindow& window)>;

    static ApplicationMenuTarget& shared();

    // ---- Documents. ----
    Action newProject;
    Action openProject;
    // The recent projects, most recent first, and how to open or forget them.
    std::function<QStringList()> recentProjects;
    std::function<void(const QString& path)> openRecentProject;
    Action clearRecentProjects;
    DocumentAction save;
    DocumentAction saveAs;
    DocumentAction revert;
    DocumentAction closeDocument;
    // Whether the window's document can go back to its saved version; no
    // entry: whenever `revert` is set.
    DocumentPredicate canRevert;
    Action quit;

    // ---- Application-wide windows and services. ----
    // No entry: the application's own about panel (AboutPanelPresenter).
    Action showAbout;
    Action showWelcome;
    Action showHelp;
    Action checkForUpdates;
    // Whether an update check may start now; no entry: never.
    std::function<bool()> canCheckForUpdates;
    Action stopScreenRecording;
    // Whether a screen recording runs; no entry: never.
    std::function<bool()> isRecording;

    // Empties every entry (tests, and the application's teardown).
    void reset();

public Q_SLOTS:
    void notifyChanged();

Q_SIGNALS:
    void changed();

private:
    ApplicationMenuTarget() = default;
};
