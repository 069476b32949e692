/*
 * Wires the documents, the menus, the welcome window and the application delegate together, and
 * forwards menu items to them. Files named at launch, sent by another instance or picked from the
 * recent list go through openFiles(), which reports failures and then schedules the welcome check.
 * Two roads lead out: requestQuit(), which a refused close stops, and a termination signal, which
 * passes from the handler through a socket pair and a notifier to quitKeepingUnsavedWork(). Both
 * set m_quitting, which keeps the second road from running its work again.
 */
#include "app/QuillmoorApp.h"

#include "app/DialogPrompter.h"
#include "app/PendingNewProject.h"
#include "app/RecoveryStore.h"
#include "app/SingleInstance.h"
#include "capture/ScreenRecordingController.h"
#include "document/AutosaveService.h"
#include "ui/import/CaptureImport.h"
#include "workspace/commands/MenuBar.h"
#include "workspace/help/HelpPresenter.h"
#include "workspace/SoftwareUpdateHook.h"
#include "workspace/WorkspaceWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes to the first end and the notifier watches the second. They are globals
// because a signal handler is a plain function with no object to reach them through.
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[0], &byte, 1);
}

} // namespace

QuillmoorApp::QuillmoorApp(SingleInstance* instance, QObject* parent)
    : QObject(parent), m_documents(), m_menus(*this), m_welcome(welcomeActions(), m_menus),
      m_delegate(m_documents, m_welcome), m_instance(instance)
{
    // Closing the last window must not end the program, since the welcome window can come back
    // after it.
    QApplication::setQuitOnLastWindowClosed(false);
    m_documents.setPrompter(DialogPrompter::documentPrompter());
    m_documents.setWindowFactory(workspaceWindowFactory());
    // The document items follow the open documents and their files.
    connect(&m_documents, &DocumentController::documentsChanged, &m_menus, &MenuCommands::refresh);
    connect(&m_documents, &DocumentController::filePathChanged, &m_menus, &MenuCommands::refresh);

    // The menus' stop item follows the program's one screen recorder.
    connect(&ScreenRecordingController::shared(), &ScreenRecordingController::isRecordingChanged, &m_menus,
            &MenuCommands::refresh);

    RecoveryPresenter::Hooks recovery = DialogPrompter::recoveryHooks();
    recovery.open = [this](const QString& path) { return m_documents.openFile(path); };
    m_delegate.setRecoveryHooks(std::move(recovery));

    KeptRecordingsPresenter::Hooks kept = DialogPrompter::keptRecordingHooks();
    // Both hooks look the window up afresh by the project's identifier instead of holding a
    // pointer, so a window closed in the meantime is simply not found and nothing is added.
    kept.isOpen = [this](const QUuid& projectID) { return windowOfProject(projectID) != nullptr; };
    kept.add = [this](const QUuid& projectID, const QString& moviePath, const QString& label) {
        if (WorkspaceWindow* window = windowOfProject(projectID))
            CaptureImport::importCapture(QUrl::fromLocalFile(moviePath), window->context(), label);
    };
    m_delegate.setKeptRecordingHooks(std::move(kept));

    if (m_instance) {
        // An empty list carries no file to open and is treated as a request to bring the running
        // program up again.
        connect(m_instance, &SingleInstance::filesReceived, this, [this](const QStringList& files) {
            if (files.isEmpty())
                m_delegate.applicationShouldHandleReopen();
            else
                openFiles(files);
        });
    }
}

QuillmoorApp::~QuillmoorApp() = default;

WelcomePresenter::Actions QuillmoorApp::welcomeActions()
{
    WelcomePresenter::Actions actions;
    actions.createNewProject = [this](const CompositionPreset& preset, EditingMode mode) {
        // The choice has to be in the slot before newDocument() runs, as it is meant for the next
        // new document.
        PendingNewProject::setChoice({preset, mode});
        m_documents.newDocument();
    };
    actions.openExisting = [this] {
        m_documents.openDocumentsFromPanel();
        // A cancelled panel leaves no window open: the welcome window returns.
        m_delegate.scheduleWelcomeCheck();
    };
    actions.openFile = [this](const QString& path) { return m_documents.openFile(path); };
    actions.recentDocuments = [this] { return m_documents.recentDocuments().paths(); };
    actions.showError = &DialogPrompter::showError;
    return actions;
}

// A document whose window is missing or is no WorkspaceWindow is passed over and the search goes
// on; null when no open document has the identifier.
WorkspaceWindow* QuillmoorApp::windowOfProject(const QUuid& projectID) const
{
    for (ProjectDocument* document : m_documents.documents()) {
        if (document->project().id == projectID) {
            if (auto* window = qobject_cast<WorkspaceWindow*>(m_documents.window(document)))
                return window;
        }
    }
    return nullptr;
}

DocumentController::WindowFactory QuillmoorApp::workspaceWindowFactory()
{
    return [this](const DocumentController::WindowContext& context) -> QWidget* {
        // The lambdas below outlive this call and its `context`, so they capture the document's
        // address instead.
        ProjectDocument* document = &context.document;
        WorkspaceWindow::Options options;
        options.filePath = context.filePath;
        options.assistant = &m_assistant;
        // The shared hooks are copied first and scheduleAutosave is set after, so this window's
        // own autosave replaces one found in the copy.
        options.hooks = m_windowHooks;
        // Snapshots name the document's file as it is when each is taken.
        options.hooks.scheduleAutosave = [this, document](const QMProject& project) {
            AutosaveService::shared().scheduleSnapshot(project, m_documents.filePath(document));
        };
        auto* window = new WorkspaceWindow(context.document, context.undoManager, std::move(options));
        // Closing only hides the window; it does not delete the object.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        MenuBar::install(window, m_menus);
        // The signal is sent for whichever document changed its file, hence the comparison. With
        // `window` as the receiver, the connection ends when the window is destroyed.
        connect(&m_documents, &DocumentController::filePathChanged, window,
                [window, document](ProjectDocument* saved, const QString& path) {
                    if (saved == document)
                        window->context().setFilePath(path);
                });
        return window;
    };
}

