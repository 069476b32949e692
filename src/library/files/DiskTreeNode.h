#pragma once

// One entry of the disk folder tree: a browse folder's root, a folder under
// it or a file, identified by its path. A folder's `children` is empty until
// it is listed (and when it is empty or could not be listed); a file has no
// list at all. The entry's place is kept as its local path, and made a file
// URL where one is asked for: a listing makes thousands of nodes, and most
// are never drawn.

#include "model/project/MediaAsset.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

struct DiskTreeNode {
    // Where the entry lies; for a root, the resolved folder location.
    QString path;
    QString name;
    bool isDirectory = false;
    qint64 fileSize = 0;
    std::optional<MediaKind> mediaKind{};
    std::optional<std::vector<DiskTreeNode>> children{};
    std::optional<QUuid> folderID{};
    bool isUnavailable = false;

    bool operator==(const DiskTreeNode&) const = default;

    QUrl url() const { return QUrl::fromLocalFile(path); }
    // The path, absolute, without a trailing separator.
    QString id() const;
    QString systemImage() const;
    std::optional<QString> subtitle() const;
};
