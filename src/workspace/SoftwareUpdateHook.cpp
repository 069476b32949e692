/*
 * Supplies one process-wide controller whose update check does nothing, and builds the version
 * text from the application's version and its "buildVersion" property.
 */
#include "workspace/SoftwareUpdateHook.h"

#include <QCoreApplication>
#include <QVariant>

UpdaterController& UpdaterController::shared()
{
    // Allocated once and never deleted, so the reference stays valid even during static
    // destruction at exit.
    static UpdaterController* const controller = new UpdaterController;
    return *controller;
}

UpdaterController::UpdaterController() = default;

void UpdaterController::checkForUpdates()
{
    // Updates come from the system's package manager.
}

QString UpdaterController::versionLabel()
{
    QString shortVersion = QCoreApplication::applicationVersion();
    QString build = qApp ? qApp->property("buildVersion").toString() : QString();
    if (shortVersion.isEmpty())
        shortVersion = QStringLiteral("?");
    if (build.isEmpty())
        build = QStringLiteral("?");
    return tr("Version %1 (%2)").arg(shortVersion, build);
}
