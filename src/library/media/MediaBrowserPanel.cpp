/*
 * Builds the media tab and turns its clicks, menu choices and file drops into calls on the
 * document, the editor and the window's services. Control runs in a loop: a command changes the
 * document, the selection or the panel's state object, their signals call rebuild(), and rebuild()
 * works out anew what the page stack, the rows and the footer show. Rows reach the panel through
 * callbacks made per entry, which hold copies and a guarded pointer. An import starts in
 * importFiles() and ends later in finishImport(), which works from the window's context and not
 * from the panel.
 */
#include "library/media/MediaBrowserPanel.h"

#include "document/ProjectDocument.h"
#include "library/media/MediaBrowserContents.h"
#include "library/media/MediaBrowserListView.h"
#include "library/media/MediaBrowserState.h"
#include "library/tree/LibraryPanelParts.h"
#include "media/FileURLDrop.h"
#include "media/MediaImportService.h"
#include "media/ThumbnailService.h"
#include "media/WaveformService.h"
#include "playback/FutureContinuation.h"
#include "playback/PlaybackController.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/PushButtonLook.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/drag/MediaAssetDrag.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using namespace QMTheme;

QPushButton* smallButton(const QString& title, const QString& tip, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromLatin1(name));
    PushButtonLook::apply(button);
    // Without this a click would take the keyboard focus from whatever holds it, such as the
    // search field.
    button->setFocusPolicy(Qt::NoFocus);
    applyStatusTip(button, tip);
    return button;
}

// What an import found new, after the wait: into the folder asked for, or
// to the library root when that folder is gone by then.
void finishImport(WorkspaceContext& context, QPointer<MediaBrowserState> state, std::optional<QUuid> folder,
                  const MediaImportResults& results)
{
    // The import took time, so the document is asked for afresh; with none left, the results are
    // dropped.
    ProjectDocument* document = context.documentPointer();
    if (!document)
        return;
    EditorState& editor = context.editor();
    // Paths are gathered now and not when the import began, so a file added to the project during
    // the wait counts as known too.
    QSet<QString> known;
    for (const MediaAsset& asset : document->project().assets)
        known.insert(asset.path);
    // Keeps the order of the results. With /a.mov in the project and /a.mov and /b.mov in the
    // results, just /b.mov goes on.
    std::vector<MediaAsset> fresh;
    for (const MediaAsset& asset : results.assets) {
        if (!known.contains(asset.path))
            fresh.push_back(asset);
    }
    // The folder may have been deleted during the wait. The state's selection is cleared just when
    // it still names that folder; a different one chosen meanwhile stays.
    if (folder && !document->project().mediaFolder(*folder)) {
        if (state && state->selectedFolderID() == folder)
            state->setSelectedFolderID(std::nullopt);
        folder.reset();
    }
    if (!fresh.empty()) {
        document->addAssets(fresh, folder, context.undoManager());
        // `state` is null once the panel is gone, as the panel owns it; the assets are added all
        // the same and just the opening of the folder is skipped.
        if (folder && state)
            state->expand(*folder);
        for (const MediaAsset& asset : fresh) {
            ThumbnailService::shared().requestThumbnail(asset);
            WaveformService::shared().requestWaveform(asset);
        }
        // The count covers new files alone: three imported with one already known give "Imported 2
        // files.", and a single new one is called by its name.
        editor.showStatus(
            fresh.size() == 1
                ? QCoreApplication::translate("MediaBrowserPanel", "Imported %1.").arg(fresh.front().name)
                : QCoreApplication::translate("MediaBrowserPanel", "Imported %1 files.").arg(qsizetype(fresh.size())));
    }
    // Failures come apart from the assets, so a mixed import shows both the status and an error.
    // The error describes the first failure in the list.
    if (!results.failures.empty())
        editor.showError(results.failures.front().second.description());
}

} // namespace

