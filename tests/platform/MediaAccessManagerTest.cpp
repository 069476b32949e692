#include "platform/media/MediaAccessManager.h"

#include "support/StderrCapture.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

MediaFileReference makeAsset(const QString& name, const QString& path,
                             std::optional<QByteArray> bookmark = std::nullopt)
{
    return {QUuid::createUuid(), name, path, std::move(bookmark)};
}

// A bookmark facility whose bookmarks are names in a table, and which counts
// what the manager asks of it.
struct FakeState {
    QMap<QByteArray, BookmarkFacility::Resolved> bookmarks; // unknown data fails to resolve
    QString createError;                                    // set: creation fails
    bool grantAccess = true;
    int resolveCalls = 0;
    QList<QUrl> started;
    QList<QUrl> stopped;
};

class FakeFacility final : public BookmarkFacility {
public:
    explicit FakeFacility(std::shared_ptr<FakeState> state) : m_state(std::move(state)) {}
    Created create(const QUrl& url) const override
    {
        if (!m_state->createError.isEmpty())
            return {std::nullopt, m_state->createError};
        return {url.path().toUtf8(), QString()};
    }
    Resolved resolve(const QByteArray& bookmark) const override
    {
        ++m_state->resolveCalls;
        return m_state->bookmarks.value(bookmark,
                                        Resolved{std::nullopt, false, QStringLiteral("The file couldn't be found.")});
    }
    bool startAccessing(const QUrl& url) const override
    {
        m_state->started.append(url);
        return m_state->grantAccess;
    }
    void stopAccessing(const QUrl& url) const override { m_state->stopped.append(url); }

private:
    std::shared_ptr<FakeState> m_state;
};

class MediaAccessManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        state = std::make_shared<FakeState>();
        manager = std::make_unique<MediaAccessManager>(std::make_unique<FakeFacility>(state));
    }

    QString writeFile(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
        return path;
    }
    // An asset whose bookmark resolves to `target` (the entry is added to the facility).
    MediaFileReference bookmarkedAsset(const QString& name, const QString& target, bool stale = false)
    {
        const QByteArray bookmark = "bm:" + name.toUtf8();
        state->bookmarks.insert(bookmark, {QUrl::fromLocalFile(target), stale, QString()});
        return makeAsset(name, target, bookmark);
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeState> state;
    std::unique_ptr<MediaAccessManager> manager;
};

TEST_F(MediaAccessManagerTest, ARestoredAssetKeepsItsURLAndIsResolvedOnce)
{
    const QString path = writeFile(QStringLiteral("clip.mov"));
    const MediaFileReference asset = bookmarkedAsset(QStringLiteral("clip"), path);
    const QUrl expected = QUrl::fromLocalFile(path);

    EXPECT_EQ(manager->restoreAccess(asset), expected);
    QFile::remove(path); // moved or deleted since: the held URL is still given
    EXPECT_EQ(manager->restoreAccess(asset), expected);
    EXPECT_EQ(manager->restoreAccess(asset), expected);
    EXPECT_EQ(state->resolveCalls, 1);
    EXPECT_EQ(state->started, QList<QUrl>{expected});
}

TEST_F(MediaAccessManagerTest, WithoutABookmarkThePathIsTestedOnEveryCall)
{
    const QString path = writeFile(QStringLiteral("still.png"));
    const MediaFileReference asset = makeAsset(QStringLiteral("still"), path);
    EXPECT_EQ(manager->restoreAccess(asset), QUrl::fromLocalFile(path));
    QFile::remove(path);
    EXPECT_EQ(manager->restoreAccess(asset), std::nullopt); // nothing was recorded
    EXPECT_TRUE(state->started.isEmpty());

    // Not a readable regular file at an absolute path: unreachable.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    writeFile(QStringLiteral("relative.mov"));
    for (const QString& unreachable : {dir.filePath(QStringLiteral("folder")), QStringLiteral("relative.mov"),
                                       QStringLiteral("Media/relative.mov"), QString()}) {
        EXPECT_EQ(manager->restoreAccess(makeAsset(QString(), unreachable)), std::nullopt)
            << unreachable.toStdString();
    }
}

