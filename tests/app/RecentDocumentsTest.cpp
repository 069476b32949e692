/*
 * Checks the list of recent files against real files on disk, since reading the list drops entries
 * whose file is gone.
 */
#include "app/RecentDocuments.h"

#include "FreshUserFolders.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Opening for writing is enough to create an empty file, and the list looks no further than that
// it exists.
QString touch(const FreshUserFolders& folders, const QString& name)
{
    const QString path = folders.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
}

TEST(RecentDocumentsTest, NewestFirstOnceEachAndCapped)
{
    FreshUserFolders folders;
    RecentDocuments recents;
    QStringList added;
    for (int i = 0; i < RecentDocuments::maximumCount + 5; ++i)
        added.prepend(touch(folders, QStringLiteral("P%1.quillmoor").arg(i)));
    // The names were prepended, so added[0] is the newest and added.back() is P0; walking
    // backwards adds P0 first and the highest number last.
    for (auto it = added.crbegin(); it != added.crend(); ++it)
        recents.add(*it);
    recents.add(added[3]); // again: moves to the front

    const QStringList paths = recents.paths();
    ASSERT_EQ(paths.size(), RecentDocuments::maximumCount);
    EXPECT_EQ(paths[0], added[3]);
    EXPECT_EQ(paths[1], added[0]);
    EXPECT_EQ(paths.count(added[3]), 1);
    EXPECT_FALSE(paths.contains(added.back())); // the oldest dropped out
}

TEST(RecentDocumentsTest, FilesThatAreGoneArePrunedForGood)
{
    FreshUserFolders folders;
    RecentDocuments recents;
    const QString kept = touch(folders, QStringLiteral("Kept.quillmoor"));
    const QString gone = touch(folders, QStringLiteral("Gone.quillmoor"));
    recents.add(kept);
    recents.add(gone);
    QFile::remove(gone);

    // This first read is what prunes the stored list, so it has to come before the file is created
    // again.
    EXPECT_EQ(recents.paths(), QStringList{kept});
    // Even when the file comes back, it was pruned from the stored list.
    touch(folders, QStringLiteral("Gone.quillmoor"));
    EXPECT_EQ(recents.paths(), QStringList{kept});
    recents.clear();
    EXPECT_TRUE(recents.paths().isEmpty());
}

} // namespace
