#include "library/files/FileBrowserStore.h"

#include "library/tree/NameOrder.h"
#include "media/MediaImportService.h"
#include "media/MediaNameKinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <sched.h>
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

// Sizes of regular files are asked on up to this many threads, the calling
// one among them, and on more than one only for at least `filesPerThread`
// files each: a thread costs about what a few dozen answers do.
constexpr int statThreadLimit = 4;
constexpr size_t filesPerThread = 1024;

// Calls `entry(name, isDirectory, size, diskName)` for the folder's entries
// in the order the disk gives, as a listing of all entries without hidden
// ones, "." or ".." lists them: folders and regular files, links followed to
// either; FIFOs, devices, sockets and broken links left out. One read of the
// folder; an entry is looked at only where a link leads, so `size` is known
// for folders and links alone. Then `whenRead(folder)` is called with the
// folder still open, to ask after the files it kept (see `regularSizes`).
// The name is decoded as QFile decodes names, and lasts for the call: one of
// ASCII characters alone (most are) reads the same in any local encoding,
// and is made a string only where it is kept.
template <typename Entry, typename WhenRead>
void forEachEntry(const QString& folder, Entry entry, WhenRead whenRead)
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
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat status;
            if (::fstatat(fd, found->d_name, &status, 0) != 0)
                continue;
            isDirectory = S_ISDIR(status.st_mode);
            if (!isDirectory && !S_ISREG(status.st_mode))
                continue;
            size = isDirectory ? 0 : qint64(status.st_size);
        } else if (isDirectory) {
            size = 0;
        }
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
            entry(QStringView(ascii, length), isDirectory, size, found->d_name);
        } else {
            decoded = QFile::decodeName(found->d_name);
            entry(QStringView(decoded), isDirectory, size, found->d_name);
        }
    }
    whenRead(fd);
    ::closedir(dir);
}

// The sizes of the regular files `names` (each ended by a 0, one after
// another in `text`, at `starts`) in the folder open as `fd`, links
// followed; none for one that has gone or is no longer a regular file. On
// more than one thread where there are many and the process may use more
// than one core; each answer is the one a single thread would get.
std::vector<std::optional<qint64>> regularSizes(int fd, const std::string& text, const std::vector<size_t>& starts)
{
    std::vector<std::optional<qint64>> sizes(starts.size());
    const auto ask = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            struct stat status;
            if (::fstatat(fd, text.data() + starts[i], &status, 0) == 0 && S_ISREG(status.st_mode))
                sizes[i] = qint64(status.st_size);
        }
    };
    int threads = 1;
    if (starts.size() >= 2 * filesPerThread) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        const int cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
        threads = int(std::min({size_t(statThreadLimit), size_t(std::max(cores, 1)), starts.size() / filesPerThread}));
    }
    if (threads <= 1) {
        ask(0, starts.size());
        return sizes;
    }
    // Each thread a run of its own; the calling thread takes the first.
    const size_t each = (starts.size() + size_t(threads) - 1) / size_t(threads);
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t) {
        const size_t from = std::min(starts.size(), size_t(t) * each);
        const size_t to = std::min(starts.size(), from + each);
        try {
            helpers.emplace_back([&ask, from, to] { ask(from, to); });
        } catch (const std::system_error&) {
            // No thread to be had: this one asks the rest itself.
            ask(from, starts.size());
            break;
        }
    }
    ask(0, std::min(starts.size(), each));
    for (std::thread& helper : helpers)
        helper.join();
    return sizes;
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
    // The files kept whose size is still to be asked: their names as the
    // disk spells them, and their places in `files`.
    std::string diskNames;
    std::vector<size_t> diskNameStarts;
    std::vector<size_t> unsized;
    filelisting::forEachEntry(
        base,
        [&](QStringView name, bool isDirectory, std::optional<qint64> size, const char* diskName) {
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
            DiskTreeNode node{.path = entryPath.isNull() ? pathOf(name) : entryPath,
                              .name = name.toString(),
                              .isDirectory = isDirectory,
                              .fileSize = size.value_or(0),
                              .mediaKind = kind};
            if (isDirectory) {
                node.children = std::vector<DiskTreeNode>();
                folders.push_back(std::move(node));
                return;
            }
            // Only the files listed are asked their size.
            if (!size) {
                unsized.push_back(files.size());
                diskNameStarts.push_back(diskNames.size());
                diskNames.append(diskName).push_back('\0');
            }
            files.push_back(std::move(node));
        },
        [&](int folderFD) {
            const std::vector<std::optional<qint64>> sizes =
                filelisting::regularSizes(folderFD, diskNames, diskNameStarts);
            // A file gone since the folder was read is left out, the others
            // keep the order the disk gave.
            std::vector<bool> gone(files.size(), false);
            for (size_t i = 0; i < unsized.size(); ++i) {
                if (sizes[i])
                    files[unsized[i]].fileSize = *sizes[i];
                else
                    gone[unsized[i]] = true;
            }
            size_t kept = 0;
            for (size_t i = 0; i < files.size(); ++i) {
                if (!gone[i]) {
                    if (kept != i)
                        files[kept] = std::move(files[i]);
                    ++kept;
                }
            }
            files.erase(files.begin() + qsizetype(kept), files.end());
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
