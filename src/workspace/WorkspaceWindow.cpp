#include "workspace/WorkspaceWindow.h"

#include "workspace/FileRevealer.h"

#include "assistant/chat/AIChatPresenter.h"
#include "capture/ScreenSnapshotAction.h"
#include "capture/sheets/CameraRecordSheet.h"
#include "capture/sheets/ScreenRecordSheet.h"
#include "document/AutosaveService.h"
#include "document/ProjectDocument.h"
#include "library/MediaPicker.h"
#include "media/ClipFrameService.h"
#include "media/ThumbnailService.h"
#include "media/WaveformService.h"
#include "library/preview/MediaPreviewPresenter.h"
#include "model/project/MediaAssetAccess.h"
#include "playback/PlaybackController.h"
#include "ui/controls/ChooserFolders.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/StatusTip.h"
#include "workspace/commands/WindowCommands.h"
#include "workspace/EditingLayout.h"
#include "workspace/InteractionWatchdog.h"
#include "workspace/PresentationPresenter.h"
#include "workspace/sheets/ExportQueueAdapter.h"
#include "workspace/sheets/ExportSheet.h"
#include "workspace/sheets/NewCompositionSheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QList<QPointer<WorkspaceWindow>>& workspaceWindowList()
{
    static QList<QPointer<WorkspaceWindow>> windows;
    windows.removeIf([](const QPointer<WorkspaceWindow>& window) { return window.isNull(); });
    return windows;
}

QPointer<WorkspaceWindow>& lastActiveWorkspaceWindow()
{
    static QPointer<WorkspaceWindow> window;
    return window;
}

std::optional<QString> chooseFolderWithDialog(QWidget* parent, const QString& message, const QString& prompt,
                                              const QString& startingFolder = {})
{
    using ChooserFolders::Purpose;
    QFileDialog dialog(parent, message,
                       startingFolder.isEmpty() ? ChooserFolders::startFolder(Purpose::chooseFolder) : startingFolder);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    ChooserFolders::remember(Purpose::chooseFolder, dialog.directory().absolutePath());
    return dialog.selectedFiles().front();
}

// What the window falls back to when neither the caller nor the
// application provides an entry.
WorkspaceWindowHooks withBuiltInHooks(WorkspaceWindowHooks hooks)
{
    if (!hooks.restoreMediaAccess) {
        hooks.restoreMediaAccess = [](const QMProject& project) {
            return restoreAccess(MediaAccessManager::shared(), project);
        };
    }
    if (!hooks.autosave)
        hooks.autosave = &AutosaveService::shared();
    if (!hooks.scheduleAutosave) {
        hooks.scheduleAutosave = [autosave = hooks.autosave](const QMProject& project) {
            autosave->scheduleSnapshot(project, std::nullopt);
        };
    }
    if (!hooks.chooseFolder) {
        hooks.chooseFolder = [](QWidget* parent, const QString& message) {
            return chooseFolderWithDialog(parent, message, QCoreApplication::translate("WorkspaceWindow", "Choose"));
        };
    }
    if (!hooks.choosePackagedMediaFolder) {
        hooks.choosePackagedMediaFolder = [](QWidget* parent, const ProjectDocument::FolderRequest& request) {
            return chooseFolderWithDialog(parent, request.message, request.prompt, request.startingFolder);
        };
    }
    if (!hooks.reveal)
        hooks.reveal = FileRevealer::reveal;
    if (!hooks.present)
        hooks.present = [](PlaybackController& playback) { PresentationPresenter::present(&playback); };
    if (!hooks.chooseMediaFiles) {
        hooks.chooseMediaFiles = [](QWidget* parent, const QString& title) {
            return MediaPicker::chooseFiles(title, true, parent);
        };
    }
    if (!hooks.chooseMediaFile) {
        hooks.chooseMediaFile = [](QWidget* parent, const QString& title) {
            return MediaPicker::chooseFile(title, parent);
        };
    }
    return hooks;
}

} // namespace

