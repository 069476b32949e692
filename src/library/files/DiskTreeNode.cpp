/*
 * Derives a disk entry's identity, icon and second line from its stored fields, without looking at
 * the disk.
 */
#include "library/files/DiskTreeNode.h"

#include "platform/text/ByteCountText.h"

#include <QCoreApplication>
#include <QDir>

// "/a/b//" gives "/a/b"; the bound of 1 keeps "/" whole, and an empty path stays empty. With
// nothing to cut, the path is returned as it is.
QString DiskTreeNode::id() const
{
    qsizetype size = path.size();
    while (size > 1 && path.at(size - 1) == QLatin1Char('/'))
        --size;
    return size == path.size() ? path : path.left(size);
}

QString DiskTreeNode::systemImage() const
{
    if (isDirectory)
        return isUnavailable ? QStringLiteral("folder.badge.questionmark") : QStringLiteral("folder.fill");
    return mediaKind ? symbolName(*mediaKind) : QStringLiteral("doc");
}

std::optional<QString> DiskTreeNode::subtitle() const
{
    if (isDirectory) {
        if (folderID)
            return id();
        return std::nullopt;
    }
    if (fileSize > 0) {
        const QString kind = mediaKind ? displayName(*mediaKind) : QCoreApplication::translate("DiskTreeNode", "File");
        return kind + QStringLiteral(" · ") + byteCountText(fileSize);
    }
    if (mediaKind)
        return displayName(*mediaKind);
    return std::nullopt;
}
