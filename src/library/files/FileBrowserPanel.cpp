/*
 * Shows the project's browse folders as a tree or, while a filter text is set, as a flat list of
 * matches. Two DiskTreeBranch objects share one set of callbacks, through which user actions reach
 * the document, the editor state or the importer. Folder edits go to the document first; its
 * change signal leads to syncWithProject, which passes the folders on to the store. Changes to the
 * store, the thumbnails, the selection or the filter end in showRows, which rebuilds the rows and
 * keeps their nodes in m_shownNodes, so that the tree's handlers can turn a row id back into a
 * node.
 */
#include "library/files/FileBrowserPanel.h"

#include "document/ProjectDocument.h"
#include "library/tree/LibraryPanelParts.h"
#include "library/tree/LibraryTreeView.h"
#include "media/FileThumbnailService.h"
#include "media/ThumbnailService.h"
#include "media/WaveformService.h"
#include "playback/FutureContinuation.h"
#include "playback/PlaybackController.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/PushButtonLook.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace QMTheme;

namespace {

QString mediaOnlySymbol(bool on)
{
    return on ? QStringLiteral("photo.fill") : QStringLiteral("doc");
}

} // namespace

FileBrowserPanel::FileBrowserPanel(WorkspaceContext& context, QWidget* parent, Importer importer)
    : QWidget(parent), m_context(context),
      m_importer(importer ? std::move(importer)
                          : Importer([](const QList<QUrl>& urls) { return MediaImportService().importAssets(urls); })),
      m_store(new FileBrowserStore(this))
{
    setObjectName(QStringLiteral("fileBrowserPanel"));
    DiskTreeBranch::Callbacks callbacks;
    callbacks.onImport = [this](const QList<QUrl>& urls, bool addToTimeline) { importURLs(urls, addToTimeline); };
    callbacks.onSelectFile = [this](const QUrl& url) { m_context.editor().selectFile(url); };
    callbacks.onAddFolder = [this](const QUrl& url) {
        m_context.document().addBrowseFolder(url, m_context.undoManager());
    };
    callbacks.onRemoveFolder = [this](const QUuid& id) {
        m_context.document().removeBrowseFolder(id, m_context.undoManager());
    };
    callbacks.reveal = [this](const QString& path) { m_context.services().revealFile(path); };
    callbacks.stateChanged = [this] { showRows(); };
    // Both branches write the same m_selectedPath, so a selection made among search results is
    // still there when the tree returns. Only the first gets m_expandedIDs; folders among the
    // search results are drawn closed.
    m_branch = std::make_unique<DiskTreeBranch>(*m_store, m_selectedPath, &m_expandedIDs, callbacks);
    m_searchBranch = std::make_unique<DiskTreeBranch>(*m_store, m_selectedPath, nullptr, callbacks);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("filesSearchField"));
    m_search->setPlaceholderText(tr("Filter files"));
    connect(m_search, &QLineEdit::textChanged, this, &FileBrowserPanel::setSearchText);
    m_searchRow = LibraryPanelParts::searchRow(m_search, tr("Filter the folders you have opened by name"));
    m_clearButton = new IconButton(QStringLiteral("xmark.circle.fill"), tr("Clear the filter"),
                                   Palette::textTertiary(), [this] { setSearchText(QString()); });
    m_clearButton->setObjectName(QStringLiteral("filesClearSearchButton"));
    // Relies on searchRow having placed the field in a parent widget that has a layout; the button
    // is appended to that layout.
    m_search->parentWidget()->layout()->addWidget(m_clearButton);
    column->addWidget(m_searchRow);

    m_main = new QStackedWidget(content);
    m_emptyState = makeEmptyState();
    m_main->addWidget(m_emptyState);
    m_emptySearch = makeEmptySearch();
    m_main->addWidget(m_emptySearch);
    LibraryTreeView::Handlers handlers;
    // Click and double click pass a copy of the node, because both can end in showRows, which
    // clears m_shownNodes and leaves n dangling.
    handlers.click = [this](const QString& id) {
        if (const DiskTreeNode* n = shownNode(id))
            (m_searchText.isEmpty() ? m_branch : m_searchBranch)->click(DiskTreeNode(*n));
    };
    handlers.doubleClick = [this](const QString& id) {
        if (const DiskTreeNode* n = shownNode(id))
            (m_searchText.isEmpty() ? m_branch : m_searchBranch)->doubleClick(DiskTreeNode(*n));
    };
    // The tree's branch serves search results as well: filling the menu reads neither the
    // selection nor the expansion, and the callbacks are the same in both branches.
    handlers.contextMenu = [this](const QString& id, QMenu& menu) {
        if (const DiskTreeNode* n = shownNode(id))
            m_branch->fillContextMenu(*n, menu);
    };
    handlers.rowsInView = [this](const std::vector<QString>& ids) { rowsInView(ids); };
    m_tree = new LibraryTreeView(std::move(handlers), m_main);
    m_tree->setObjectName(QStringLiteral("filesTree"));
    m_tree->treeModel().setDragData([this](const QString& id) -> QMimeData* {
        const DiskTreeNode* n = shownNode(id);
        return n ? DiskTreeBranch::dragData(*n) : nullptr;
    });
    m_main->addWidget(m_tree);
    column->addWidget(m_main, 1);

    m_footerText = plainLabel(QString(), Typography::value(), Palette::textTertiary());
    m_footerText->setObjectName(QStringLiteral("filesFooterText"));
    column->addWidget(LibraryPanelParts::footer(m_footerText));

    layout->addWidget(new PanelContainer(tr("Files"), QStringLiteral("folder"), content, makeHeaderActions(), this));

    // The folders are compared with those of the last sync, so a project change that leaves them
    // alone does not sync the store again.
    connect(&context.document(), &ProjectDocument::projectChanged, this, [this] {
        if (m_context.document().project().browseFolders != m_lastFolders)
            syncWithProject();
    });
    connect(m_store, &FileBrowserStore::rootsChanged, this, &FileBrowserPanel::showRows);
    connect(&FileThumbnailService::shared(), &FileThumbnailService::thumbnailsChanged, this,
            &FileBrowserPanel::showRows);
    // Comes last because it runs showRows, which writes to the search row, both buttons, the
    // pages, the tree and the footer without checking that they exist.
    syncWithProject();
}

