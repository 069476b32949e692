/*
 * Turns a stored file reference into a URL that can be opened, and remembers granted URLs by asset
 * id until they are released. A lookup tries the remembered entry first, then either the plain
 * path or the bookmark. The mutex guards only the map; calls into the bookmark facility are made
 * outside it, so a slow one does not hold up other threads' lookups.
 */
#include "platform/media/MediaAccessManager.h"

#include "platform/log/SystemLog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Stands in where the system has no bookmarks: since it reports that it resolves none,
// restoreAccess goes by the file's path even when a bookmark is stored.
class NoBookmarks final : public BookmarkFacility {
public:
    Created create(const QUrl&) const override { return {}; }
    bool resolvesBookmarks() const override { return false; }
    Resolved resolve(const QByteArray&) const override
    {
        return {std::nullopt, false, QStringLiteral("Bookmarks are not supported on this system.")};
    }
    bool startAccessing(const QUrl&) const override { return true; }
    void stopAccessing(const QUrl&) const override {}
};

} // namespace

std::unique_ptr<BookmarkFacility> BookmarkFacility::noBookmarks()
{
    return std::make_unique<NoBookmarks>();
}

MediaAccessManager& MediaAccessManager::shared()
{
    static MediaAccessManager manager(BookmarkFacility::noBookmarks());
    return manager;
}

MediaAccessManager::MediaAccessManager(std::unique_ptr<BookmarkFacility> facility) : m_facility(std::move(facility))
{
}

QString MediaAccessManager::key(const QUuid& id)
{
    // Every map access builds its key here, so lookups and inserts agree on one spelling: upper
    // case, no braces.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

bool MediaAccessManager::isReadableFile(const QString& path)
{
    // A relative path would depend on the working folder, so it is refused even if such a file
    // exists.
    if (!QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

std::optional<QByteArray> MediaAccessManager::makeBookmark(const QUrl& url) const
{
    // Failure is told by a non-empty error text; it is logged and the caller gets nullopt.
    BookmarkFacility::Created created = m_facility->create(url);
    if (!created.error.isEmpty()) {
        SystemLog::write(QStringLiteral("Quillmoor: could not bookmark ") + url.path() + QStringLiteral(": ")
                         + created.error);
        return std::nullopt;
    }
    return std::move(created.data);
}

std::optional<QUrl> MediaAccessManager::restoreAccess(const MediaFileReference& file)
{
    const QString assetKey = key(file.id);
    {
        const std::lock_guard guard(m_lock);
        // An entry made for another file of the asset is no answer for the
        // one it names now.
        const auto found = m_activeURLs.constFind(assetKey);
        if (found != m_activeURLs.constEnd() && found->serves(file))
            return found->url;
    }

    // Nothing is remembered on this branch: the path is checked afresh on each call, so a file
    // that has vanished or become unreadable gives nullopt.
    if (!file.bookmark || !m_facility->resolvesBookmarks()) {
        if (isReadableFile(file.path))
            return QUrl::fromLocalFile(file.path);
        return std::nullopt;
    }

    // A stale bookmark still leads to the file; it is used as it is.
    const BookmarkFacility::Resolved resolved = m_facility->resolve(*file.bookmark);
    if (!resolved.url) {
        SystemLog::write(QStringLiteral("Quillmoor: could not resolve bookmark for ") + file.name
                         + QStringLiteral(": ") + resolved.error);
        return std::nullopt;
    }
    // The entry is stored only once access has started, so a refusal leaves the map unchanged.
    if (!m_facility->startAccessing(*resolved.url))
        return std::nullopt;

    {
        const std::lock_guard guard(m_lock);
        // Path and bookmark are stored with the URL so that a later lookup can tell whether the
        // entry still serves the reference.
        m_activeURLs.insert(assetKey, Entry{*resolved.url, file.path, file.bookmark});
    }
    return resolved.url;
}

void MediaAccessManager::noteDirectAccess(const MediaFileReference& file, const QUrl& url)
{
    const QString assetKey = key(file.id);
    const std::lock_guard guard(m_lock);
    // Replaces whatever entry the asset had; the next restoreAccess for the same reference then
    // returns this URL without resolving a bookmark.
    m_activeURLs.insert(assetKey, Entry{url, file.path, file.bookmark});
}

void MediaAccessManager::releaseAccess(const QUuid& assetID)
{
    const QString assetKey = key(assetID);
    // The URL is copied out because erasing the entry destroys it, and it is still needed after
    // the lock is released. An unknown id returns early, so a second release does nothing.
    std::optional<QUrl> removed;
    {
        const std::lock_guard guard(m_lock);
        const auto found = m_activeURLs.find(assetKey);
        if (found == m_activeURLs.end())
            return;
        removed = found->url;
        m_activeURLs.erase(found);
    }
    m_facility->stopAccessing(*removed);
}

void MediaAccessManager::releaseAll()
{
    QHash<QString, Entry> taken;
    {
        const std::lock_guard guard(m_lock);
        // The swap empties the map in one step under the lock; entries added afterwards are not
        // touched by the loop below.
        taken.swap(m_activeURLs);
    }
    for (const Entry& entry : std::as_const(taken))
        m_facility->stopAccessing(entry.url);
}
