// The kind a file's content type tells, as files were told before names
// alone settled it: the type the MIME database gives the file (by its name,
// else by a look inside), else its extension. Tests compare the quick
// answers with it.
#pragma once

#include "media/MediaImportService.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>

#include <algorithm>
#include <optional>

inline std::optional<MediaKind> kindAsTheDatabaseTellsIt(const QFileInfo& info)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (type.isValid() && !type.isDefault()) {
        const QStringList lineage = QStringList{type.name()} + type.allAncestors();
        const auto any = [&](const char* prefix) {
            return std::any_of(lineage.begin(), lineage.end(),
                               [&](const QString& name) { return name.startsWith(QLatin1String(prefix)); });
        };
        if (any("video/"))
            return MediaKind::video;
        if (any("audio/"))
            return MediaKind::audio;
        if (any("image/") || lineage.contains(QStringLiteral("application/pdf")))
            return MediaKind::image;
    }
    return MediaImportService::mediaKindByExtension(info.fileName());
}

inline std::optional<MediaKind> kindAsTheDatabaseTellsIt(const QString& path)
{
    return kindAsTheDatabaseTellsIt(QFileInfo(path));
}
