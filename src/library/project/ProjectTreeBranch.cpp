/*
 * Turns one node of the project tree into a row and carries out the gestures made on it. A node's
 * kind is read from the ids it carries, and a layer made from media carries a layer, an asset and
 * a composition id at once, so the order in which the ids are tested decides the outcome. Edits go
 * to the document first; the selection and the status text follow only when a layer was really
 * created. No tree state is held here: expansion is passed in and flipped through the callback.
 */
#include "library/project/ProjectTreeBranch.h"

#include "document/ProjectDocument.h"
#include "playback/PlaybackController.h"
#include "ui/drag/LibraryDrags.h"
#include "ui/drag/MediaAssetDrag.h"
#include "ui/state/EditorState.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"
#include "ui/actions/RevealFile.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

// The Project tab's texts, translated in the context "ProjectTreeBranch".
struct BranchText {
    Q_DECLARE_TR_FUNCTIONS(ProjectTreeBranch)
};

} // namespace

// Only a reference to the context is kept, so the context must outlive the branch.
ProjectTreeBranch::ProjectTreeBranch(WorkspaceContext& context, std::function<void(const QString& id)> toggle)
    : m_context(context), m_toggle(std::move(toggle))
{
}

// The result points into the project and may be null, so each caller tests it, and whatever must
// last beyond an edit or an open menu is copied first.
const MediaAsset* ProjectTreeBranch::assetInProject(const ProjectTreeNode& node) const
{
    if (!node.assetID)
        return nullptr;
    return m_context.document().project().asset(*node.assetID);
}

bool ProjectTreeBranch::isSelected(const ProjectTreeNode& node) const
{
    const SelectionState& selection = m_context.editor().selection();
    // The layer id goes first because a media layer also has an asset id; the other way round, its
    // row would light up whenever its asset was selected.
    if (node.layerID)
        return selection.selectedLayerIDs().contains(*node.layerID);
    if (node.assetID)
        return selection.selectedAssetIDs().contains(*node.assetID);
    // With no active composition the comparison is false, so no composition row shows selected.
    if (node.compositionID)
        return node.isCompositionRow() && m_context.document().activeCompositionID() == node.compositionID;
    return false;
}

QString ProjectTreeBranch::rowTip(const ProjectTreeNode& node)
{
    if (node.isCompositionRow())
        return BranchText::tr("Double-click to open this composition");
    if (!node.assetID) {
        // Left here are group rows and layers without an asset; only a group can have something to
        // expand.
        return node.hasChildren() ? BranchText::tr("Click to select, double-click to expand or collapse")
                                  : BranchText::tr("Click to select");
    }
    return BranchText::tr("Click to select · double-click to add to the timeline · drag onto the timeline");
}

LibraryTreeEntry ProjectTreeBranch::entry(const ProjectTreeNode& node, qint64 depth, bool isExpanded) const
{
    const bool hasChildren = node.hasChildren();
    // The subtitle lands in one place only: a root with subtitle "12" shows it as a badge, a
    // folder one level down shows it as its second line. The toggle handler copies the callback
    // and the id, so it does not depend on `node` after the return.
    LibraryTreeRow row{
        .title = node.title,
        .subtitle = depth > 0 ? node.subtitle : std::nullopt,
        .systemImage = node.systemImage,
        .depth = depth,
        .isSelected = isSelected(node),
        .isFolder = hasChildren,
        .isExpanded = isExpanded,
        .isExpandable = hasChildren,
        .isWarning = node.isMissing,
        .badge = depth == 0 ? node.subtitle : std::nullopt,
        .onToggle = [toggle = m_toggle, id = node.id] { toggle(id); },
    };
    // A layer row made from media gets the "+" as well, since only the asset id is looked at. The
    // handler keeps its own copy of the asset but points back to this branch, which must therefore
    // outlive the row.
    if (const MediaAsset* asset = assetInProject(node)) {
        row.accessory =
            LibraryTreeRow::Accessory{QStringLiteral("plus"), BranchText::tr("Add to the timeline at the playhead"),
                                      [this, asset = *asset] { addToTimeline(asset); }};
    }
    return LibraryTreeEntry{node.id, std::move(row), rowTip(node), isDraggable(node)};
}

void ProjectTreeBranch::select(const ProjectTreeNode& node) const
{
    EditorState& editor = m_context.editor();
    if (node.layerID) {
        editor.selection().selectLayer(*node.layerID);
    } else if (node.assetID) {
        editor.selectAsset(*node.assetID);
    } else if (node.isCompositionRow()) {
        m_context.document().setActiveComposition(*node.compositionID, m_context.undoManager());
        // Clearing after the switch leaves no layer of the previous composition selected.
        editor.clearLayerSelection();
        editor.showStatus(BranchText::tr("Switched to %1.").arg(node.title));
    }
}

void ProjectTreeBranch::switchToComposition(const QUuid& compositionID) const
{
    m_context.document().setActiveComposition(compositionID, m_context.undoManager());
    m_context.editor().clearLayerSelection();
}

