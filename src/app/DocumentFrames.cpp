/*
 * Reads and rewrites one ordered list in the user's INI settings. A lookup scans it for an exact
 * path match; a store rebuilds the whole list with the new entry in front.
 */
#include "app/DocumentFrames.h"

#include <QSettings>
#include <QVariantList>
#include <QVariantMap>

namespace {

const QString pathKey = QStringLiteral("path");
const QString frameKey = QStringLiteral("frame");

QSettings frameSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

// One entry per project, as a list of small maps: a path holds "/", which
// the settings would read as groups in a key.
QVariantList storedEntries()
{
    return frameSettings().value(QLatin1String(DocumentFrames::settingsKey)).toList();
}

} // namespace

namespace DocumentFrames {

std::optional<QRect> frame(const QString& path)
{
    for (const QVariant& item : storedEntries()) {
        const QVariantMap entry = item.toMap();
        if (entry.value(pathKey).toString() != path)
            continue;
        const QRect stored = entry.value(frameKey).toRect();
        // A missing or unreadable frame converts to a null rectangle, which is not valid either.
        if (!stored.isValid())
            return std::nullopt;
        return stored;
    }
    return std::nullopt;
}

void remember(const QString& path, const QRect& frame)
{
    if (path.isEmpty() || !frame.isValid())
        return;
    // The new entry goes in first and the path's older one is skipped below, so a path is stored
    // once. With 50 others stored, the last of them drops out.
    QVariantList entries{QVariantMap{{pathKey, path}, {frameKey, frame}}};
    for (const QVariant& item : storedEntries()) {
        if (entries.size() >= maximumCount)
            break;
        if (item.toMap().value(pathKey).toString() != path)
            entries.append(item);
    }
    frameSettings().setValue(QLatin1String(settingsKey), entries);
}

} // namespace DocumentFrames
