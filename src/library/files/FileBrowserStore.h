#pragma once

// The model behind the Files tab: the project's browse folders as a tree of
// DiskTreeNode, one root per folder, listed one level at a time (the roots'
// first level on a rebuild, a deeper folder when it is expanded). Listings
// leave out hidden entries and, while `mediaOnly` is on, files that are not
// media; folders come first, then files, each by name as a file manager
// orders them. The store never changes the project and never watches the
// disk: the tree changes only through its operations.
//
// A folder is reopened through its stored bookmark when one resolves, else
// at its stored path. This platform has no bookmarks that resolve, so the
// path is used; the bookkeeping of granted access stays, so that every
// access begun is given back once, when the folder leaves the project or
// the store goes.

#include "library/files/DiskTreeNode.h"
#include "model/project/BrowseFolder.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class FileBrowserStore : public QObject {
    Q_OBJECT

public:
    // How a bookmark reopens a folder: the place it names and whether
    // access to it began; none when it does not resolve. Stopping is told
    // the place whose access ends.
    struct BookmarkAccess {
        std::function<std::optional<std::pair<QUrl, bool>>(const QByteArray& bookmark)> resolve;
        std::function<void(const QUrl& url)> stop;
    };

    explicit FileBrowserStore(QObject* parent = nullptr);
    // For tests: bookmarks handled by `access`.
    FileBrowserStore(BookmarkAccess access, QObject* parent = nullptr);
    ~FileBrowserStore() override;

    const std::vector<DiskTreeNode>& roots() const { return m_roots; }
    bool mediaOnly() const { return m_mediaOnly; }
    void setMediaOnly(bool on);
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    void sync(const std::vector<BrowseFolder>& folders);
    void reload();
    // Lists again every loaded folder with this id.
    void expandInPlace(const QString& id);
    // The first node with `id`, depth first over the loaded tree.
    const DiskTreeNode* find(const QString& id) const;

    // One level of `folder`, filtered and sorted; none with the reason when
    // it cannot be listed.
    std::optional<std::vector<DiskTreeNode>> listChildren(const QUrl& folder, QString* failure = nullptr) const;
    std::optional<std::vector<DiskTreeNode>> listChildren(const QString& folderPath, QString* failure = nullptr) const;

Q_SIGNALS:
    void rootsChanged();
    void mediaOnlyChanged();

private:
    QUrl resolve(const BrowseFolder& folder);
    std::vector<DiskTreeNode> expand(const std::vector<DiskTreeNode>& nodes, const QString& id) const;
    void reindex();

    BookmarkAccess m_access;
    std::vector<DiskTreeNode> m_roots;
    bool m_mediaOnly = true;
    std::optional<QString> m_errorMessage;
    std::vector<BrowseFolder> m_folders;
    QHash<QUuid, QUrl> m_scopedURLs;
    // Where the first node of each id lies in the tree, by the depth-first
    // walk: the path of child positions from the roots.
    QHash<QString, std::vector<size_t>> m_index;
};