static_assert(EditingLayout::libraryMinimumWidth + EditingLayout::centreMinimumWidth
                      + EditingLayout::inspectorMinimumWidth + 2 * EditingLayout::columnHandleWidth
                  == WorkspaceWindow::minimumWidth,
              "the columns' least widths fill the window's least width");

WorkspaceWindow::WorkspaceWindow(ProjectDocument& documentRef, UndoManager& undoManager, Options options,
                                 QWidget* parent)
    : QMainWindow(parent), m_hooks(withBuiltInHooks(std::move(options.hooks))), m_assistant(options.assistant),
      m_makeRecordSheet(std::move(options.makeRecordSheet)),
      m_context(new WorkspaceContext(documentRef, undoManager, *this, std::move(options.player), this)),
      m_exportQueue(new ExportQueueAdapter(m_context)), m_commands(new WindowCommands(this))
{
    ProjectDocument* document = &documentRef;
    m_context->setFilePath(std::move(options.filePath));
    setObjectName(QStringLiteral("workspaceWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(defaultWidth, defaultHeight);
    setMinimumSize(minimumWidth, minimumHeight);
    // The window's own status-tip controller, active while the window is key.
    StatusTipController::install(this, &m_context->statusTips());
    auto* layout = new EditingLayout(*m_context, this);
    connect(layout, &EditingLayout::newCompositionRequested, this, &WorkspaceWindow::showNewComposition);
    setCentralWidget(layout);

    // No export of this window replaces the project's own file.
    m_exportQueue->queue().setProjectFileSource(
        [context = QPointer<WorkspaceContext>(m_context)]() -> std::optional<QString> {
            return context ? context->filePath() : std::nullopt;
        });
    // Finished exports ask for the window's attention.
    m_exportQueue->queue().completionNotifier().setAttentionRequest(
        [window = QPointer<QWidget>(this)](ExportCompletionNotifier::Attention attention) {
            if (window)
                QApplication::alert(window, attention == ExportCompletionNotifier::Attention::critical ? 0 : 3000);
        });

    // A relinked or replaced file gets new previews, and the clip bars new
    // frames; a file moved to the Trash leaves its frames to age out.
    document->setMediaPreviewServices(
        {{[](const QUuid& id) { ThumbnailService::shared().remove(id); },
          [](const MediaAsset& asset) { ThumbnailService::shared().requestThumbnail(asset); }},
         {[](const QUuid& id) { WaveformService::shared().remove(id); },
          [](const MediaAsset& asset) { WaveformService::shared().requestWaveform(asset); }},
         {{}, [](const MediaAsset& asset) { ClipFrameService::shared().renew(asset); }}});

    // The open panel for a packaged project's media folder is this window's.
    document->setFolderPrompt([this, choose = m_hooks.choosePackagedMediaFolder](
                                  const ProjectDocument::FolderRequest& request) { return choose(this, request); });

    connect(document, &ProjectDocument::revisionChanged, this, [this] { syncPlayback(); });
    // Queued: the document finishes closing the interaction (its stamp)
    // before the window hands the state on.
    connect(
        document, &ProjectDocument::isInteractingChanged, this,
        [this](bool interacting) {
            if (!interacting)
                syncPlayback();
        },
        Qt::QueuedConnection);
    connect(m_hooks.autosave, &AutosaveService::snapshotFailed, this, &WorkspaceWindow::onSnapshotFailed);
    connect(&editor(), &EditorState::errorMessageChanged, this, &WorkspaceWindow::onErrorMessageChanged);
    connect(&editor(), &EditorState::capturePresentationChanged, this, &WorkspaceWindow::onCapturePresentationChanged);
    connect(m_context, &WorkspaceContext::exportQueueChanged, this, &WorkspaceWindow::observeExportQueue);
    m_context->setExportQueue(m_exportQueue);

    workspaceWindowList().append(this);
    // One observer of the key window serves every workspace window.
    static const QMetaObject::Connection focusObserver =
        connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] { WorkspaceWindow::onFocusWindowChanged(); });
    (void)focusObserver;
}