FileBrowserPanel::~FileBrowserPanel() = default;

QWidget* FileBrowserPanel::makeHeaderActions()
{
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(PixelSpacing::tight);
    // The symbol and tooltip set here last only until the first showRows, which takes both from
    // the store's mediaOnly.
    m_mediaOnlyButton = new IconButton(
        mediaOnlySymbol(true), QString(), [this] { toggleMediaOnly(); }, actions);
    m_mediaOnlyButton->setObjectName(QStringLiteral("filesMediaOnlyButton"));
    m_mediaOnlyButton->setToolTip(tr("Showing media files only — click for all files"));
    row->addWidget(m_mediaOnlyButton);
    auto* add = new IconButton(
        QStringLiteral("folder.badge.plus"), tr("Add a folder on disk — folders are saved with the project"),
        [this] { chooseFolder(); }, actions);
    add->setObjectName(QStringLiteral("filesAddFolderButton"));
    add->setToolTip(tr("Add a folder to browse"));
    row->addWidget(add);
    return actions;
}

QWidget* FileBrowserPanel::makeEmptyState()
{
    QWidget* empty = LibraryPanelParts::emptyState(
        QStringLiteral("folder.badge.plus"),
        tr("Add folders to browse their files as a tree. They are saved with the project, and you can add as many "
           "as you like."));
    empty->setObjectName(QStringLiteral("filesEmptyState"));
    auto* button = new QPushButton(tr("Add Folder…"), empty);
    button->setObjectName(QStringLiteral("filesEmptyAddFolderButton"));
    PushButtonLook::apply(button);
    button->setFocusPolicy(Qt::NoFocus);
    applyStatusTip(button, tr("Browse another folder without importing it"));
    connect(button, &QPushButton::clicked, this, &FileBrowserPanel::chooseFolder);
    // The cast is unchecked, so emptyState has to return a widget whose layout is a QVBoxLayout.
    // The button goes in just before that layout's last item: with four items it is inserted at
    // index 3.
    auto* column = static_cast<QVBoxLayout*>(empty->layout());
    column->insertWidget(column->count() - 1, button, 0, Qt::AlignHCenter);
    return empty;
}

QWidget* FileBrowserPanel::makeEmptySearch()
{
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("filesEmptySearch"));
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(PixelSpacing::large, PixelSpacing::large, PixelSpacing::large, PixelSpacing::large);
    column->setSpacing(PixelSpacing::small);
    // This stretch and the one at the end keep the two texts in the vertical middle. The first
    // text stays blank until showRows fills in the query.
    column->addStretch(1);
    m_emptySearchText = plainLabel(QString(), Typography::label(), Palette::textTertiary());
    m_emptySearchText->setObjectName(QStringLiteral("filesEmptySearchText"));
    m_emptySearchText->setAlignment(Qt::AlignCenter);
    m_emptySearchText->setWordWrap(true);
    column->addWidget(m_emptySearchText);
    QLabel* hint =
        plainLabel(tr("Only folders you have opened are searched."), Typography::label(), Palette::textTertiary());
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addStretch(1);
    return empty;
}

