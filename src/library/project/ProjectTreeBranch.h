#pragma once

// What a row of the project tree is and does: the row's looks and tip from
// its node, which row shows selected, a click (select a layer or an asset,
// switch to a composition), a double click (open a composition, expand a
// group, add an asset at the playhead), the "+" that adds an asset, the
// context menu of compositions and media, nesting a composition into the
// active one, and the payload a drag carries. Every change goes through the
// document's named operations with the window's undo history; outcomes are
// told in the status bar.

#include "library/project/ProjectTreeNode.h"
#include "library/tree/LibraryTreeView.h"

#include <QSet>

#include <functional>

class QMenu;
class QMimeData;
class WorkspaceContext;

class ProjectTreeBranch {
public:
    // `toggle` flips a node's id in the panel's set of expanded ids.
    ProjectTreeBranch(WorkspaceContext& context, std::function<void(const QString& id)> toggle);

    // The row of `node` at `depth`: open when `isExpanded`.
    LibraryTreeEntry entry(const ProjectTreeNode& node, qint64 depth, bool isExpanded) const;

    bool isSelected(const ProjectTreeNode& node) const;
    static QString rowTip(const ProjectTreeNode& node);

    void select(const ProjectTreeNode& node) const;
    void doubleClick(const ProjectTreeNode& node) const;
    void addToTimeline(const MediaAsset& asset) const;
    void nestComposition(const QUuid& compositionID, const QString& name) const;
    void switchToComposition(const QUuid& compositionID) const;
    void fillContextMenu(const ProjectTreeNode& node, QMenu& menu) const;
    // None for rows that cannot be dragged.
    QMimeData* dragData(const ProjectTreeNode& node) const;
    static bool isDraggable(const ProjectTreeNode& node);

private:
    const MediaAsset* assetInProject(const ProjectTreeNode& node) const;

    WorkspaceContext& m_context;
    std::function<void(const QString& id)> m_toggle;
};