TEST_F(MediaAccessManagerTest, AnUnresolvableBookmarkLogsOnEveryCallAndIgnoresThePath)
{
    const QString path = writeFile(QStringLiteral("there.mov"));
    const MediaFileReference asset = makeAsset(QStringLiteral("Beach"), path, QByteArray("gone"));
    for (int call = 0; call < 2; ++call) {
        std::optional<QUrl> result = QUrl();
        const QStringList lines = stderrLinesOf([&] { result = manager->restoreAccess(asset); });
        EXPECT_EQ(result, std::nullopt);
        EXPECT_EQ(lines, QStringList{QStringLiteral(
                             "Quillmoor: could not resolve bookmark for Beach: The file couldn't be found.")});
    }
    EXPECT_EQ(state->resolveCalls, 2);
}

TEST_F(MediaAccessManagerTest, StaleBookmarksAreUsedAndRefusedAccessRecordsNothing)
{
    const QString path = writeFile(QStringLiteral("a.mov"));
    const MediaFileReference stale = bookmarkedAsset(QStringLiteral("stale"), path, /*stale=*/true);
    EXPECT_EQ(manager->restoreAccess(stale), QUrl::fromLocalFile(path));

    const MediaFileReference refused = bookmarkedAsset(QStringLiteral("refused"), path);
    state->grantAccess = false;
    QStringList lines = stderrLinesOf([&] { EXPECT_EQ(manager->restoreAccess(refused), std::nullopt); });
    EXPECT_TRUE(lines.isEmpty());
    state->grantAccess = true;
    EXPECT_EQ(manager->restoreAccess(refused), QUrl::fromLocalFile(path)); // resolved again, now granted
    EXPECT_EQ(state->resolveCalls, 3);
}

TEST_F(MediaAccessManagerTest, NotedAccessReplacesEntriesWithoutStoppingAccess)
{
    const QString path = writeFile(QStringLiteral("b.mov"));
    const MediaFileReference asset = bookmarkedAsset(QStringLiteral("b"), path);
    ASSERT_TRUE(manager->restoreAccess(asset));

    const QUrl relinked = QUrl::fromLocalFile(dir.filePath(QStringLiteral("elsewhere.mov")));
    manager->noteDirectAccess(asset, relinked);
    EXPECT_EQ(manager->restoreAccess(asset), relinked); // not even tested for existence
    EXPECT_TRUE(state->stopped.isEmpty());
    EXPECT_EQ(state->resolveCalls, 1);

    // Releasing a noted entry still stops access on its URL.
    manager->releaseAccess(asset.id);
    EXPECT_EQ(state->stopped, QList<QUrl>{relinked});
    manager->releaseAccess(asset.id); // no entry now: nothing
    manager->releaseAccess(QUuid::createUuid());
    EXPECT_EQ(state->stopped.size(), 1);

    // Without an entry the bookmark is resolved again.
    EXPECT_EQ(manager->restoreAccess(asset), QUrl::fromLocalFile(path));
    EXPECT_EQ(state->resolveCalls, 2);
}

TEST_F(MediaAccessManagerTest, ReleaseAllStopsEveryEntryAndForgetsThem)
{
    manager->releaseAll(); // empty: nothing
    EXPECT_TRUE(state->stopped.isEmpty());

    const QString one = writeFile(QStringLiteral("1.mov"));
    const QString two = writeFile(QStringLiteral("2.mov"));
    const MediaFileReference first = bookmarkedAsset(QStringLiteral("1"), one);
    const MediaFileReference second = bookmarkedAsset(QStringLiteral("2"), two);
    ASSERT_TRUE(manager->restoreAccess(first));
    ASSERT_TRUE(manager->restoreAccess(second));
    manager->releaseAll();
    EXPECT_EQ(state->stopped.size(), 2);
    EXPECT_TRUE(state->stopped.contains(QUrl::fromLocalFile(one)));
    EXPECT_TRUE(state->stopped.contains(QUrl::fromLocalFile(two)));

    EXPECT_EQ(manager->restoreAccess(first), QUrl::fromLocalFile(one));
    EXPECT_EQ(state->resolveCalls, 3);
    EXPECT_EQ(state->started.size(), 3);
}