// m_state is a child of the panel and is made in the initialiser list, before makeContent() hands
// it to the list and connects the search field to it.
MediaBrowserPanel::MediaBrowserPanel(WorkspaceContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_state(new MediaBrowserState(this))
{
    setObjectName(QStringLiteral("mediaBrowserPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The lambda reads m_addMenu when clicked, so the button can be made before the menu.
    auto* add =
        new IconButton(QStringLiteral("plus"), tr("Import, capture, or create a folder"), [this] { showAddMenu(); });
    add->setObjectName(QStringLiteral("mediaAddButton"));
    m_addMenu = new QMenu(this);
    m_addMenu->setObjectName(QStringLiteral("mediaAddMenu"));
    connect(m_addMenu->addAction(tr("Import Media…")), &QAction::triggered, this,
            &MediaBrowserPanel::presentImportPanel);
    connect(m_addMenu->addAction(tr("New Folder")), &QAction::triggered, this, &MediaBrowserPanel::createFolder);
    m_addMenu->addSeparator();
    QAction* camera = m_addMenu->addAction(tr("Record Camera…"));
    QAction* screen = m_addMenu->addAction(tr("Record Screen…"));
    QAction* snapshot = m_addMenu->addAction(tr("Screen Snapshot"));
    connect(camera, &QAction::triggered, this,
            [this] { m_context.editor().setCapturePresentation(EditorState::CapturePresentation::camera); });
    connect(screen, &QAction::triggered, this,
            [this] { m_context.editor().setCapturePresentation(EditorState::CapturePresentation::screen); });
    // The snapshot starts after the menu has closed and reports its own outcome.
    connect(snapshot, &QAction::triggered, this, [this] { m_context.services().captureScreenSnapshot(); });
    // Offered once the program can record.
    const auto updateCaptureItems = [this, camera, screen, snapshot] {
        camera->setEnabled(m_context.services().canRecord());
        screen->setEnabled(m_context.services().canRecord());
        // The snapshot has a test of its own, so it may be offered while recording is not, or the
        // reverse.
        snapshot->setEnabled(m_context.services().canCaptureScreenSnapshot());
    };
    updateCaptureItems();
    connect(m_addMenu, &QMenu::aboutToShow, this, updateCaptureItems);

    // makeContent() runs here and fills in the pages, the list and the footer's labels, which the
    // first rebuild() below relies on.
    auto* frame = new PanelContainer(tr("Project Media"), QStringLiteral("folder"), makeContent(), add, this);
    layout->addWidget(frame);

    ProjectDocument& document = context.document();
    EditorState& editor = context.editor();
    // Each of these signals rebuilds the whole view at once, so a command that changes several
    // things rebuilds several times. The drop flag alone goes to updateDropLook(), as it changes
    // the background and no row.
    connect(&document, &ProjectDocument::projectChanged, this, &MediaBrowserPanel::rebuild);
    connect(&editor.selection(), &SelectionState::selectedAssetIDsChanged, this, &MediaBrowserPanel::rebuild);
    connect(m_state, &MediaBrowserState::searchTextChanged, this, &MediaBrowserPanel::rebuild);
    connect(m_state, &MediaBrowserState::expandedFolderIDsChanged, this, &MediaBrowserPanel::rebuild);
    connect(m_state, &MediaBrowserState::selectedFolderIDChanged, this, &MediaBrowserPanel::rebuild);
    connect(m_state, &MediaBrowserState::isTargetedForDropChanged, this, &MediaBrowserPanel::updateDropLook);
    m_tickRebuild.setSingleShot(true);
    m_tickRebuild.setInterval(tickRebuildInterval);
    connect(&m_tickRebuild, &QTimer::timeout, this, &MediaBrowserPanel::rebuild);
    connect(&context.playback(), &PlaybackController::currentTimeChanged, this, &MediaBrowserPanel::onPlayheadTick);
    rebuild();
}

MediaBrowserPanel::~MediaBrowserPanel() = default;

// ---- Layout. ----

QWidget* MediaBrowserPanel::makeContent()
{
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("mediaBrowserContent"));
    // The drop look is a palette colour, which shows just because the widget fills its own
    // background.
    m_content->setAutoFillBackground(true);
    // Accepting drops is what makes Qt send drag events to this widget; eventFilter() then handles
    // them on its behalf.
    m_content->setAcceptDrops(true);
    m_content->installEventFilter(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeSearchRow());

    m_main = new QStackedWidget(m_content);
    m_main->setObjectName(QStringLiteral("mediaMainArea"));
    m_emptyState = makeEmptyState();
    m_main->addWidget(m_emptyState);
    m_emptySearch = plainLabel(QString(), Typography::label(), Palette::textTertiary(), m_main);
    m_emptySearch->setObjectName(QStringLiteral("mediaEmptySearch"));
    m_emptySearch->setAlignment(Qt::AlignCenter);
    m_emptySearch->setWordWrap(true);
    m_emptySearch->setContentsMargins(int(Spacing::large), int(Spacing::large), int(Spacing::large),
                                      int(Spacing::large));
    m_main->addWidget(m_emptySearch);
    MediaBrowserListView::Handlers handlers;
    handlers.folder = [this](const MediaBrowserEntry& entry) { return folderCallbacks(entry); };
    handlers.asset = [this](const MediaBrowserEntry& entry) { return rowCallbacks(entry); };
    handlers.folders = [this] { return m_context.document().project().mediaFolders; };
    // Files over the list come in through these three handlers, files over the rest of the content
    // through eventFilter(); both ways use the same flag and the same functions.
    handlers.acceptsFiles = [this](const QMimeData& data) { return acceptsFiles(data); };
    handlers.setFilesTargeted = [this](bool targeted) { m_state->setTargetedForDrop(targeted); };
    handlers.dropFiles = [this](const QMimeData& data) { dropFiles(data); };
    m_list = new MediaBrowserListView(*m_state, std::move(handlers), m_main);
    m_main->addWidget(m_list);
    column->addWidget(m_main, 1);

    column->addWidget(makeFooter());
    // The state's signal is sent on a change only, so the resting background is set here;
    // m_content has to be assigned by then.
    updateDropLook();
    return m_content;
}

QWidget* MediaBrowserPanel::makeSearchRow()
{
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("mediaSearchField"));
    m_search->setPlaceholderText(tr("Search"));
    connect(m_search, &QLineEdit::textChanged, m_state, &MediaBrowserState::setSearchText);
    return LibraryPanelParts::searchRow(m_search, tr("Search project media by name"));
}

QWidget* MediaBrowserPanel::makeEmptyState()
{
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("mediaEmptyState"));
    auto* column = new QVBoxLayout(empty);
    const int margin = int(Spacing::large);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(int(Spacing::medium));
    column->addStretch(1);
    auto* symbol =
        new SymbolLabel(QStringLiteral("square.and.arrow.down"), QMTheme::Metrics::Symbol::emptyState, empty);
    symbol->setColor(Palette::textTertiary());
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    QLabel* hint =
        plainLabel(tr("Drag video, audio or images here"), Typography::label(), Palette::textTertiary(), empty);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);

    QPushButton* import = smallButton(tr("Import Media…"), tr("Choose video, audio or images to add to the project"),
                                      "emptyImportButton", empty);
    connect(import, &QPushButton::clicked, this, &MediaBrowserPanel::presentImportPanel);
    column->addWidget(import, 0, Qt::AlignHCenter);
    QPushButton* folder =
        smallButton(tr("New Folder"), tr("Group media into a folder"), "emptyNewFolderButton", empty);
    connect(folder, &QPushButton::clicked, this, &MediaBrowserPanel::createFolder);
    column->addWidget(folder, 0, Qt::AlignHCenter);

    auto* record = new QHBoxLayout;
    record->setSpacing(int(Spacing::small));
    QPushButton* camera =
        smallButton(tr("Camera"), tr("Record the webcam and microphone into the project"), "emptyCameraButton", empty);
    connect(camera, &QPushButton::clicked, this,
            [this] { m_context.editor().setCapturePresentation(EditorState::CapturePresentation::camera); });
    QPushButton* screen = smallButton(tr("Screen"), tr("Record a display — Quillmoor steps aside while you capture"),
                                      "emptyScreenButton", empty);
    connect(screen, &QPushButton::clicked, this,
            [this] { m_context.editor().setCapturePresentation(EditorState::CapturePresentation::screen); });
    // Kept so that rebuild() can enable or disable both as canRecord() says; the import and folder
    // buttons are left alone.
    m_recordButtons = {camera, screen};
    record->addStretch(1);
    record->addWidget(camera);
    record->addWidget(screen);
    record->addStretch(1);
    column->addLayout(record);
    column->addStretch(1);
    return empty;
}

