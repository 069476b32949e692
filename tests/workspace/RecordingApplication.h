/*
 * Stands in for the application in tests and carries nothing out: commands only leave a trace, and
 * queries return public fields that a test sets beforehand. Commands that take a window share one
 * helper, which logs the window beside the text.
 */
#pragma once

// The application's side of the menus, recording what it is asked: each call
// appends its name to `calls` (and the window it acted on to `windows`); the
// rules answer from the fields.

#include "workspace/commands/ApplicationCommands.h"

#include <QStringList>

#include <vector>

class RecordingApplication final : public ApplicationCommands {
public:
    void newProject() override { calls << QStringLiteral("new"); }
    void openProject() override { calls << QStringLiteral("open"); }
    QStringList recentProjects() override { return recent; }
    // The path follows "open ", which tells this entry from the plain "open" of openProject.
    void openRecentProject(const QString& path) override { calls << QStringLiteral("open ") + path; }
    void clearRecentProjects() override { calls << QStringLiteral("clear"); }
    void save(WorkspaceWindow& window) override { actOn(QStringLiteral("save"), window); }
    void saveAs(WorkspaceWindow& window) override { actOn(QStringLiteral("save as"), window); }
    // Queries leave no trace in `calls`, and this one gives the same answer for any window.
    bool canRevert(WorkspaceWindow&) const override { return revertible; }
    void revert(WorkspaceWindow& window) override { actOn(QStringLiteral("revert"), window); }
    void closeDocument(WorkspaceWindow& window) override { actOn(QStringLiteral("close"), window); }
    void quit() override { calls << QStringLiteral("quit"); }
    void showWelcome() override { calls << QStringLiteral("welcome"); }
    void showHelp() override { calls << QStringLiteral("help"); }
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { calls << QStringLiteral("update"); }
    bool isRecording() const override { return recording; }
    void stopScreenRecording() override { calls << QStringLiteral("stop"); }

    QStringList calls;
    // Not owned, and not parallel to `calls`: after newProject and save, `calls` has two entries
    // and this has one, so calls[1] belongs to windows[0].
    std::vector<WorkspaceWindow*> windows;
    QStringList recent;
    bool revertible = false;
    bool canCheck = false;
    bool recording = false;

private:
    void actOn(const QString& call, WorkspaceWindow& window)
    {
        calls << call;
        windows.push_back(&window);
    }
};
