#pragma once

// What a row of the disk tree is and does: its looks from the store's
// present value of its entry, a click (select; a file is also shown in the
// inspector), a double click (open a folder, import a media file), the "+"
// that imports, the context menu by kind of entry, and the file URL a
// file's drag carries. Expanding a folder lists it when it has no entries
// yet. The branch changes only the panel's selection and expansion; every
// other effect leaves through the panel's callbacks.

#include "library/files/DiskTreeNode.h"
#include "library/tree/LibraryTreeView.h"

#include <QList>
#include <QSet>

#include <functional>
#include <optional>

class FileBrowserStore;
class QMenu;
class QMimeData;

class DiskTreeBranch {
public:
    struct Callbacks {
        std::function<void(const QList<QUrl>& urls, bool addToTimeline)> onImport;
        std::function<void(const QUrl& url)> onSelectFile;
        std::function<void(const QUrl& url)> onAddFolder;
        std::function<void(const QUuid& folderID)> onRemoveFolder;
        std::function<void(const QString& path)> reveal;
        // The selection or the expansion changed.
        std::function<void()> stateChanged;
    };

    // `expandedIDs` none: a fixed empty set that ignores writes (the rows
    // of search results).
    DiskTreeBranch(FileBrowserStore& store, std::optional<QString>& selectedPath, QSet<QString>* expandedIDs,
                   Callbacks callbacks);

    // The store's present value of `node`, else `node` itself.
    DiskTreeNode liveNode(const DiskTreeNode& node) const;
    bool isExpanded(const DiskTreeNode& node) const;
    LibraryTreeEntry entry(const DiskTreeNode& node, qint64 depth) const;
    static QString rowTip(const DiskTreeNode& node);

    void click(const DiskTreeNode& node) const;
    void doubleClick(const DiskTreeNode& node) const;
    void toggle(const DiskTreeNode& node) const;
    void fillContextMenu(const DiskTreeNode& node, QMenu& menu) const;
    // A file's URL alone; none for folders.
    static QMimeData* dragData(const DiskTreeNode& node);

private:
    FileBrowserStore& m_store;
    std::optional<QString>& m_selectedPath;
    QSet<QString>* m_expandedIDs;
    Callbacks m_callbacks;
};
