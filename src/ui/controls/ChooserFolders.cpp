/*
 * Keeps one folder per purpose in an INI file of the user's settings; remember writes it and
 * startFolder reads it, checking that it still exists.
 */
#include "ui/controls/ChooserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QSettings settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

// These strings are the stored names: changing one loses the folder remembered under it.
QString key(ChooserFolders::Purpose purpose)
{
    switch (purpose) {
    case ChooserFolders::Purpose::importMedia:
        return QStringLiteral("fileChoosers/importMedia");
    case ChooserFolders::Purpose::chooseFolder:
        return QStringLiteral("fileChoosers/chooseFolder");
    case ChooserFolders::Purpose::openProject:
        return QStringLiteral("fileChoosers/openProject");
    }
    return QStringLiteral("fileChoosers/other");
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

namespace ChooserFolders {

QString startFolder(Purpose purpose)
{
    const QString remembered = settings().value(key(purpose)).toString();
    if (isFolder(remembered))
        return QDir(remembered).absolutePath();
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // A Videos location that is the home folder itself is left to the fallback below.
    if (isFolder(videos) && QDir(videos) != QDir::home())
        return QDir(videos).absolutePath();
    return QDir::homePath();
}

void remember(Purpose purpose, const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    const QFileInfo chosen(chosenPath);
    // Choosing /a/b/clip.mov stores /a/b, while choosing the folder /a/b stores that folder. A
    // path that does not exist counts as a file, so its parent is stored.
    const QString folder = chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
    settings().setValue(key(purpose), folder);
}

} // namespace ChooserFolders