QWidget* MediaBrowserPanel::makeFooter()
{
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("mediaFooter"));
    QPalette colours = footer->palette();
    colours.setColor(QPalette::Window, Palette::panelHeader());
    footer->setPalette(colours);
    footer->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(int(Spacing::medium), int(Spacing::small), int(Spacing::medium), int(Spacing::small));
    m_footerText = plainLabel(QString(), Typography::label(), Palette::textTertiary(), footer);
    m_footerText->setObjectName(QStringLiteral("mediaFooterText"));
    row->addWidget(m_footerText);
    row->addStretch(1);
    // The symbol and its text share one widget so that rebuild() can hide or show them with one
    // call.
    m_missing = new QWidget(footer);
    auto* missingRow = new QHBoxLayout(m_missing);
    missingRow->setContentsMargins(0, 0, 0, 0);
    missingRow->setSpacing(int(Spacing::tight));
    auto* warning =
        new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), QMTheme::Metrics::Symbol::medium, m_missing);
    warning->setColor(Palette::warning());
    missingRow->addWidget(warning);
    m_missingText = plainLabel(QString(), Typography::label(), Palette::warning(), m_missing);
    m_missingText->setObjectName(QStringLiteral("mediaMissingText"));
    missingRow->addWidget(m_missingText);
    row->addWidget(m_missing);
    return footer;
}