void FileBrowserPanel::syncWithProject()
{
    m_lastFolders = m_context.document().project().browseFolders;
    m_store->sync(m_lastFolders);
    // Each sync puts every root in the expansion set, so all roots are open after the folder list
    // changes. The rows are built again afterwards, since a rebuild set off by sync itself would
    // have run before the ids were in the set.
    for (const DiskTreeNode& root : m_store->roots())
        m_expandedIDs.insert(root.id());
    showRows();
}

void FileBrowserPanel::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    // Stored before the field is updated: setText emits textChanged, which calls this method
    // again, and the equal text then returns at once. Clearing "abc" with the button thus rebuilds
    // the rows once, not twice.
    m_searchText = text;
    if (m_search->text() != text)
        m_search->setText(text);
    showRows();
}

// Walks everything the store has listed, including folders that are closed in the tree, and lists
// nothing itself. Each name is tested on its own: for "cat", a folder "Cats" holding "dog.png"
// gives just the folder, while "Misc" holding "cat.mov" gives just the file. Results come in tree
// order, a folder before its contents.
std::vector<DiskTreeNode> FileBrowserPanel::matches() const
{
    std::vector<DiskTreeNode> found;
    // Compared on composed text, so a precomposed accent matches a combining one.
    const QString query = m_searchText.normalized(QString::NormalizationForm_C);
    const std::function<void(const std::vector<DiskTreeNode>&)> walk = [&](const std::vector<DiskTreeNode>& nodes) {
        for (const DiskTreeNode& node : nodes) {
            if (node.name.normalized(QString::NormalizationForm_C).contains(query, Qt::CaseInsensitive))
                found.push_back(node);
            if (node.children)
                walk(*node.children);
        }
    };
    walk(m_store->roots());
    return found;
}

void FileBrowserPanel::toggleMediaOnly()
{
    // The switch is set before the reload so that the new listing follows it. Redrawing is left to
    // the store's rootsChanged signal.
    m_store->setMediaOnly(!m_store->mediaOnly());
    m_store->reload();
}

// Cancelling gives no folder and changes nothing. A chosen folder goes into the document with the
// undo manager, not straight into the store; the rows follow through projectChanged.
void FileBrowserPanel::chooseFolder()
{
    const std::optional<QUrl> folder = m_context.services().chooseFolder(tr("Add Folder to Files"));
    if (!folder)
        return;
    m_context.document().addBrowseFolder(*folder, m_context.undoManager());
}

// The result is handled later, through the workspace context and not the panel's members. The
// document is fetched again at that point, and the result is dropped if there is none.
void FileBrowserPanel::importURLs(const QList<QUrl>& urls, bool addToTimeline)
{
    QPointer<FileBrowserPanel> self = this;
    WorkspaceContext* context = &m_context;
    playback_detail::whenFinished(
        context, m_importer(urls), [context, addToTimeline](const MediaImportResults& results) {
            ProjectDocument* document = context->documentPointer();
            if (!document)
                return;
            EditorState& editor = context->editor();
            // Files whose path the project already has are not added a second time, and no new
            // thumbnail or waveform is requested for them.
            QSet<QString> known;
            for (const MediaAsset& asset : document->project().assets)
                known.insert(asset.path);
            std::vector<MediaAsset> fresh;
            for (const MediaAsset& asset : results.assets) {
                if (!known.contains(asset.path))
                    fresh.push_back(asset);
            }
            if (!fresh.empty()) {
                document->addAssets(fresh, context->undoManager());
                for (const MediaAsset& asset : fresh) {
                    ThumbnailService::shared().requestThumbnail(asset);
                    WaveformService::shared().requestWaveform(asset);
                }
            }
            // Looked up after the fresh assets are added, so layers use the project's own asset
            // wherever the path is known. With a.mov already in the project, importing a.mov and
            // b.mov adds only b.mov, but both end up in this list, both can become layers, and the
            // status says 2 files.
            std::vector<MediaAsset> used;
            for (const MediaAsset& asset : results.assets) {
                const MediaAsset* existing = document->project().assetWithPath(asset.path);
                used.push_back(existing ? *existing : asset);
            }
            if (addToTimeline) {
                // Read once before the loop, so every layer is given the same time even if
                // playback is running.
                const QMTime at = context->playback().currentTime();
                for (const MediaAsset& asset : used) {
                    document->addLayer(asset, at, QMTime::zero, std::nullopt, std::nullopt, std::nullopt,
                                       context->undoManager());
                }
            }
            if (!used.empty()) {
                editor.showStatus(
                    used.size() == 1
                        ? QCoreApplication::translate("FileBrowserPanel", "Imported %1.").arg(used.front().name)
                        : QCoreApplication::translate("FileBrowserPanel", "Imported %1 files.")
                              .arg(qsizetype(used.size())));
            }
            // Only the first failure is shown. When some files succeed and others fail, both the
            // status and the error are sent.
            if (!results.failures.empty())
                editor.showError(results.failures.front().second.description());
        });
}

