/*
 * Keeps a filtered copy of the project tree and flattens its open part into the rows of the tree
 * view. A refresh has two levels: rebuild makes the nodes anew from the document and ends in
 * showRows, while showRows alone derives the rows again from the nodes at hand, which is enough
 * for a changed selection or a toggled node. Gestures come back from the view as ids, are looked
 * up among the current nodes and go to the branch. An id that is no longer there is ignored.
 */
#include "library/project/ProjectTreePanel.h"

#include "document/ProjectDocument.h"
#include "library/tree/LibraryPanelParts.h"
#include "library/tree/LibraryTreeView.h"
#include "library/tree/NameOrder.h"
#include "playback/PlaybackController.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/SharedControls.h"
#include "ui/state/EditorState.h"
#include "ui/state/LibraryViewState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace QMTheme;

// The callback given to the branch captures the panel while it is still being built; this works
// because the branch only stores it. The three ids must equal those of the roots, which is what
// makes the roots start open.
ProjectTreePanel::ProjectTreePanel(WorkspaceContext& context, std::function<void()> newComposition, QWidget* parent)
    : QWidget(parent), m_context(context), m_newComposition(std::move(newComposition)),
      m_branch(std::make_unique<ProjectTreeBranch>(context, [this](const QString& id) { toggle(id); })),
      m_expandedIDs{QStringLiteral("compositions"), QStringLiteral("media"), QStringLiteral("locations")}
{
    setObjectName(QStringLiteral("projectTreePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeSearchRow());
    m_main = new QStackedWidget(content);
    m_emptyState = makeEmptyState();
    m_main->addWidget(m_emptyState);
    LibraryTreeView::Handlers handlers;
    // The node is copied because selecting a composition can change the document, and a rebuild
    // then replaces the nodes while the branch still reads the title. The double click copies for
    // the same reason.
    handlers.click = [this](const QString& id) {
        if (const ProjectTreeNode* n = node(id))
            m_branch->select(ProjectTreeNode(*n));
    };
    handlers.doubleClick = [this](const QString& id) {
        if (const ProjectTreeNode* n = node(id))
            m_branch->doubleClick(ProjectTreeNode(*n));
    };
    // No copy here: filling the menu changes nothing, and the actions capture what they need by
    // value.
    handlers.contextMenu = [this](const QString& id, QMenu& menu) {
        if (const ProjectTreeNode* n = node(id))
            m_branch->fillContextMenu(*n, menu);
    };
    m_tree = new LibraryTreeView(std::move(handlers), m_main);
    m_tree->setObjectName(QStringLiteral("projectTree"));
    m_tree->treeModel().setDragData([this](const QString& id) -> QMimeData* {
        const ProjectTreeNode* n = node(id);
        return n ? m_branch->dragData(*n) : nullptr;
    });
    m_main->addWidget(m_tree);
    column->addWidget(m_main, 1);
    column->addWidget(makeFooter());

    const QString help = tr("New composition or sequence (%1)")
                             .arg(LibraryViewState::newCompositionKeys().toString(QKeySequence::NativeText));
    // An empty callback is allowed and makes the button do nothing; calling it untested would
    // throw.
    auto* add = new IconButton(QStringLiteral("plus"), help, [this] {
        if (m_newComposition)
            m_newComposition();
    });
    add->setObjectName(QStringLiteral("projectTreeAddButton"));
    layout->addWidget(
        new PanelContainer(tr("Project Tree"), QStringLiteral("list.bullet.indent"), content, add, this));

    ProjectDocument& document = context.document();
    connect(&document, &ProjectDocument::projectChanged, this, &ProjectTreePanel::rebuild);
    // A selection change alters only how rows look, so the nodes are kept and the disk is not
    // asked.
    const SelectionState& selection = context.editor().selection();
    connect(&selection, &SelectionState::selectedLayerIDsChanged, this, &ProjectTreePanel::showRows);
    connect(&selection, &SelectionState::selectedAssetIDsChanged, this, &ProjectTreePanel::showRows);
    m_tickRebuild.setSingleShot(true);
    m_tickRebuild.setInterval(tickRebuildInterval);
    connect(&m_tickRebuild, &QTimer::timeout, this, &ProjectTreePanel::rebuild);
    // The timer is started only when idle, because starting a running QTimer begins its interval
    // again. With a move every 40 ms it would then never fire; as it is, the first move starts it,
    // it fires after 1000 ms, and the next move starts it again.
    connect(&context.playback(), &PlaybackController::currentTimeChanged, this, [this] {
        if (!m_tickRebuild.isActive())
            m_tickRebuild.start();
    });
    // Comes last because it uses the stack, the tree and the footer label made above.
    rebuild();
}

ProjectTreePanel::~ProjectTreePanel() = default;

QWidget* ProjectTreePanel::makeSearchRow()
{
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("projectTreeSearchField"));
    m_search->setPlaceholderText(tr("Filter tree"));
    connect(m_search, &QLineEdit::textChanged, this, &ProjectTreePanel::setSearchText);
    return LibraryPanelParts::searchRow(m_search, tr("Filter compositions, layers and media by name"));
}

QWidget* ProjectTreePanel::makeEmptyState()
{
    QWidget* empty = LibraryPanelParts::emptyState(QStringLiteral("list.bullet.indent"),
                                                   tr("Import media or add layers to populate the project tree."));
    empty->setObjectName(QStringLiteral("projectTreeEmptyState"));
    return empty;
}

QWidget* ProjectTreePanel::makeFooter()
{
    // Starts blank; rebuild writes the counts.
    m_footerText = plainLabel(QString(), Typography::value(), Palette::textTertiary());
    m_footerText->setObjectName(QStringLiteral("projectTreeFooterText"));
    return LibraryPanelParts::footer(m_footerText);
}

std::optional<ProjectTreeNode> ProjectTreePanel::filter(const ProjectTreeNode& node, const QString& query)
{
    const bool matches =
        NameOrder::contains(node.title, query) || (node.subtitle && NameOrder::contains(*node.subtitle, query));
    // A match keeps the node with all its descendants, matching or not. The subtitle counts too:
    // "Sequence" finds a composition by its "Sequence · 2 tracks · 5 clips" and keeps every layer
    // in it.
    if (matches)
        return node;
    std::vector<ProjectTreeNode> kept;
    if (node.children) {
        for (const ProjectTreeNode& child : *node.children) {
            if (std::optional<ProjectTreeNode> survivor = filter(child, query))
                kept.push_back(std::move(*survivor));
        }
    }
    // Neither the node nor anything below it matched, so the whole branch goes.
    if (kept.empty())
        return std::nullopt;
    // Only the children are replaced. A folder of 12 assets with 2 survivors still shows "12".
    ProjectTreeNode copy = node;
    copy.children = std::move(kept);
    return copy;
}

std::vector<ProjectTreeNode> ProjectTreePanel::filteredRoots(std::vector<ProjectTreeNode> roots, const QString& query)
{
    if (query.isEmpty())
        return roots;
    std::vector<ProjectTreeNode> kept;
    for (const ProjectTreeNode& root : roots) {
        if (std::optional<ProjectTreeNode> survivor = filter(root, query))
            kept.push_back(std::move(*survivor));
    }
    return kept;
}

void ProjectTreePanel::setSearchText(const QString& text)
{
    // Ends the round trip through the search field: setText below emits textChanged, which calls
    // this method again with the same text.
    if (text == m_searchText)
        return;
    // Must be stored before the field is set, or the nested call would not see the text as known
    // and would rebuild as well.
    m_searchText = text;
    if (m_search->text() != text)
        m_search->setText(text);
    rebuild();
}

void ProjectTreePanel::toggle(const QString& id)
{
    // While a filter is set every node shows open, so a toggle only changes the set and becomes
    // visible once the filter is cleared.
    if (m_expandedIDs.contains(id))
        m_expandedIDs.remove(id);
    else
        m_expandedIDs.insert(id);
    showRows();
}

namespace {

// A node is tested before its children, so for an asset listed twice the one under Media is found
// before the one under Locations.
const ProjectTreeNode* findProjectTreeNode(const std::vector<ProjectTreeNode>& nodes, const QString& id)
{
    for (const ProjectTreeNode& n : nodes) {
        if (n.id == id)
            return &n;
        if (n.children) {
            if (const ProjectTreeNode* found = findProjectTreeNode(*n.children, id))
                return found;
        }
    }
    return nullptr;
}

} // namespace

// Looks only at nodes the filter kept. The pointer is valid until the next rebuild replaces them.
const ProjectTreeNode* ProjectTreePanel::node(const QString& id) const
{
    return findProjectTreeNode(m_roots, id);
}

void ProjectTreePanel::rebuild()
{
    ++m_rebuildCount;
    // This rebuild also does the work of a pending tick, so the tick is dropped; the next playhead
    // move starts a full interval.
    m_tickRebuild.stop();
    const QMProject& project = m_context.document().project();
    m_roots = filteredRoots(ProjectTreeNode::roots(project), m_searchText);
    // Decided by the project, not by the filter: a search without a hit shows an empty tree, not
    // the hint to import media. The footer counts ignore the filter too.
    m_main->setCurrentWidget(project.compositions.empty() && project.assets.empty() ? m_emptyState
                                                                                    : static_cast<QWidget*>(m_tree));
    m_footerText->setText(tr("%1 comps · %2 media").arg(project.compositions.size()).arg(project.assets.size()));
    showRows();
}

void ProjectTreePanel::showRows()
{
    // Depth first over the open nodes; a filter shows every node open.
    std::vector<LibraryTreeEntry> entries;
    const bool filtering = !m_searchText.isEmpty();
    // A std::function, so that the lambda can call itself by name.
    const std::function<void(const ProjectTreeNode&, qint64)> walk = [&](const ProjectTreeNode& n, qint64 depth) {
        const bool isExpanded = filtering || m_expandedIDs.contains(n.id);
        // A parent is added right before its children, and the depth alone tells the view how they
        // nest. An open root with one closed composition gives depths 0 and 1, and the next root
        // is 0 again.
        entries.push_back(m_branch->entry(n, depth, isExpanded));
        // A filter marks leaves as expanded too, so the children must be checked before the list
        // is read.
        if (isExpanded && n.hasChildren()) {
            for (const ProjectTreeNode& child : *n.children)
                walk(child, depth + 1);
        }
    };
    for (const ProjectTreeNode& root : m_roots)
        walk(root, 0);
    m_tree->treeModel().setEntries(std::move(entries));
}
