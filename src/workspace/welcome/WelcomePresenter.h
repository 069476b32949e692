#pragma once

// The welcome window, the start page shown whenever no project is open: built
// anew around a fresh WelcomeView whenever it is shown while hidden, centred
// on the screen under the pointer, and hidden (never closed) when a project
// is created or opened from it. What creating and opening mean belongs to
// the application's document controller: the application owns the
// presenter and gives it those operations, and the menus every window
// shows, when it makes it.

#include "model/project/CompositionPreset.h"
#include "model/project/EditingMode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MenuCommands;
class QMainWindow;
class WelcomeWindow;

class WelcomePresenter : public QObject {
    Q_OBJECT

public:
    struct Actions {
        // Records the choice for the next untitled document and opens one.
        std::function<void(const CompositionPreset& preset, EditingMode mode)> createNewProject;
        // Asks for project files to open and opens them.
        std::function<void()> openExisting;
        // Opens one project file; the reason it failed, or none.
        std::function<std::optional<QString>(const QString& path)> openFile;
        // The recently opened files, newest first.
        std::function<QStringList()> recentDocuments;
        // Shows an error alert (message, details) and returns once it is dismissed.
        std::function<void(const QString& message, const QString& details)> showError;
    };

    // Missing operations do nothing. The window carries the menu bar of `menus`.
    WelcomePresenter(Actions actions, MenuCommands& menus, QObject* parent = nullptr);
    ~WelcomePresenter() override;

    // Brings the welcome window up: to the front when it is on screen, else a
    // new window is built in place of any hidden one.
    void show();
    bool isVisible() const;
    // Hides the window without closing it.
    void close();
    // The window last built, if any; for tests.
    QMainWindow* window() const;

    void createNewProject(const CompositionPreset& preset = CompositionPreset::defaultPreset(),
                          EditingMode editingMode = EditingMode::layers);
    void openExisting();
    // Hides the window and opens the file; on failure shows the error, then the
    // welcome window again.
    void openRecent(const QString& path);
    // The recent files whose extension, in any case, is "quillmoor", at most `limit`.
    QStringList recentProjectURLs(int limit = 12) const;

    // Where the picture of the window is written when QM_WELCOME_SNAPSHOT is "1":
    // "welcome.png" in the program's private data folder.
    static QString snapshotPath();

private:
    Actions m_actions;
    MenuCommands& m_menus;
    QPointer<WelcomeWindow> m_window;
};