TEST_F(MediaAccessManagerTest, MakeBookmarkLogsAFailure)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/media/clip one.mov"));
    EXPECT_EQ(manager->makeBookmark(url), QByteArray("/media/clip one.mov"));

    state->createError = QStringLiteral("The operation couldn't be completed.");
    std::optional<QByteArray> made = QByteArray("x");
    const QStringList lines = stderrLinesOf([&] { made = manager->makeBookmark(url); });
    EXPECT_EQ(made, std::nullopt);
    EXPECT_EQ(lines, QStringList{QStringLiteral(
                         "Quillmoor: could not bookmark /media/clip one.mov: The operation couldn't be completed.")});
}

TEST(MediaAccessManagerOnThisSystem, FilesAreReachedByPathAlone)
{
    MediaAccessManager manager(BookmarkFacility::noBookmarks());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.mov"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // No bookmark and nothing failed: no log line.
    std::optional<QByteArray> made = QByteArray("x");
    EXPECT_TRUE(stderrLinesOf([&] { made = manager.makeBookmark(QUrl::fromLocalFile(path)); }).isEmpty());
    EXPECT_EQ(made, std::nullopt);
    EXPECT_EQ(manager.restoreAccess(makeAsset(QString(), path)), QUrl::fromLocalFile(path));

    // Bookmark data made on another system cannot be used here: it is set
    // aside without a log line and the file is looked for at its path, on
    // every call, as for an asset without a bookmark.
    const MediaFileReference foreign = makeAsset(QStringLiteral("Foreign"), path, QByteArray("opaque"));
    std::optional<QUrl> restored;
    EXPECT_TRUE(stderrLinesOf([&] { restored = manager.restoreAccess(foreign); }).isEmpty());
    EXPECT_EQ(restored, QUrl::fromLocalFile(path));
    const MediaFileReference elsewhere =
        makeAsset(QStringLiteral("Elsewhere"), dir.filePath(QStringLiteral("gone.mov")), QByteArray("opaque"));
    EXPECT_TRUE(stderrLinesOf([&] { restored = manager.restoreAccess(elsewhere); }).isEmpty());
    EXPECT_EQ(restored, std::nullopt);

    // Access noted for a file is kept and released.
    manager.noteDirectAccess(elsewhere, QUrl::fromLocalFile(path));
    EXPECT_EQ(manager.restoreAccess(elsewhere), QUrl::fromLocalFile(path));
    manager.releaseAll();
    EXPECT_EQ(manager.restoreAccess(elsewhere), std::nullopt);
}

// An entry is the asset's while the asset names the file it was made for:
// pointed back at a file that is gone (a relink undone), or at another
// bookmark, the asset is looked for as it now stands; pointed at the noted
// file again (the relink redone), the entry serves once more.
TEST_F(MediaAccessManagerTest, AnEntryServesOnlyTheFileItWasMadeFor)
{
    const QString gone = dir.filePath(QStringLiteral("gone.mov"));
    const QString relinked = writeFile(QStringLiteral("relinked.mov"));
    const MediaFileReference before = makeAsset(QStringLiteral("Clip"), gone);
    MediaFileReference after = before;
    after.path = relinked;
    manager->noteDirectAccess(after, QUrl::fromLocalFile(relinked));
    EXPECT_EQ(manager->restoreAccess(after), QUrl::fromLocalFile(relinked));

    EXPECT_EQ(manager->restoreAccess(before), std::nullopt) << "the older file of the asset is missing";
    const QString back = writeFile(QStringLiteral("gone.mov"));
    EXPECT_EQ(manager->restoreAccess(before), QUrl::fromLocalFile(back)) << "and found by its path once there";
    EXPECT_EQ(manager->restoreAccess(after), QUrl::fromLocalFile(relinked));

    // Another bookmark of the same path is another file: it is resolved,
    // and its grant takes the asset's entry.
    const MediaFileReference rebookmarked = bookmarkedAsset(QStringLiteral("Clip"), relinked);
    MediaFileReference sameAsset = rebookmarked;
    sameAsset.id = after.id;
    EXPECT_EQ(manager->restoreAccess(sameAsset), QUrl::fromLocalFile(relinked));
    EXPECT_EQ(state->resolveCalls, 1);
    EXPECT_EQ(manager->restoreAccess(sameAsset), QUrl::fromLocalFile(relinked));
    EXPECT_EQ(state->resolveCalls, 1) << "the grant is kept for that bookmark";
    QFile::remove(relinked);
    EXPECT_EQ(manager->restoreAccess(after), std::nullopt) << "the noted entry was replaced";
}

} // namespace
