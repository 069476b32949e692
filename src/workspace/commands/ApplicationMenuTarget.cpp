/*
 * Holds the process-wide callbacks behind the application's menu items; clearing them ends with
 * the change signal, so listeners learn that the entries are gone.
 */
#include "workspace/commands/ApplicationMenuTarget.h"

ApplicationMenuTarget& ApplicationMenuTarget::shared()
{
    // Allocated on first use and never deleted, so no destructor runs during static teardown.
    static ApplicationMenuTarget* target = new ApplicationMenuTarget;
    return *target;
}

void ApplicationMenuTarget::reset()
{
    newProject = nullptr;
    openProject = nullptr;
    recentProjects = nullptr;
    openRecentProject = nullptr;
    clearRecentProjects = nullptr;
    save = nullptr;
    saveAs = nullptr;
    revert = nullptr;
    closeDocument = nullptr;
    canRevert = nullptr;
    quit = nullptr;
    showAbout = nullptr;
    showWelcome = nullptr;
    showHelp = nullptr;
    checkForUpdates = nullptr;
    canCheckForUpdates = nullptr;
    stopScreenRecording = nullptr;
    isRecording = nullptr;
    notifyChanged();
}

void ApplicationMenuTarget::notifyChanged()
{
    Q_EMIT changed();
}
