#pragma once

// The one process-wide keeper of file access to media: every reader of an
// asset's file asks it first for a location it may read now. It remembers,
// per asset, the location through which access was granted, so that a
// bookmark is resolved once per run; it also makes the bookmarks that assets
// store. A location serves the asset only while the asset names the file it
// was granted for: once the asset points elsewhere (a relink undone, a
// project reverted to an older file) it is looked for as it now stands.
// Thread-safe: callable from any thread.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <mutex>
#include <optional>

// What the manager needs to know of one media file: who asks (the asset's
// identifier and shown name, for the table and the log) and what the project
// stores to find it again (the path and, maybe, bookmark data).
struct MediaFileReference {
    QUuid id;
    QString name;
    QString path;
    std::optional<QByteArray> bookmark;
};

// The system's facilities for lasting, sandbox-surviving file references.
// Linux has none (see `noBookmarks`); the manager's steps stay the same on
// any system, so another kind of reference plugs in here.
class BookmarkFacility {
public:
    struct Created {
        std::optional<QByteArray> data;
        QString error; // set when creation failed
    };
    struct Resolved {
        std::optional<QUrl> url;
        bool isStale = false;
        QString error; // set when resolution failed
    };

    virtual ~BookmarkFacility() = default;
    // False on a system without bookmarks: stored bookmark data then comes
    // from another system, cannot be resolved here and is set aside.
    virtual bool resolvesBookmarks() const { return true; }
    virtual Created create(const QUrl& url) const = 0;
    virtual Resolved resolve(const QByteArray& bookmark) const = 0;
    // True when access through the URL was granted; each grant is ended by
    // one `stopAccessing`.
    virtual bool startAccessing(const QUrl& url) const = 0;
    virtual void stopAccessing(const QUrl& url) const = 0;

    // This system's facility: files are reached by path alone. Creating a
    // bookmark gives none (nothing failed, so nothing is logged); bookmark
    // data from elsewhere is set aside, so such an asset is looked for at
    // its path; access needs no grant.
    static std::unique_ptr<BookmarkFacility> noBookmarks();
};

class MediaAccessManager {
public:
    static MediaAccessManager& shared();

    // A manager of its own over the given facility (`shared` uses the
    // system's); for tools and tests that must not touch the shared table.
    explicit MediaAccessManager(std::unique_ptr<BookmarkFacility> facility);
    MediaAccessManager(const MediaAccessManager&) = delete;
    MediaAccessManager& operator=(const MediaAccessManager&) = delete;

    // Bookmark data for the file, or none; a failure writes a log line.
    std::optional<QByteArray> makeBookmark(const QUrl& url) const;
    // A URL through which the file may be read now, or none when it cannot
    // be reached. After a first success it is a table lookup, as long as the
    // asset's path and bookmark are those the entry was made for. Without a
    // bookmark the facility can resolve, the path is tested on every call.
    std::optional<QUrl> restoreAccess(const MediaFileReference& file);
    // Records a URL that is readable now (just imported or chosen) as that
    // of the asset as `file` describes it, replacing any earlier entry of
    // the asset; starts and stops no access.
    void noteDirectAccess(const MediaFileReference& file, const QUrl& url);
    // Forgets the asset's URL and ends its access; nothing without an entry.
    void releaseAccess(const QUuid& assetID);
    // Forgets every URL and ends their access; called once at exit.
    void releaseAll();

    // Whether a media file may be opened at `path`: an absolute path to an
    // existing regular file that this process may read. Relative paths are
    // refused rather than taken against the working folder.
    static bool isReadableFile(const QString& path);

private:
    // A URL held for an asset, and the path and bookmark it was granted for.
    struct Entry {
        QUrl url;
        QString path;
        std::optional<QByteArray> bookmark;

        bool serves(const MediaFileReference& file) const { return path == file.path && bookmark == file.bookmark; }
    };

    static QString key(const QUuid& id);

    std::unique_ptr<BookmarkFacility> m_facility;
    // Held only for one operation on the table; never while a file is
    // tested, a bookmark is made or resolved, or access starts or stops.
    std::mutex m_lock;
    QHash<QString, Entry> m_activeURLs;
};