// Searches the rows of the last rebuild and gives null for an id that is not among them. The
// pointer is valid only until the next showRows.
const DiskTreeNode* FileBrowserPanel::shownNode(const QString& id) const
{
    for (const DiskTreeNode& node : m_shownNodes) {
        if (node.id() == id)
            return &node;
    }
    return nullptr;
}

void FileBrowserPanel::showRows()
{
    const std::vector<DiskTreeNode>& roots = m_store->roots();
    const bool searching = !m_searchText.isEmpty();
    m_searchRow->setVisible(!roots.empty());
    m_clearButton->setVisible(searching);
    std::vector<LibraryTreeEntry> entries;
    // Refilled in step with the entries and complete before setEntries, so a handler called while
    // the tree takes its new rows already finds their nodes.
    m_shownNodes.clear();
    if (searching) {
        for (const DiskTreeNode& node : matches()) {
            entries.push_back(m_searchBranch->entry(node, 0));
            m_shownNodes.push_back(node);
        }
    } else {
        // Depth first over the open folders, each drawn from the store's
        // present value of its entry.
        const std::function<void(const DiskTreeNode&, qint64)> walk = [&](const DiskTreeNode& given, qint64 depth) {
            const DiskTreeNode node = m_branch->liveNode(given);
            entries.push_back(m_branch->entry(node, depth));
            m_shownNodes.push_back(node);
            // A closed folder's contents are skipped, but open folders inside it keep their ids in
            // m_expandedIDs and are open again when it is reopened. Depth grows by one per level:
            // root 0, a folder in it 1, a file in that folder 2.
            if (node.isDirectory && m_branch->isExpanded(node) && node.children) {
                for (const DiskTreeNode& child : *node.children)
                    walk(child, depth + 1);
            }
        };
        for (const DiskTreeNode& root : roots)
            walk(root, 0);
    }
    m_tree->treeModel().setEntries(std::move(entries));

    // Having no folders takes precedence over an unmatched search, so the invitation to add one is
    // shown even while a filter text remains.
    if (roots.empty()) {
        m_main->setCurrentWidget(m_emptyState);
    } else if (searching && m_shownNodes.empty()) {
        m_emptySearchText->setText(tr("Nothing matching “%1”.").arg(m_searchText));
        m_main->setCurrentWidget(m_emptySearch);
    } else {
        m_main->setCurrentWidget(m_tree);
    }
    const qsizetype count = qsizetype(roots.size());
    m_footerText->setText(count == 0 ? tr("No folders") : (count == 1 ? tr("1 folder") : tr("%1 folders").arg(count)));
    const bool mediaOnly = m_store->mediaOnly();
    m_mediaOnlyButton->setSystemImage(mediaOnlySymbol(mediaOnly));
    m_mediaOnlyButton->setToolTip(mediaOnly ? tr("Showing media files only — click for all files")
                                            : tr("Showing all files — click for media only"));
}

void FileBrowserPanel::rowsInView(const std::vector<QString>& ids)
{
    QSet<QString> placeholders;
    std::vector<QString> entering;
    for (const QString& id : ids) {
        const DiskTreeNode* node = shownNode(id);
        if (!node)
            continue;
        // Thumbnails are requested only for rows in view; when they arrive, thumbnailsChanged
        // rebuilds the rows and DiskTreeBranch::entry picks them up.
        if (node->mediaKind && (*node->mediaKind == MediaKind::image || *node->mediaKind == MediaKind::video))
            FileThumbnailService::shared().request(node->url());
        // An open folder with nothing listed is listed as it comes into view.
        if (m_searchText.isEmpty() && node->isDirectory && m_expandedIDs.contains(id)
            && (!node->children || node->children->empty())) {
            placeholders.insert(id);
            // Only a folder that was not in view at the last call is listed. One that is still
            // empty after its listing would otherwise be listed again on every call; it gets
            // another try after scrolling out and back, or after a search, during which the set is
            // empty.
            if (!m_placeholdersInView.contains(id))
                entering.push_back(id);
        }
    }
    // Replaced before any listing starts, because expandInPlace can lead to a rebuild and back
    // into this method, which must then see these folders as already handled. The listings wait
    // until the loop above is done for a similar reason: a rebuild would invalidate its node
    // pointers.
    m_placeholdersInView = placeholders;
    for (const QString& id : entering) {
        ++m_placeholderListings;
        m_store->expandInPlace(id);
    }
}