WorkspaceWindow::~WorkspaceWindow()
{
    m_closed = true;
    handOverLastActive();
    if (ProjectDocument* document = m_context->documentPointer()) {
        // Typing still open on the stage becomes its step while every panel
        // that follows the document is still here.
        document->endSession();
        document->setFolderPrompt(nullptr);
    }
}

QList<WorkspaceWindow*> WorkspaceWindow::openWindows()
{
    QList<WorkspaceWindow*> open;
    for (const QPointer<WorkspaceWindow>& window : workspaceWindowList()) {
        if (!window->m_closed)
            open.append(window.data());
    }
    return open;
}

WorkspaceWindow* WorkspaceWindow::lastActiveWindow()
{
    return lastActiveWorkspaceWindow().data();
}

// ---- Start step and synchronisation. ----

void WorkspaceWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window restored from the task bar was on screen before.
    if (event->spontaneous())
        return;
    m_closed = false;
    becomeLastActive();
    start();
}

void WorkspaceWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    m_closed = true;
    handOverLastActive();
    // The preview window edits the document of the window it was last
    // shown for; it goes with that window.
    MediaPreviewPresenter::closeIfBoundTo(*m_context);
}

void WorkspaceWindow::start()
{
    ProjectDocument& document = this->document();
    reportMissingMedia();

    // Every time the paused player reports becomes the stored playhead.
    playback().setOnTimeChange([document = QPointer<ProjectDocument>(&document),
                                playback = QPointer<PlaybackController>(&playback())](const QMTime& time) {
        if (!document || !playback || playback->isPlaying())
            return;
        document->setPlayhead(time);
    });

    if (m_context->filePath() && document.hasPackagedMedia())
        document.resolvePackagedMedia(*m_context->filePath());

    syncPlayback();

    if (const Composition* composition = m_context->composition())
        m_context->seekToTime(composition->playheadTime);

    if (m_hooks.installDiagnosticsEventMonitor)
        m_hooks.installDiagnosticsEventMonitor();
    InteractionWatchdog::install(&document, m_context->undoManager());
    if (m_hooks.runSelfTestIfRequested)
        m_hooks.runSelfTestIfRequested(*m_context);
    Q_EMIT started();
}

void WorkspaceWindow::reportMissingMedia()
{
    const std::vector<MediaAsset> missing = m_hooks.restoreMediaAccess(document().project());
    if (missing.empty())
        return;
    const qsizetype count = qsizetype(missing.size());
    editor().showStatus(count == 1 ? tr("%1 media file is missing. Relink from the project panel.").arg(count)
                                   : tr("%1 media files are missing. Relink from the project panel.").arg(count));
}

void WorkspaceWindow::syncPlayback()
{
    const Composition* active = m_context->composition();
    if (!active)
        return;
    // Copies: handing the state over may move the playhead, which edits the
    // project and would leave references into it dangling.
    const Composition composition = *active;
    const QMProject project = document().project();
    editor().pruneSelection(&composition);
    playback().update(project, composition, document().isInteracting());
    // A gesture is snapshotted once it ends. An assistant turn may go on for
    // minutes, and each of its steps is a whole edit: kept as it comes.
    if (!document().isInteracting() || (document().isProgrammaticInteraction() && document().hasUncommittedChanges()))
        m_hooks.scheduleAutosave(document().project());
}

void WorkspaceWindow::onSnapshotFailed(const QUuid& projectID, const QString& reason)
{
    // The service tells a failure once, however often the writes after it
    // fail, until a snapshot is written again.
    const ProjectDocument* document = m_context->documentPointer();
    if (!document || document->project().id != projectID)
        return;
    editor().showStatus(tr("Autosave failed: %1").arg(reason), autosaveFailureSeconds);
}

// ---- Export completion. ----

void WorkspaceWindow::observeExportQueue()
{
    disconnect(m_exportQueueConnection);
    m_reportedJobID.reset();
    WorkspaceExportQueue* queue = m_context->exportQueue();
    if (!queue)
        return;
    // A job that finished before the queue was handed in is not reported.
    if (const auto job = queue->latestFinishedJob())
        m_reportedJobID = job->id;
    m_exportQueueConnection = connect(queue, &WorkspaceExportQueue::latestFinishedJobChanged, this,
                                      &WorkspaceWindow::onLatestFinishedJobChanged);
}