void ProjectTreeBranch::doubleClick(const ProjectTreeNode& node) const
{
    // Compositions are tested before children: one with layers has children too and would
    // otherwise expand instead of opening.
    if (node.isCompositionRow()) {
        switchToComposition(*node.compositionID);
    } else if (node.hasChildren()) {
        m_toggle(node.id);
    } else if (const MediaAsset* asset = assetInProject(node)) {
        // The copy is needed because adding a layer changes the project that `asset` points into,
        // and the name is still read afterwards for the status text.
        addToTimeline(MediaAsset(*asset));
    } else {
        select(node);
    }
}

void ProjectTreeBranch::addToTimeline(const MediaAsset& asset) const
{
    const QMTime at = m_context.playback().currentTime();
    const std::optional<QUuid> layer = m_context.document().addLayer(
        asset, at, QMTime::zero, std::nullopt, std::nullopt, std::nullopt, m_context.undoManager());
    // Without a new layer the selection and the status text stay as they were.
    if (!layer)
        return;
    m_context.editor().selection().selectLayer(*layer);
    m_context.editor().showStatus(BranchText::tr("Added %1 to the timeline.").arg(asset.name));
}

void ProjectTreeBranch::nestComposition(const QUuid& compositionID, const QString& name) const
{
    ProjectDocument& document = m_context.document();
    EditorState& editor = m_context.editor();
    const std::optional<QUuid> active = document.activeCompositionID();
    // The menu disables nesting for the active composition, but with none active the entry is
    // enabled, so both cases are answered here.
    if (!active || *active == compositionID) {
        editor.showStatus(BranchText::tr("Switch to another composition before nesting this one."));
        return;
    }
    // The host comes first, the composition to nest second. If A already holds B and B is active,
    // nesting A would make B contain itself through A, so it is refused before anything changes.
    if (document.project().wouldCreateCompositionCycle(*active, compositionID)) {
        editor.showStatus(BranchText::tr("That would create a circular nest."));
        return;
    }
    const QMTime at = m_context.playback().currentTime();
    const std::optional<QUuid> layer =
        document.addPrecompositionLayer(compositionID, at, std::nullopt, std::nullopt, m_context.undoManager());
    if (!layer)
        return;
    editor.selection().selectLayer(*layer);
    editor.showStatus(BranchText::tr("Nested %1 into the timeline.").arg(name));
}

void ProjectTreeBranch::fillContextMenu(const ProjectTreeNode& node, QMenu& menu) const
{
    if (node.isCompositionRow()) {
        // The actions run later, when `node` may be gone, so they capture the id and the title by
        // value. The menu is the context object of the connections, which end with it.
        const QUuid id = *node.compositionID;
        const bool isActive = m_context.document().activeCompositionID() == id;
        QAction* switchTo = menu.addAction(BranchText::tr("Switch to Composition"));
        switchTo->setObjectName(QStringLiteral("switchToComposition"));
        switchTo->setEnabled(!isActive);
        QObject::connect(switchTo, &QAction::triggered, &menu, [this, id] { switchToComposition(id); });
        QAction* nest = menu.addAction(BranchText::tr("Add to Timeline"));
        nest->setObjectName(QStringLiteral("nestComposition"));
        nest->setEnabled(!isActive);
        QObject::connect(nest, &QAction::triggered, &menu,
                         [this, id, name = node.title] { nestComposition(id, name); });
    }
    if (const MediaAsset* found = assetInProject(node)) {
        const MediaAsset asset = *found;
        // The file is looked up once while the menu is filled; the three actions keep that answer
        // as long as the menu is open.
        const bool exists = asset.fileExists();
        QAction* preview = menu.addAction(BranchText::tr("Preview…"));
        preview->setObjectName(QStringLiteral("previewAsset"));
        preview->setEnabled(exists);
        QObject::connect(preview, &QAction::triggered, &menu,
                         [this, asset] { m_context.services().showMediaPreview(asset); });
        QAction* add = menu.addAction(BranchText::tr("Add to Timeline"));
        add->setObjectName(QStringLiteral("addAssetToTimeline"));
        add->setEnabled(exists);
        QObject::connect(add, &QAction::triggered, &menu, [this, asset] { addToTimeline(asset); });
        QAction* reveal = menu.addAction(RevealFile::title());
        reveal->setObjectName(QStringLiteral("revealAsset"));
        reveal->setEnabled(exists);
        QObject::connect(reveal, &QAction::triggered, &menu,
                         [this, path = asset.path] { m_context.services().revealFile(path); });
    }
}

// Must accept the same nodes for which dragData returns a payload.
bool ProjectTreeBranch::isDraggable(const ProjectTreeNode& node)
{
    return node.assetID || node.isCompositionRow();
}

QMimeData* ProjectTreeBranch::dragData(const ProjectTreeNode& node) const
{
    // A media layer drags its asset, not the layer itself.
    if (node.assetID)
        return MediaAssetDrag{*node.assetID}.mimeData();
    if (node.isCompositionRow())
        return CompositionDrag{*node.compositionID}.mimeData();
    return nullptr;
}
