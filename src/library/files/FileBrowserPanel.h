#pragma once

// The Files tab of the library column: folders on disk that the user added
// to the project, listed lazily as a tree, filtered by name over what is
// already listed, and the road by which files come into the project, as
// media and optionally as layers at the playhead. The panel owns its store
// and its view state (selection, expansion, filter), all lost when it goes.

#include "library/files/DiskTreeBranch.h"
#include "library/files/FileBrowserStore.h"
#include "media/MediaImportService.h"

#include <QFuture>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IconButton;
class LibraryTreeView;
class QLabel;
class QLineEdit;
class QStackedWidget;
class WorkspaceContext;

class FileBrowserPanel : public QWidget {
    Q_OBJECT

public:
    using Importer = std::function<QFuture<MediaImportResults>(const QList<QUrl>& urls)>;

    // `importer` none: the media import service.
    explicit FileBrowserPanel(WorkspaceContext& context, QWidget* parent = nullptr, Importer importer = {});
    ~FileBrowserPanel() override;

    FileBrowserStore& store() const { return *m_store; }
    const std::optional<QString>& selectedPath() const { return m_selectedPath; }
    const QSet<QString>& expandedIDs() const { return m_expandedIDs; }
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    // The loaded nodes whose names hold the filter, depth first.
    std::vector<DiskTreeNode> matches() const;

    void chooseFolder();
    void toggleMediaOnly();
    // Imports the files; returns at once and finishes when they are read.
    void importURLs(const QList<QUrl>& urls, bool addToTimeline);

    const DiskTreeBranch& branch() const { return *m_branch; }
    LibraryTreeView& tree() const { return *m_tree; }
    // How often the rows were listed because an empty open folder came into view.
    qint64 placeholderListings() const { return m_placeholderListings; }

private:
    QWidget* makeHeaderActions();
    QWidget* makeEmptyState();
    QWidget* makeEmptySearch();
    void syncWithProject();
    void showRows();
    void rowsInView(const std::vector<QString>& ids);
    void finishImport(const MediaImportResults& results, bool addToTimeline);
    const DiskTreeNode* shownNode(const QString& id) const;

    WorkspaceContext& m_context;
    Importer m_importer;
    FileBrowserStore* m_store;
    std::optional<QString> m_selectedPath;
    QSet<QString> m_expandedIDs;
    QString m_searchText;
    std::vector<BrowseFolder> m_lastFolders;
    std::unique_ptr<DiskTreeBranch> m_branch;
    std::unique_ptr<DiskTreeBranch> m_searchBranch;
    // The nodes of the shown rows by id, and which of them are open, empty
    // folders whose coming into view lists them.
    std::vector<DiskTreeNode> m_shownNodes;
    QSet<QString> m_placeholdersInView;
    qint64 m_placeholderListings = 0;

    IconButton* m_mediaOnlyButton = nullptr;
    QWidget* m_searchRow = nullptr;
    QLineEdit* m_search = nullptr;
    IconButton* m_clearButton = nullptr;
    QStackedWidget* m_main = nullptr;
    QWidget* m_emptyState = nullptr;
    QWidget* m_emptySearch = nullptr;
    QLabel* m_emptySearchText = nullptr;
    LibraryTreeView* m_tree = nullptr;
    QLabel* m_footerText = nullptr;
};