void WorkspaceWindow::onLatestFinishedJobChanged()
{
    WorkspaceExportQueue* queue = m_context->exportQueue();
    const std::optional<WorkspaceExportQueue::FinishedJob> job = queue ? queue->latestFinishedJob() : std::nullopt;
    const std::optional<QUuid> id = job ? std::optional<QUuid>(job->id) : std::nullopt;
    if (id == m_reportedJobID)
        return;
    m_reportedJobID = id;
    if (!job)
        return;
    using State = WorkspaceExportQueue::FinishedJob::State;
    switch (job->state) {
    case State::failed:
        // The job's "queued" line no longer holds once the alert says it failed.
        if (editor().statusMessage() == ExportSheet::queuedMessage(QFileInfo(job->outputPath).fileName()))
            editor().setStatusMessage(std::nullopt);
        editor().showError(tr("Export failed: %1").arg(job->failureMessage));
        break;
    case State::completed:
        editor().showStatus(tr("Export complete — %1").arg(QFileInfo(job->outputPath).fileName()), 8);
        break;
    case State::waiting:
    case State::rendering:
    case State::cancelled:
        break;
    }
}

// ---- The error alert. ----

void WorkspaceWindow::onErrorMessageChanged()
{
    const std::optional<QString>& message = editor().errorMessage();
    if (!message) {
        // Cleared elsewhere: the alert goes with it.
        if (m_alertBox)
            m_alertBox->close();
        return;
    }
    if (m_alertShowing) {
        if (m_alertBox)
            m_alertBox->setInformativeText(*message);
        return;
    }
    m_alertShowing = true;
    const auto dismissed = [window = QPointer<WorkspaceWindow>(this)] {
        if (!window || !window->m_alertShowing)
            return;
        window->m_alertShowing = false;
        window->editor().setErrorMessage(std::nullopt);
    };
    const QString title = tr("Something went wrong");
    if (m_hooks.presentAlert) {
        m_hooks.presentAlert(this, title, *message, dismissed);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, this);
    box->setInformativeText(*message);
    showAsPlainText(*box);
    sizeAlertToText(*box);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    connect(box, &QDialog::finished, this, dismissed);
    m_alertBox = box;
    box->open();
    box->button(QMessageBox::Ok)->setFocus(Qt::OtherFocusReason);
    // The keys go to the alert (Return and Escape close it), even when a
    // sheet of this window kept them as the alert appeared, as the export
    // sheet does when an export fails and a window manager will not hand
    // them to a new window. Asked once the alert is on screen, of its own
    // window: while the parent holds a sheet with the keys the alert counts
    // as active already, and activateWindow() would do nothing.
    QTimer::singleShot(0, box, [box] {
        box->raise();
        if (QWindow* shown = box->windowHandle())
            shown->requestActivate();
    });
}

// ---- Sheets. ----

void WorkspaceWindow::presentSheet(QDialog* sheet, bool* showing)
{
    if (showing) {
        *showing = true;
        connect(sheet, &QDialog::finished, this, [showing] { *showing = false; });
    }
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void WorkspaceWindow::showNewComposition()
{
    if (m_isShowingNewComposition)
        return;
    presentSheet(new NewCompositionSheet(*m_context, this), &m_isShowingNewComposition);
}

bool WorkspaceWindow::canShowExport() const
{
    return m_context->exportQueue() == m_exportQueue;
}

void WorkspaceWindow::showExport()
{
    if (m_isShowingExport || !canShowExport())
        return;
    QDialog* sheet = nullptr;
    if (const Composition* composition = m_context->composition()) {
        auto* exportSheet = new ExportSheet(document(), editor(), m_exportQueue->queue(), *composition, this);
        if (m_hooks.chooseExportDestination)
            exportSheet->setDestinationChooser(m_hooks.chooseExportDestination);
        sheet = exportSheet;
    } else {
        // Nothing to export: an empty sheet the user can close.
        sheet = new QDialog(this);
        auto* layout = new QVBoxLayout(sheet);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, sheet);
        connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
        layout->addWidget(buttons);
    }
    if (sheet)
        presentSheet(sheet, &m_isShowingExport);
}

