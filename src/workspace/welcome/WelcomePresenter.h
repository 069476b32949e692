#pragma once

// The welcome window, the start page shown whenever no project is open: built
// anew around a fresh WelcomeView whenever it is shown while hidden, centred
// on the screen under the pointer, and hidden (never closed) when a project
// is created or opened from it. What creating and opening mean belongs to
// the application's document controller, which hands its operations in
// through `setActions`.

#include "model/project/CompositionPreset.h"
#include "model/project/EditingMode.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMainWindow;

namespace WelcomePresenter {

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
    // Menu bar commands of the welcome window.
    std::function<void()> showHelp;
    std::function<void()> quit;
};

// Replaces the operations; missing ones do nothing.
void setActions(Actions actions);
const Actions& actions();

// Brings the welcome window up: to the front when it is on screen, else a
// new window is built in place of any hidden one.
void show();
bool isVisible();
// Hides the window without closing it.
void close();
// The window last built, if any; for tests.
QMainWindow* window();

void createNewProject(const CompositionPreset& preset = CompositionPreset::defaultPreset(),
                      EditingMode editingMode = EditingMode::layers);
void openExisting();
// Hides the window and opens the file; on failure shows the error, then the
// welcome window again.
void openRecent(const QString& path);
// The recent files whose extension, in any case, is "quillmoor", at most `limit`.
QStringList recentProjectURLs(int limit = 12);

// Where the picture of the window is written when QM_WELCOME_SNAPSHOT is "1":
// "welcome.png" in the program's private data folder.
QString snapshotPath();

} // namespace WelcomePresenter
