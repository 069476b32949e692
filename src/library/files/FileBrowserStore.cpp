#include "library/files/FileBrowserStore.h"

#include "library/tree/NameOrder.h"
#include "media/MediaImportService.h"
#include "media/MediaNameKinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// No bookmark resolves on this platform: the stored path is used.
FileBrowserStore::BookmarkAccess noBookmarks()
{
    return {[](const QByteArray&) -> std::optional<std::pair<QUrl, bool>> { return std::nullopt; },
            [](const QUrl&) {}};
}

QUrl folderURL(const QString& path)
{
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

} // namespace

namespace filelisting {

// Calls `entry(name, isDirectory, sizeOf)` for the folder's entries in the
// order the disk gives, as a listing of all entries without hidden ones,
// "." or ".." lists them: folders and regular files, links followed to
// either; FIFOs, devices, sockets and broken links left out. One read of the
// folder; an entry is looked at only where a link leads, or when `sizeOf()`
// asks a file's size (none when it has gone since the folder was read). The
// name is decoded as QFile decodes names, and lasts for the call: one of
// ASCII characters alone (most are) reads the same in any local encoding,
// and is made a string only where it is kept.
template <typename Entry>
void forEachEntry(const QString& folder, Entry entry)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    char16_t ascii[256];
    QString decoded;
    while (const dirent* found = ::readdir(dir)) {
        // Hidden entries, "." and ".." start with a dot.
        if (found->d_name[0] == '.')
            continue;
        const unsigned char type = found->d_type;
        if (type != DT_DIR && type != DT_REG && type != DT_LNK && type != DT_UNKNOWN)
            continue;
        bool isDirectory = type == DT_DIR;
        std::optional<qint64> size;
        struct stat status;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            if (::fstatat(fd, found->d_name, &status, 0) != 0)
                continue;
            isDirectory = S_ISDIR(status.st_mode);
            if (!isDirectory && !S_ISREG(status.st_mode))
                continue;
            size = isDirectory ? 0 : qint64(status.st_size);
        } else if (isDirectory) {
            size = 0;
        }
        const auto sizeOf = [&]() -> std::optional<qint64> {
            if (!size && ::fstatat(fd, found->d_name, &status, 0) == 0 && S_ISREG(status.st_mode))
                size = qint64(status.st_size);
            return size;
        };
        qsizetype length = 0;
        bool plain = true;
        for (const char* c = found->d_name; *c; ++c, ++length) {
            if (static_cast<unsigned char>(*c) >= 0x80 || length == qsizetype(std::size(ascii))) {
                plain = false;
                break;
            }
            ascii[length] = char16_t(static_cast<unsigned char>(*c));
        }
        if (plain) {
            entry(QStringView(ascii, length), isDirectory, sizeOf);
        } else {
            decoded = QFile::decodeName(found->d_name);
            entry(QStringView(decoded), isDirectory, sizeOf);
        }
    }
    ::closedir(dir);
}

} // namespace filelisting

FileBrowserStore::FileBrowserStore(QObject* parent) : FileBrowserStore(noBookmarks(), parent)
{
}

FileBrowserStore::FileBrowserStore(BookmarkAccess access, QObject* parent)
    : QObject(parent), m_access(std::move(access))
{
}

FileBrowserStore::~FileBrowserStore()
{
    for (auto it = m_scopedURLs.cbegin(); it != m_scopedURLs.cend(); ++it)
        m_access.stop(it.value());
}

void FileBrowserStore::setMediaOnly(bool on)
{
    if (on == m_mediaOnly)
        return;
    m_mediaOnly = on;
    Q_EMIT mediaOnlyChanged();
}

void FileBrowserStore::sync(const std::vector<BrowseFolder>& folders)
{
    if (folders == m_folders)
        return;
    for (const BrowseFolder& old : m_folders) {
        const bool stays =
            std::any_of(folders.begin(), folders.end(), [&](const BrowseFolder& f) { return f.id == old.id; });
        if (stays)
            continue;
        if (const auto found = m_scopedURLs.constFind(old.id); found != m_scopedURLs.cend()) {
            m_access.stop(found.value());
            m_scopedURLs.erase(found);
        }
    }
    m_folders = folders;
    reload();
}

QUrl FileBrowserStore::resolve(const BrowseFolder& folder)
{
    if (const auto found = m_scopedURLs.constFind(folder.id); found != m_scopedURLs.cend())
        return found.value();
    if (folder.bookmark) {
        if (const std::optional<std::pair<QUrl, bool>> resolved = m_access.resolve(*folder.bookmark)) {
            if (resolved->second)
                m_scopedURLs.insert(folder.id, resolved->first);
            return resolved->first;
        }
    }
    return folderURL(folder.path);
}

void FileBrowserStore::reload()
{
    m_errorMessage.reset();
    std::vector<DiskTreeNode> roots;
    roots.reserve(m_folders.size());
    for (const BrowseFolder& folder : m_folders) {
        DiskTreeNode root{.path = resolve(folder).toLocalFile(),
                          .name = folder.name,
                          .isDirectory = true,
                          .children = std::vector<DiskTreeNode>(),
                          .folderID = folder.id};
        QString failure;
        if (std::optional<std::vector<DiskTreeNode>> listed = listChildren(root.path, &failure)) {
            root.children = std::move(*listed);
        } else {
            root.isUnavailable = true;
            m_errorMessage = failure;
        }
        roots.push_back(std::move(root));
    }
    m_roots = std::move(roots);
    reindex();
    Q_EMIT rootsChanged();
}