// ---- The menus' application items. ----

bool QuillmoorApp::isRecording() const
{
    return ScreenRecordingController::shared().isRecording();
}

void QuillmoorApp::stopScreenRecording()
{
    ScreenRecordingController::shared().stop();
}

void QuillmoorApp::newProject()
{
    m_documents.newDocument();
}

void QuillmoorApp::openProject()
{
    m_documents.openDocumentsFromPanel();
}

QStringList QuillmoorApp::recentProjects()
{
    return m_documents.recentDocuments().paths();
}

void QuillmoorApp::openRecentProject(const QString& path)
{
    openFiles({path});
}

void QuillmoorApp::clearRecentProjects()
{
    m_documents.recentDocuments().clear();
    // Refreshed here so that the menu does not go on listing the cleared paths.
    m_menus.refresh();
}

void QuillmoorApp::save(WorkspaceWindow& window)
{
    m_documents.save(&window.document());
}

void QuillmoorApp::saveAs(WorkspaceWindow& window)
{
    m_documents.saveAs(&window.document());
}

bool QuillmoorApp::canRevert(WorkspaceWindow& window) const
{
    return m_documents.filePath(&window.document()).has_value();
}

void QuillmoorApp::revert(WorkspaceWindow& window)
{
    m_documents.revert(&window.document());
}

void QuillmoorApp::closeDocument(WorkspaceWindow& window)
{
    // Goes through the window's close event, which can still refuse.
    window.close();
}

void QuillmoorApp::quit()
{
    requestQuit();
}

void QuillmoorApp::showWelcome()
{
    m_welcome.show();
}

void QuillmoorApp::showHelp()
{
    HelpPresenter::show();
}

bool QuillmoorApp::canCheckForUpdates() const
{
    return UpdaterController::shared().canCheckForUpdates();
}

void QuillmoorApp::checkForUpdates()
{
    UpdaterController::shared().checkForUpdates();
}

void QuillmoorApp::launch(const QStringList& files)
{
    m_delegate.applicationDidFinishLaunching();
    openFiles(files);
}

void QuillmoorApp::openFiles(const QStringList& files)
{
    for (const QString& file : files) {
        // openFile() returns a reason on failure and nothing on success. A failure does not end
        // the loop: of three files with a bad second one, the first and third are still opened and
        // one alert is queued.
        if (const std::optional<QString> failure = m_documents.openFile(file)) {
            // Shown from the event loop: at launch the loop is not running yet.
            QTimer::singleShot(0, this, [file, reason = *failure] {
                DialogPrompter::showError(tr("The document “%1” could not be opened.").arg(QFileInfo(file).fileName()),
                                          reason);
            });
        }
    }
    if (!files.isEmpty())
        m_delegate.scheduleWelcomeCheck();
}

// When a close is refused, m_quitting stays false, so a termination signal that comes later still
// does its full work.
bool QuillmoorApp::requestQuit()
{
    if (!m_documents.closeAllForQuit())
        return false;
    m_quitting = true;
    QApplication::quit();
    return true;
}

void QuillmoorApp::terminate()
{
    m_delegate.applicationWillTerminate();
    if (m_instance)
        m_instance->release();
}

void QuillmoorApp::handleTerminationSignals()
{
    // A second call stops at the notifier and leaves the pair in use alone. If no pair can be
    // made, no handler is installed and the signals keep the effect they had.
    if (m_signalNotifier || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) != 0)
        return;
    // A burst of signals must not block the handler on a full socket: one
    // byte waiting is enough to quit.
    ::fcntl(terminationPipe[0], F_SETFL, ::fcntl(terminationPipe[0], F_GETFL) | O_NONBLOCK);
    m_signalNotifier = new QSocketNotifier(terminationPipe[1], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // One byte is taken per activation. Three quick signals leave three bytes and wake the
        // notifier again for the rest, but m_quitting makes the later calls return at once.
        [[maybe_unused]] const ssize_t got = ::read(terminationPipe[1], &byte, 1);
        quitKeepingUnsavedWork();
    });
    // Installed last: a signal handled before the pair existed would write to descriptor -1 and be
    // lost.
    struct sigaction action = {};
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where the system allows it, instead of
    // failing with EINTR in code that does not expect it.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void QuillmoorApp::quitKeepingUnsavedWork()
{
    if (m_quitting)
        return;
    m_quitting = true;
    // The identifiers of the projects whose unsaved work was kept; they select the snapshots
    // below.
    const std::vector<QUuid> kept = m_documents.closeAllKeepingUnsavedWork();
    // The session then ends as a clean one would, which empties the autosave
    // folder at the next start: the kept snapshots move to where work put
    // off for later waits, and the next start offers them from there.
    std::vector<RecoveryRecord> records;
    for (RecoveryRecord& record : AutosaveService::shared().loadRecoveryRecords()) {
        // With A kept and snapshots on disk for A and B, only A's record is deferred; B's is left
        // where it is.
        if (std::find(kept.begin(), kept.end(), record.projectID) != kept.end())
            records.push_back(std::move(record));
    }
    RecoveryStore::defer(records);
    // Not quit(), which a window refusing to close could stop.
    QApplication::exit(0);
}
