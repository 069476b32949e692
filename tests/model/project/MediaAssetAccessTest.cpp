/*
 * Checks that restoring access for a whole project hands back just the assets that cannot be
 * reached, in project order, and that asking for one reachable asset gives the URL of its file. A
 * temporary directory holds the only file that exists, and no asset carries a bookmark, so the
 * stored paths alone decide.
 */
#include "model/project/MediaAssetAccess.h"

#include "model/project/QMProject.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

MediaAsset assetAt(const QString& name, const QString& path)
{
    return MediaAsset{.name = name, .path = path};
}

TEST(MediaAssetAccess, TheProjectFormReturnsTheUnreachableAssetsInOrder)
{
    MediaAccessManager manager(BookmarkFacility::noBookmarks());
    EXPECT_TRUE(restoreAccess(manager, QMProject{}).empty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.mov"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QMProject project;
    // Only the middle asset has a file, so the answer must skip it and still keep asset 0 ahead of
    // asset 2.
    project.assets = {
        assetAt(QStringLiteral("missing 1"), dir.filePath(QStringLiteral("nope.mov"))),
        assetAt(QStringLiteral("by path"), path),
        assetAt(QStringLiteral("missing 2"), QStringLiteral("Media/c.mov")),
    };
    const std::vector<MediaAsset> unreachable = restoreAccess(manager, project);
    ASSERT_EQ(unreachable.size(), 2u);
    EXPECT_EQ(unreachable[0], project.assets[0]);
    EXPECT_EQ(unreachable[1], project.assets[2]);
    EXPECT_EQ(restoreAccess(manager, project.assets[1]), QUrl::fromLocalFile(path));
}

} // namespace