void MediaBrowserPanel::showAddMenu()
{
    // Finds the button by the object name given in the constructor; changing one name without the
    // other would open the menu at the mouse pointer instead of under the button.
    const QWidget* button = findChild<QWidget*>(QStringLiteral("mediaAddButton"));
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    m_addMenu->popup(at);
}

void MediaBrowserPanel::updateDropLook()
{
    QPalette colours = m_content->palette();
    colours.setColor(QPalette::Window,
                     m_state->isTargetedForDrop() ? Palette::accentMuted() : Palette::panelBackground());
    m_content->setPalette(colours);
}

// ---- What the panel shows. ----

void MediaBrowserPanel::rebuild()
{
    ++m_rebuildCount;
    // This rebuild does the work a waiting playhead rebuild would do, so the wait is dropped; the
    // next tick starts a full interval again.
    m_tickRebuild.stop();
    const QMProject& project = m_context.document().project();
    const QString& search = m_state->searchText();
    // One question to the disk per asset and rebuild, shared by the rows and the footer.
    const QSet<QUuid> missing = MediaBrowserContents::missingAssetIDs(project);

    switch (MediaBrowserContents::mainArea(project, search)) {
    case MediaBrowserContents::MainArea::emptyLibrary:
        m_main->setCurrentWidget(m_emptyState);
        break;
    case MediaBrowserContents::MainArea::emptySearch:
        m_emptySearch->setText(MediaBrowserContents::emptySearchText(search));
        m_main->setCurrentWidget(m_emptySearch);
        break;
    case MediaBrowserContents::MainArea::list:
        m_main->setCurrentWidget(m_list);
        break;
    }
    // The model gets its entries even while another page shows, so the list is current when it
    // comes back.
    m_list->listModel().setEntries(
        MediaBrowserContents::entries(project, *m_state, m_context.editor().selection().selectedAssetIDs(), missing));
    for (QWidget* button : m_recordButtons)
        button->setEnabled(m_context.services().canRecord());

    m_footerText->setText(MediaBrowserContents::footerText(project));
    m_missing->setVisible(!missing.isEmpty());
    m_missingText->setText(MediaBrowserContents::missingText(missing.size()));
}

