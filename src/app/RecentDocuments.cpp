/*
 * Keeps a list of file paths in an INI settings file and holds nothing in memory, so each call
 * works on what is stored at that moment. Changes read the list, edit it and write it back whole.
 * Reading can write too, when entries have to be pruned.
 */
#include "app/RecentDocuments.h"

#include <QFileInfo>
#include <QSettings>

namespace {

QSettings recentSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

QStringList storedRecents()
{
    return recentSettings().value(RecentDocuments::settingsKey).toStringList();
}

void storeRecents(const QStringList& paths)
{
    QSettings settings = recentSettings();
    if (paths.isEmpty())
        settings.remove(RecentDocuments::settingsKey);
    else
        settings.setValue(RecentDocuments::settingsKey, paths);
}

// A file that does not exist has no canonical path, so its absolute path stands in.
QString normalisedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

QStringList RecentDocuments::paths() const
{
    const QStringList stored = storedRecents();
    QStringList existing;
    for (const QString& path : stored) {
        if (QFileInfo(path).isFile() && !existing.contains(path))
            existing.append(path);
    }
    if (existing != stored)
        storeRecents(existing);
    return existing;
}

void RecentDocuments::add(const QString& path)
{
    const QString entry = normalisedPath(path);
    QStringList list = storedRecents();
    list.removeAll(entry);
    list.prepend(entry);
    // With 20 entries stored, a new path makes 21 and the last drops out; a path already listed
    // leaves 20.
    while (list.size() > maximumCount)
        list.removeLast();
    storeRecents(list);
}

void RecentDocuments::remove(const QString& path)
{
    QStringList list = storedRecents();
    list.removeAll(normalisedPath(path));
    list.removeAll(path);
    storeRecents(list);
}

void RecentDocuments::clear()
{
    storeRecents({});
}
