/*
 * Turns a disk node into a drawable tree row and carries out what the user does to that row.
 * Callers may hand in an outdated node: the row, the clicks and the menu first swap it for the
 * store's present value through liveNode, by id. Selection and expansion are the owner's
 * variables, reached through a reference and a pointer, so the const methods here still change
 * them and then call stateChanged to have the rows rebuilt.
 */
#include "library/files/DiskTreeBranch.h"

#include "library/files/FileBrowserStore.h"
#include "media/FileThumbnailService.h"
#include "ui/actions/RevealFile.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMimeData>

namespace {

// The Files tab's texts, translated in the context "DiskTreeBranch".
struct DiskText {
    Q_DECLARE_TR_FUNCTIONS(DiskTreeBranch)
};

// FileBrowserPanel::rowsInView tests the same two kinds before it requests a thumbnail, so a kind
// added here has to be added there too, or its rows would look up a picture that the panel never
// requested.
bool isPictureFile(const DiskTreeNode& node)
{
    return !node.isDirectory && node.mediaKind
        && (*node.mediaKind == MediaKind::image || *node.mediaKind == MediaKind::video);
}

} // namespace

DiskTreeBranch::DiskTreeBranch(FileBrowserStore& store, std::optional<QString>& selectedPath,
                               QSet<QString>* expandedIDs, Callbacks callbacks)
    : m_store(store), m_selectedPath(selectedPath), m_expandedIDs(expandedIDs), m_callbacks(std::move(callbacks))
{
}

// Returns a copy, not the store's pointer, so callers can go on using the node after a listing or
// a callback has changed the store. Copying a listed folder copies its whole subtree.
DiskTreeNode DiskTreeBranch::liveNode(const DiskTreeNode& node) const
{
    const DiskTreeNode* found = m_store.find(node.id());
    return found ? *found : node;
}

bool DiskTreeBranch::isExpanded(const DiskTreeNode& node) const
{
    return m_expandedIDs && m_expandedIDs->contains(node.id());
}

QString DiskTreeBranch::rowTip(const DiskTreeNode& node)
{
    return node.isDirectory ? DiskText::tr("Click to select, double-click to open · drag into the project")
                            : DiskText::tr(
                                "Click to preview in the Inspector, double-click to import · drag onto the "
                                "timeline");
}

LibraryTreeEntry DiskTreeBranch::entry(const DiskTreeNode& given, qint64 depth) const
{
    const DiskTreeNode node = liveNode(given);
    LibraryTreeRow row{
        .title = node.name,
        .subtitle = node.subtitle(),
        .systemImage = node.systemImage(),
        .depth = depth,
        .isSelected = m_selectedPath && *m_selectedPath == node.id(),
        .isFolder = node.isDirectory,
        .isExpanded = isExpanded(node),
        .isExpandable = node.isDirectory,
        .onToggle = [this, node] { toggle(node); },
    };
    if (!node.isDirectory && node.mediaKind) {
        row.accessory = LibraryTreeRow::Accessory{
            QStringLiteral("plus"), DiskText::tr("Import this file into the project"), [this, url = node.url()] {
                if (m_callbacks.onImport)
                    m_callbacks.onImport({url}, false);
            }};
    }
    if (isPictureFile(node))
        row.thumbnail = FileThumbnailService::shared().thumbnail(node.url());
    return LibraryTreeEntry{node.id(), std::move(row), rowTip(node), !node.isDirectory};
}

void DiskTreeBranch::click(const DiskTreeNode& given) const
{
    const DiskTreeNode node = liveNode(given);
    m_selectedPath = node.id();
    if (m_callbacks.stateChanged)
        m_callbacks.stateChanged();
    if (!node.isDirectory && m_callbacks.onSelectFile)
        m_callbacks.onSelectFile(node.url());
}

void DiskTreeBranch::doubleClick(const DiskTreeNode& given) const
{
    const DiskTreeNode node = liveNode(given);
    if (node.isDirectory)
        toggle(node);
    else if (node.mediaKind && m_callbacks.onImport)
        m_callbacks.onImport({node.url()}, false);
}

// For search rows, which have no expansion set, the test below is never true: a toggle then
// selects the folder and lists it if it has no entries, but its row stays closed.
void DiskTreeBranch::toggle(const DiskTreeNode& given) const
{
    const DiskTreeNode node = liveNode(given);
    if (!node.isDirectory)
        return;
    const QString id = node.id();
    if (m_expandedIDs && m_expandedIDs->contains(id)) {
        m_expandedIDs->remove(id);
    } else {
        // Inserted before the listing, so a rebuild set off by expandInPlace already finds the
        // folder open.
        if (m_expandedIDs)
            m_expandedIDs->insert(id);
        if (!node.children || node.children->empty())
            m_store.expandInPlace(id);
    }
    m_selectedPath = id;
    if (m_callbacks.stateChanged)
        m_callbacks.stateChanged();
}

void DiskTreeBranch::fillContextMenu(const DiskTreeNode& given, QMenu& menu) const
{
    const DiskTreeNode node = liveNode(given);
    // The actions hold copies of the callbacks, the URL and the id, so they need neither this
    // branch nor the node once the menu is filled.
    const Callbacks callbacks = m_callbacks;
    if (!node.isDirectory && node.mediaKind) {
        QObject::connect(menu.addAction(DiskText::tr("Import to Project")), &QAction::triggered, &menu,
                         [callbacks, url = node.url()] { callbacks.onImport({url}, false); });
        QObject::connect(menu.addAction(DiskText::tr("Import && Add to Timeline")), &QAction::triggered, &menu,
                         [callbacks, url = node.url()] { callbacks.onImport({url}, true); });
    }
    QObject::connect(menu.addAction(RevealFile::title()), &QAction::triggered, &menu, [callbacks, path = node.id()] {
        if (callbacks.reveal)
            callbacks.reveal(path);
    });
    // A folder with a folderID is one of the project's browse folders and can be removed; one
    // without can be made a top-level folder instead.
    if (node.isDirectory && node.folderID) {
        QObject::connect(menu.addAction(DiskText::tr("Remove Folder from Files")), &QAction::triggered, &menu,
                         [callbacks, id = *node.folderID] { callbacks.onRemoveFolder(id); });
    } else if (node.isDirectory) {
        QObject::connect(menu.addAction(DiskText::tr("Add as Top-Level Folder")), &QAction::triggered, &menu,
                         [callbacks, url = node.url()] { callbacks.onAddFolder(url); });
    }
}

QMimeData* DiskTreeBranch::dragData(const DiskTreeNode& node)
{
    if (node.isDirectory)
        return nullptr;
    // The caller takes over the new object.
    auto* data = new QMimeData;
    data->setUrls({node.url()});
    return data;
}