void MediaBrowserPanel::onPlayheadTick()
{
    // Ticks during the wait are passed over and do not restart it. Ticks at 0, 16 and 33 ms lead
    // to one rebuild at about 1000 ms; restarting each time would put it off for as long as the
    // ticks kept coming.
    if (!m_tickRebuild.isActive())
        m_tickRebuild.start();
}

// ---- Commands. ----

void MediaBrowserPanel::presentImportPanel()
{
    const QList<QUrl> files = m_context.services().chooseMediaFiles(tr("Import Media"));
    if (files.isEmpty())
        return;
    // The folder selected once the chooser has closed.
    importFiles(files, m_state->selectedFolderID());
}

void MediaBrowserPanel::createFolder()
{
    const QUuid folder = m_context.document().createMediaFolder(std::nullopt, std::nullopt, m_context.undoManager());
    // The new id is not yet open or selected, so both calls change the state and each brings on a
    // rebuild; from here on imports land in the new folder.
    m_state->expand(folder);
    m_state->setSelectedFolderID(folder);
    m_context.editor().showStatus(tr("Created folder."));
}

void MediaBrowserPanel::importFiles(const QList<QUrl>& urls, const std::optional<QUuid>& folder)
{
    // The continuation captures the context and a guarded state pointer but not the panel, so
    // closing the panel does not lose the import. `folder` is captured by value and stays the one
    // asked for even if the selection changes during the wait.
    WorkspaceContext* context = &m_context;
    QPointer<MediaBrowserState> state = m_state;
    // Continued on the GUI thread while the window's context lives.
    playback_detail::whenFinished(context, MediaImportService().importAssets(urls),
                                  [context, state, folder](const MediaImportResults& results) {
                                      finishImport(*context, state, folder, results);
                                  });
}

void MediaBrowserPanel::addToTimeline(const MediaAsset& asset)
{
    const QMTime playhead = m_context.playback().currentTime();
    const std::optional<QUuid> layer = m_context.document().addLayer(
        asset, playhead, QMTime::zero, std::nullopt, std::nullopt, std::nullopt, m_context.undoManager());
    // Without an id there is no layer to select: the selection stays as it was and no status is
    // shown.
    if (!layer)
        return;
    m_context.editor().selection().selectLayer(*layer, false);
    m_context.editor().showStatus(tr("Added %1 to the timeline.").arg(asset.name));
}

void MediaBrowserPanel::relink(const MediaAsset& asset)
{
    const std::optional<QUrl> file = m_context.services().chooseMediaFile(tr("Relink %1").arg(asset.name));
    if (!file)
        return;
    // Just the id of `asset` is used here, so it does not matter if its other fields have since
    // changed in the document.
    m_context.document().relinkAsset(asset.id, *file, m_context.undoManager());
    m_context.editor().showStatus(tr("Relinked media."));
}

// ---- The rows' callbacks. ----

MediaFolderRow::Callbacks MediaBrowserPanel::folderCallbacks(const MediaBrowserEntry& entry)
{
    // `entry` is borrowed from the caller and rebuild() replaces the model's entries, so the
    // callbacks keep their own id and name. The guarded pointer turns null with the panel, and
    // each callback then does nothing.
    const QUuid id = entry.folder.id;
    const QString name = entry.folder.name;
    QPointer<MediaBrowserPanel> self = this;
    MediaFolderRow::Callbacks callbacks;
    callbacks.onToggle = [self, id] {
        if (self)
            self->m_state->toggleExpanded(id);
    };
    callbacks.onSelect = [self, id] {
        if (self)
            self->m_state->setSelectedFolderID(id);
    };
    callbacks.onRename = [self, id](const QString& text) {
        if (self)
            self->m_context.document().renameMediaFolder(id, text, self->m_context.undoManager());
    };
    callbacks.onDelete = [self, id] {
        if (!self)
            return;
        // The folder leaves the document first, then the state forgets it. Otherwise the open set
        // and the selection would keep a dead id, which finishImport() would have to turn into the
        // root at the next import.
        self->m_context.document().deleteMediaFolder(id, self->m_context.undoManager());
        self->m_state->collapse(id);
        if (self->m_state->selectedFolderID() == id)
            self->m_state->setSelectedFolderID(std::nullopt);
        self->m_context.editor().showStatus(tr("Deleted folder — media moved to the library root."));
    };
    callbacks.onDropAssets = [self, id, name](const std::vector<QUuid>& assets) {
        if (!self)
            return;
        self->m_context.document().moveAssets(assets, id, self->m_context.undoManager());
        self->m_state->expand(id);
        self->m_context.editor().showStatus(tr("Moved to %1.").arg(name));
    };
    callbacks.startRenaming = [self, id, name] {
        if (self)
            self->m_state->startRenaming(id, name);
    };
    return callbacks;
}

