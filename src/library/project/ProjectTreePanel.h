#pragma once

// The project tab of the library column: the open project as a tree of
// compositions, media and locations, filtered by the text typed above it,
// with the project's counts in a footer and a "+" that asks for a new
// composition. The rows and what they do are ProjectTreeBranch's; the
// panel keeps the filter and the set of expanded node ids, both lost when
// the panel goes.
//
// The tree is rebuilt when the document, the selection or the panel's own
// state changes, and at most once a second while only the playhead moves,
// so a file that vanishes during playback is marked within a second.

#include "library/project/ProjectTreeBranch.h"
#include "library/project/ProjectTreeNode.h"

#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LibraryTreeView;
class QLabel;
class QLineEdit;
class QStackedWidget;
class WorkspaceContext;

class ProjectTreePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int tickRebuildInterval = 1000;

    ProjectTreePanel(WorkspaceContext& context, std::function<void()> newComposition, QWidget* parent = nullptr);
    ~ProjectTreePanel() override;

    // The roots as filtered by `query`; none dropped when it is empty.
    static std::vector<ProjectTreeNode> filteredRoots(std::vector<ProjectTreeNode> roots, const QString& query);
    static std::optional<ProjectTreeNode> filter(const ProjectTreeNode& node, const QString& query);

    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    const QSet<QString>& expandedIDs() const { return m_expandedIDs; }
    void toggle(const QString& id);

    const std::vector<ProjectTreeNode>& roots() const { return m_roots; }
    // The first node with `id` in depth-first order.
    const ProjectTreeNode* node(const QString& id) const;
    const ProjectTreeBranch& branch() const { return *m_branch; }
    LibraryTreeView& tree() const { return *m_tree; }

    qint64 rebuildCount() const { return m_rebuildCount; }

private:
    QWidget* makeSearchRow();
    QWidget* makeEmptyState();
    QWidget* makeFooter();
    void rebuild();
    void showRows();

    WorkspaceContext& m_context;
    std::function<void()> m_newComposition;
    std::unique_ptr<ProjectTreeBranch> m_branch;
    QString m_searchText;
    QSet<QString> m_expandedIDs;
    std::vector<ProjectTreeNode> m_roots;

    QLineEdit* m_search = nullptr;
    QStackedWidget* m_main = nullptr;
    QWidget* m_emptyState = nullptr;
    LibraryTreeView* m_tree = nullptr;
    QLabel* m_footerText = nullptr;
    QTimer m_tickRebuild;
    qint64 m_rebuildCount = 0;
};
