#include "platform/paths/ApplicationFolders.h"

#include <QDir>

namespace ApplicationFolders {

QString applicationSupportPath()
{
    // A relative XDG path would depend on the working folder, so it is
    // ignored, as the base-directory convention asks.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/Quillmoor"));
}

} // namespace ApplicationFolders