MediaRow::Callbacks MediaBrowserPanel::rowCallbacks(const MediaBrowserEntry& entry)
{
    // A full copy, as rebuilds replace the entry. onSelect shows the need: selectAsset() may
    // change the selection, which rebuilds the rows before asset.folderID is read.
    const MediaAsset asset = entry.asset;
    QPointer<MediaBrowserPanel> self = this;
    MediaRow::Callbacks callbacks;
    // An asset at the library root has no folderID, so a click on it clears the folder selection.
    callbacks.onSelect = [self, asset] {
        if (!self)
            return;
        self->m_context.editor().selectAsset(asset.id);
        // The next import or drop lands where the clicked asset lives.
        self->m_state->setSelectedFolderID(asset.folderID);
    };
    callbacks.onAdd = [self, asset] {
        if (self)
            self->addToTimeline(asset);
    };
    callbacks.onPreview = [self, asset] {
        if (self)
            self->m_context.services().showMediaPreview(asset);
    };
    callbacks.onRelink = [self, asset] {
        if (self)
            self->relink(asset);
    };
    callbacks.onRemove = [self, asset] {
        if (self)
            self->m_context.document().removeAssets({asset.id}, self->m_context.undoManager());
    };
    callbacks.onMoveToFolder = [self, asset](const std::optional<QUuid>& target) {
        if (!self)
            return;
        ProjectDocument& document = self->m_context.document();
        document.moveAssets({asset.id}, target, self->m_context.undoManager());
        // No target is the library root, which has no row to open and no name to look up, so this
        // path ends here.
        if (!target) {
            self->m_context.editor().showStatus(tr("Moved to library root."));
            return;
        }
        self->m_state->expand(*target);
        // Looked up after the move, so the name is current; the lookup can fail, and then the word
        // "folder" takes the name's place.
        const MediaFolder* folder = document.project().mediaFolder(*target);
        self->m_context.editor().showStatus(tr("Moved to %1.").arg(folder ? folder->name : tr("folder")));
    };
    return callbacks;
}

// ---- Dropped files. ----

bool MediaBrowserPanel::acceptsFiles(const QMimeData& data) const
{
    return !FileURLDrop::localFileURLs(data).isEmpty();
}

void MediaBrowserPanel::dropFiles(const QMimeData& data)
{
    // The folder selected when the files arrive, not when they were dropped.
    FileURLDrop::loadURLs(data, this,
                          [this](const QList<QUrl>& urls) { importFiles(urls, m_state->selectedFolderID()); });
}

bool MediaBrowserPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_content)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData() && acceptsFiles(*drag->mimeData())) {
            m_state->setTargetedForDrop(true);
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        // Returning true keeps the event from the content widget's own handler, also when the drag
        // was refused.
        return true;
    }
    case QEvent::DragLeave:
        m_state->setTargetedForDrop(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Qt sends no DragLeave after a drop, so the highlight would stay on if it were not
        // cleared here, whether or not the files are taken.
        m_state->setTargetedForDrop(false);
        if (drop->mimeData() && acceptsFiles(*drop->mimeData())) {
            dropFiles(*drop->mimeData());
            drop->acceptProposedAction();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