void WorkspaceWindow::onCapturePresentationChanged()
{
    const std::optional<EditorState::CapturePresentation> wanted = editor().capturePresentation();
    if (m_recordSheet && m_recordSheetCase == wanted)
        return;
    if (QDialog* shown = m_recordSheet.data()) {
        // Replaced or withdrawn: closing it must not clear the new request.
        disconnect(shown, &QDialog::finished, this, nullptr);
        shown->close();
        m_recordSheet.clear();
        m_recordSheetCase.reset();
    }
    if (!wanted)
        return;
    QDialog* sheet = nullptr;
    if (m_makeRecordSheet)
        sheet = m_makeRecordSheet(*m_context, *wanted, this);
    else if (*wanted == EditorState::CapturePresentation::camera)
        sheet = new CameraRecordSheet(*m_context, this);
    else
        sheet = new ScreenRecordSheet(*m_context, this);
    if (!sheet)
        return;
    m_recordSheet = sheet;
    m_recordSheetCase = wanted;
    connect(sheet, &QDialog::finished, this, [this, shownCase = *wanted] {
        m_recordSheet.clear();
        m_recordSheetCase.reset();
        if (editor().capturePresentation() == shownCase)
            editor().setCapturePresentation(std::nullopt);
    });
    presentSheet(sheet, nullptr);
}

// ---- What the panels ask of the window. ----

void WorkspaceWindow::present()
{
    if (m_hooks.present)
        m_hooks.present(playback());
}

void WorkspaceWindow::showAssistant()
{
    if (m_assistant)
        m_assistant->show(*m_context);
}

void WorkspaceWindow::captureScreenSnapshot()
{
    QTimer::singleShot(0, this, [this] { ScreenSnapshotAction::capture(*m_context); });
}

QList<QUrl> WorkspaceWindow::chooseMediaFiles(const QString& title)
{
    return m_hooks.chooseMediaFiles(this, title);
}

std::optional<QUrl> WorkspaceWindow::chooseMediaFile(const QString& title)
{
    return m_hooks.chooseMediaFile(this, title);
}

void WorkspaceWindow::showMediaPreview(const MediaAsset& asset)
{
    MediaPreviewPresenter::show(asset, *m_context);
}

std::optional<QUrl> WorkspaceWindow::chooseFolder(const QString& title)
{
    const std::optional<QString> folder = m_hooks.chooseFolder(this, title);
    if (!folder)
        return std::nullopt;
    return QUrl::fromLocalFile(*folder);
}

void WorkspaceWindow::revealFile(const QString& path)
{
    QPointer<WorkspaceWindow> window(this);
    FileRevealer::reveal(path, [window](const QString& message) {
        if (window)
            window->m_context->editor().showStatus(message);
    });
}

// ---- Which window the menus act on. ----

void WorkspaceWindow::becomeLastActive()
{
    StatusTipController::setActive(&m_context->statusTips());
    lastActiveWorkspaceWindow() = this;
}

void WorkspaceWindow::handOverLastActive()
{
    if (lastActiveWorkspaceWindow() != this)
        return;
    lastActiveWorkspaceWindow() = nullptr;
    for (WorkspaceWindow* other : openWindows()) {
        if (other != this) {
            other->becomeLastActive();
            return;
        }
    }
}

void WorkspaceWindow::onFocusWindowChanged()
{
    // The key window, or the window whose sheet is key, when it is a
    // workspace window; otherwise the last active one stays while it is open.
    for (QWidget* widget = QApplication::activeWindow(); widget; widget = widget->parentWidget()) {
        if (auto* window = qobject_cast<WorkspaceWindow*>(widget); window && !window->m_closed) {
            window->becomeLastActive();
            return;
        }
    }
    const WorkspaceWindow* last = lastActiveWindow();
    if (last && !last->m_closed)
        return;
    const QList<WorkspaceWindow*> open = openWindows();
    if (!open.isEmpty())
        open.front()->becomeLastActive();
}