std::optional<std::vector<DiskTreeNode>> FileBrowserStore::listChildren(const QUrl& folder, QString* failure) const
{
    return listChildren(folder.toLocalFile(), failure);
}

std::optional<std::vector<DiskTreeNode>> FileBrowserStore::listChildren(const QString& path, QString* failure) const
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isDir() || !info.isReadable()) {
        if (failure) {
            *failure = !info.exists()
                         ? QCoreApplication::translate("FileBrowserStore", "The folder “%1” doesn’t exist.")
                               .arg(info.fileName())
                         : QCoreApplication::translate("FileBrowserStore",
                                                       "You don’t have permission to view the folder “%1”.")
                               .arg(info.fileName());
        }
        return std::nullopt;
    }
    std::vector<DiskTreeNode> folders;
    std::vector<DiskTreeNode> files;
    // A folder holds many files of few types.
    QHash<QString, std::optional<MediaKind>> typeKinds;
    const QString base = QDir::cleanPath(info.absoluteFilePath());
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    const auto pathOf = [&](QStringView name) {
        QString entryPath(prefix.size() + name.size(), Qt::Uninitialized);
        std::copy(prefix.cbegin(), prefix.cend(), entryPath.begin());
        std::copy(name.begin(), name.end(), entryPath.begin() + prefix.size());
        return entryPath;
    };
    const MediaNameKinds& names = MediaNameKinds::shared();
    filelisting::forEachEntry(base, [&](QStringView name, bool isDirectory, const auto& sizeOf) {
        std::optional<MediaKind> kind;
        QString entryPath;
        if (!isDirectory) {
            // Most names settle the kind; the others are the service's to tell.
            if (const MediaNameKinds::Verdict byName = names.of(name); byName.settled) {
                kind = byName.kind;
            } else {
                entryPath = pathOf(name);
                kind = MediaImportService::mediaKindOfListedFile(entryPath, name.toString(), &typeKinds);
            }
            if (m_mediaOnly && !kind)
                return;
        }
        // Only the files listed are asked their size.
        const std::optional<qint64> size = sizeOf();
        if (!size)
            return;
        DiskTreeNode node{.path = entryPath.isNull() ? pathOf(name) : entryPath,
                          .name = name.toString(),
                          .isDirectory = isDirectory,
                          .fileSize = *size,
                          .mediaKind = kind};
        if (isDirectory)
            node.children = std::vector<DiskTreeNode>();
        (isDirectory ? folders : files).push_back(std::move(node));
    });
    // Folders, then files, each by name; each node moves once.
    std::vector<DiskTreeNode> listed;
    listed.reserve(folders.size() + files.size());
    const QCollator order = NameOrder::collator();
    for (std::vector<DiskTreeNode>* group : {&folders, &files}) {
        if (group->size() < 2) {
            std::move(group->begin(), group->end(), std::back_inserter(listed));
            continue;
        }
        std::vector<QString> groupNames;
        groupNames.reserve(group->size());
        for (const DiskTreeNode& node : *group)
            groupNames.push_back(node.name);
        for (const size_t i : NameOrder::sortedOrder(groupNames, order))
            listed.push_back(std::move((*group)[i]));
    }
    return listed;
}

std::vector<DiskTreeNode> FileBrowserStore::expand(const std::vector<DiskTreeNode>& nodes, const QString& id) const
{
    std::vector<DiskTreeNode> out;
    out.reserve(nodes.size());
    for (const DiskTreeNode& node : nodes) {
        DiskTreeNode copy = node;
        if (copy.isDirectory && copy.id() == id) {
            copy.children = listChildren(copy.path).value_or(std::vector<DiskTreeNode>());
        } else if (copy.children) {
            copy.children = expand(*copy.children, id);
        }
        out.push_back(std::move(copy));
    }
    return out;
}

void FileBrowserStore::expandInPlace(const QString& id)
{
    m_roots = expand(m_roots, id);
    reindex();
    Q_EMIT rootsChanged();
}

void FileBrowserStore::reindex()
{
    m_index.clear();
    std::vector<size_t> path;
    const std::function<void(const std::vector<DiskTreeNode>&)> walk = [&](const std::vector<DiskTreeNode>& nodes) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            path.push_back(i);
            const QString id = nodes[i].id();
            if (!m_index.contains(id))
                m_index.insert(id, path);
            if (nodes[i].children)
                walk(*nodes[i].children);
            path.pop_back();
        }
    };
    walk(m_roots);
}

const DiskTreeNode* FileBrowserStore::find(const QString& id) const
{
    const auto found = m_index.constFind(id);
    if (found == m_index.cend())
        return nullptr;
    const std::vector<DiskTreeNode>* level = &m_roots;
    const DiskTreeNode* node = nullptr;
    for (const size_t i : found.value()) {
        if (!level || i >= level->size())
            return nullptr;
        node = &(*level)[i];
        level = node->children ? &*node->children : nullptr;
    }
    return node;
}
