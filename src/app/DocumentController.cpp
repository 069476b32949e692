/*
 * Owns the open documents, each with its undo manager, path and window, and carries them through
 * opening, saving, reverting and closing. Documents enter through `adopt`, which builds the
 * window, and leave through `discard`, which takes the entry off the list at once but keeps it
 * alive until its window is destroyed. Both save commands end in `writeTo`, and questions about
 * unsaved changes go through `mayClose`. Callers name a document by pointer, which is looked up in
 * `m_documents` and refused when no entry matches.
 */
#include "app/DocumentController.h"

#include "app/DocumentFrames.h"
#include "app/PendingNewProject.h"
#include "document/AutosaveService.h"
#include "document/ErrorDescription.h"
#include "document/ProjectDocument.h"
#include "platform/file/AtomicFile.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "workspace/WindowPlacement.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <algorithm>

// One open document with what belongs to it. The undo manager is declared after the document and
// so is destroyed before it.
struct DocumentController::Entry {
    std::unique_ptr<ProjectDocument> document;
    std::unique_ptr<UndoManager> undoManager;
    // Empty until the first save; `save` then turns to `saveAs`.
    std::optional<QString> path;
    // Turns null by itself when the widget is deleted, and stays null when no window was made.
    QPointer<QWidget> window;
};

namespace {

// Gives different spellings of one existing file the same text, with links resolved.
// `canonicalFilePath()` is empty for a file that does not exist, as before a first save, and the
// cleaned absolute path is used then.
QString comparablePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// A new document window opens on the screen under the pointer at its own
// size, shrunk to fit; a frame carried over from before is brought onto the
// screens as they are now, which may be fewer or smaller than when it was
// kept.
void placeWindow(QWidget& window, const QRect* frame)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        if (frame)
            window.setGeometry(*frame);
        return;
    }
    if (frame) {
        QList<QRect> areas;
        for (const QScreen* screen : screens)
            areas.append(screen->availableGeometry());
        window.setGeometry(WindowPlacement::visibleFrame(*frame, window.minimumSize(), areas));
        return;
    }
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // `screenAt` gives null when the pointer is on no screen, such as in a gap between two.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window.setGeometry(
            WindowPlacement::firstFrame(window.size(), window.minimumSize(), screen->availableGeometry()));
}

// A file URL loses its scheme and percent escapes, so `My%20Talk` becomes `My Talk`; other text is
// returned as it came.
QString localPathOf(const QString& pathOrURL)
{
    if (pathOrURL.startsWith(QLatin1String("file:")))
        return QUrl(pathOrURL).toLocalFile();
    return pathOrURL;
}

} // namespace

DocumentController::DocumentController(QObject* parent) : QObject(parent)
{
}

DocumentController::~DocumentController()
{
    // Each `discard` removes the front entry, so the loop ends. Nobody is asked and autosave
    // snapshots go too, so `closeAllKeepingUnsavedWork` has to run earlier if unsaved work is to
    // survive.
    while (!m_documents.empty())
        discard(*m_documents.front());
}

void DocumentController::setWindowFactory(WindowFactory factory)
{
    m_windowFactory = std::move(factory);
}

void DocumentController::setPrompter(Prompter prompter)
{
    m_prompter = std::move(prompter);
}

QString DocumentController::withProjectExtension(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String(fileExtension), Qt::CaseInsensitive) == 0)
        return path;
    // Appended, not replaced: `Talk.v2` has the suffix `v2`, keeps it, and gets the extension
    // behind it.
    return path + QLatin1Char('.') + QLatin1String(fileExtension);
}

ProjectDocument* DocumentController::newDocument()
{
    const PendingNewProject::Choice choice = PendingNewProject::consume();
    auto document = std::make_unique<ProjectDocument>(
        QMProject::starter(choice.preset, choice.editingMode, QStringLiteral("Untitled")));
    return adopt(std::move(document), std::nullopt);
}

ProjectDocument* DocumentController::openDocument(const QString& pathOrURL, QString* failure)
{
    const QString path = comparablePath(localPathOf(pathOrURL));
    // A file that is already open is brought forward instead of read again, so its unsaved edits
    // stay and no second entry claims the path.
    if (Entry* open = entryForPath(path)) {
        if (open->window) {
            open->window->show();
            open->window->raise();
            open->window->activateWindow();
        }
        m_recents.add(path);
        return open->document.get();
    }
    std::unique_ptr<ProjectDocument> document;
    try {
        document = ProjectDocument::openFile(path);
    } catch (...) {
        if (failure)
            *failure = describeCurrentException();
        return nullptr;
    }
    m_recents.add(path);
    // Where the project's window was when it last closed.
    const std::optional<QRect> frame = DocumentFrames::frame(path);
    return adopt(std::move(document), path, frame ? &*frame : nullptr);
}

// An empty result means success; a value is the text of the failure.
std::optional<QString> DocumentController::openFile(const QString& path)
{
    QString failure;
    if (openDocument(path, &failure))
        return std::nullopt;
    return failure;
}

void DocumentController::openDocumentsFromPanel()
{
    if (!m_prompter.askOpenPaths)
        return;
    // A file that fails to open is reported and the loop goes on with the next.
    for (const QString& path : m_prompter.askOpenPaths()) {
        if (const std::optional<QString> failure = openFile(path))
            showError(tr("The document “%1” could not be opened.").arg(QFileInfo(path).fileName()), *failure);
    }
}

ProjectDocument* DocumentController::adopt(std::unique_ptr<ProjectDocument> document,
                                           const std::optional<QString>& path, const QRect* frame)
{
    auto entry = std::make_unique<Entry>();
    entry->document = std::move(document);
    entry->undoManager = std::make_unique<UndoManager>();
    entry->path = path;
    // The entry itself is on the heap, so this reference stays good when the pointer moves into
    // the vector or the vector grows.
    Entry& added = *entry;
    m_documents.push_back(std::move(entry));

    ProjectDocument* raw = added.document.get();
    // The entry is looked up on each signal, because a discarded document lives on until its
    // window is gone and may still signal. The lookup then finds nothing and no title is set.
    const auto retitle = [this, raw] {
        if (Entry* e = this->entry(raw))
            updateWindowTitle(*e);
    };
    connect(added.undoManager.get(), &UndoManager::documentEditedChanged, this, retitle);
    connect(raw, &ProjectDocument::uncommittedChangesChanged, this, retitle);
    if (m_windowFactory) {
        // The window gets references to the document and undo manager, which is why `discard` must
        // not free them before the window.
        QWidget* window = m_windowFactory(WindowContext{*added.document, *added.undoManager, path, *this});
        if (window) {
            added.window = window;
            window->installEventFilter(this);
            updateWindowTitle(added);
            placeWindow(*window, frame);
            window->show();
            window->raise();
            window->activateWindow();
            StageDiagnostics::note([&] {
                return QStringLiteral("document window opened: ") + path.value_or(QStringLiteral("(untitled)"));
            });
        }
    }
    Q_EMIT documentsChanged();
    return raw;
}

bool DocumentController::save(ProjectDocument* document)
{
    Entry* e = entry(document);
    if (!e)
        return false;
    if (!e->path)
        return saveAs(document);
    return writeTo(*e, *e->path);
}

bool DocumentController::saveAs(ProjectDocument* document)
{
    Entry* e = entry(document);
    if (!e || !m_prompter.askSavePath)
        return false;
    QString suggested;
    if (e->path) {
        suggested = *e->path;
    } else {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        QString name = document->project().name.trimmed();
        // A slash would be read as a folder: `Intro/Take 2` is suggested as `Intro-Take 2`.
        name.replace(QLatin1Char('/'), QLatin1Char('-'));
        if (name.isEmpty())
            name = QStringLiteral("Untitled");
        suggested = QDir(folder).filePath(withProjectExtension(name));
    }
    const std::optional<QString> chosen = m_prompter.askSavePath(suggested);
    if (!chosen || chosen->isEmpty())
        return false;
    const QString path = comparablePath(withProjectExtension(localPathOf(*chosen)));
    // Saving over a file that another entry holds would leave two documents with one path.
    // Choosing the document's own path again is allowed.
    if (Entry* other = entryForPath(path); other && other != e) {
        showError(tr("The document “%1” could not be saved.").arg(displayName(document)),
                  tr("“%1” is open in another window. Close it first or choose another name.")
                      .arg(QFileInfo(path).fileName()));
        return false;
    }
    return writeTo(*e, path);
}

bool DocumentController::writeTo(Entry& e, const QString& path)
{
    try {
        // The write comes before the bookkeeping: if it throws, the path, the saved mark, the
        // recents and the autosave snapshot stay as they were.
        files::writeAtomically(path, ProjectDocument::fileContents(e.document->snapshot()));
    } catch (...) {
        showError(tr("The document “%1” could not be saved.").arg(displayName(e.document.get())),
                  describeCurrentException());
        return false;
    }
    // Compared before the assignment, because `save` passes a reference to the string inside
    // `e.path`, which changes with it.
    const bool moved = e.path != path;
    // Worked out again now that the file exists and its canonical path can be found.
    e.path = comparablePath(path);
    e.undoManager->markSaved();
    m_recents.add(*e.path);
    // The saved file now holds every change the snapshot kept.
    AutosaveService::shared().discardSnapshot(e.document->project().id);
    updateWindowTitle(e);
    if (moved)
        Q_EMIT filePathChanged(e.document.get(), *e.path);
    return true;
}

// Puts a new document, with its own undo manager and window, in place of the old one. The old
// pointer matches no entry afterwards, so callers must not go on using it.
bool DocumentController::revert(ProjectDocument* document)
{
    Entry* e = entry(document);
    if (!e || !e->path)
        return false;
    if (!m_prompter.confirmRevert || !m_prompter.confirmRevert(displayName(document)))
        return false;
    std::unique_ptr<ProjectDocument> reread;
    try {
        // Read before the open document is touched, so a file that cannot be read leaves the
        // edited version in place.
        reread = ProjectDocument::openFile(*e->path);
    } catch (...) {
        showError(tr("The document “%1” could not be reverted.").arg(displayName(document)),
                  describeCurrentException());
        return false;
    }
    // Copied out because the entry behind `e` must not be used after `discard`.
    const std::optional<QString> path = e->path;
    const std::optional<QRect> frame = e->window ? std::optional(e->window->geometry()) : std::nullopt;
    discard(*e);
    adopt(std::move(reread), path, frame ? &*frame : nullptr);
    return true;
}

bool DocumentController::hasUnsavedChanges(const Entry& e)
{
    // A gesture or an assistant turn still open has changed the project too:
    // its step comes when it ends.
    return e.undoManager->isDocumentEdited() || e.document->hasUncommittedChanges();
}

// Tells whether the document may go, saving it first if the user wants that. Choosing Save still
// gives false when the save dialog is cancelled or the write fails. Closing itself is left to the
// caller.
bool DocumentController::mayClose(Entry& e)
{
    if (!hasUnsavedChanges(e))
        return true;
    if (e.window) {
        e.window->show();
        e.window->raise();
        e.window->activateWindow();
    }
    // Without anyone to ask, unsaved changes are kept rather than lost.
    if (!m_prompter.askToSaveChanges)
        return false;
    switch (m_prompter.askToSaveChanges(displayName(e.document.get()))) {
    case SaveChoice::save:
        return save(e.document.get());
    case SaveChoice::discard:
        return true;
    case SaveChoice::cancel:
        return false;
    }
    return false;
}

bool DocumentController::closeDocument(ProjectDocument* document)
{
    Entry* e = entry(document);
    if (!e || !mayClose(*e))
        return false;
    discard(*e);
    return true;
}

bool DocumentController::closeAllForQuit()
{
    // All questions come before any closing, so Cancel at the third document leaves the first two
    // open, though a save already made stands. `documents()` returns a copy, and each pointer is
    // looked up again because the list may change while a dialog is up.
    for (ProjectDocument* document : documents()) {
        Entry* e = entry(document);
        if (e && !mayClose(*e))
            return false;
    }
    while (!m_documents.empty())
        discard(*m_documents.front());
    return true;
}

std::vector<QUuid> DocumentController::closeAllKeepingUnsavedWork()
{
    AutosaveService& autosave = AutosaveService::shared();
    std::vector<QUuid> kept;
    for (const auto& e : m_documents) {
        if (!hasUnsavedChanges(*e))
            continue;
        // Must come before the closing loop, which lets go of the documents.
        autosave.writeSnapshot(e->document->project(), e->path);
        kept.push_back(e->document->project().id);
    }
    while (!m_documents.empty()) {
        Entry& e = *m_documents.front();
        // Without the flag, `discard` would drop the snapshot just written. The match is by
        // project id, so an unedited document sharing that id spares it too.
        discard(e, std::find(kept.begin(), kept.end(), e.document->project().id) != kept.end());
    }
    autosave.waitForPendingWrites();
    return kept;
}

void DocumentController::discard(Entry& e, bool keepSnapshot)
{
    auto found = std::find_if(m_documents.begin(), m_documents.end(),
                              [&e](const std::unique_ptr<Entry>& item) { return item.get() == &e; });
    if (found == m_documents.end())
        return;
    // Off the list before any window call or signal, so code reached from below no longer finds
    // the entry and cannot discard it twice.
    std::unique_ptr<Entry> owned = std::move(*found);
    m_documents.erase(found);
    if (!keepSnapshot)
        AutosaveService::shared().discardSnapshot(owned->document->project().id);
    if (QWidget* window = owned->window) {
        if (owned->path) {
            // A maximized or full-screen window would otherwise be remembered at the size of the
            // screen.
            const bool placedByTheDesktop = window->isMaximized() || window->isFullScreen();
            DocumentFrames::remember(*owned->path, placedByTheDesktop ? window->normalGeometry() : window->geometry());
        }
        window->removeEventFilter(this);
        window->hide();
        // The window may still refer to its document until it is gone.
        std::shared_ptr<Entry> keep(owned.release());
        // The connection owns the lambda and, through it, the entry; both go when the window does.
        // Without a window, `owned` frees the entry at the end of this function.
        connect(window, &QObject::destroyed, window, [keep] {});
        window->deleteLater();
    }
    Q_EMIT documentsChanged();
}

bool DocumentController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (ProjectDocument* document = documentForWindow(window)) {
            Entry* e = entry(document);
            if (!mayClose(*e)) {
                // Ignoring the event keeps the window open, and returning true keeps the window
                // from handling it.
                event->ignore();
                return true;
            }
            discard(*e);
            // The window goes on to handle its close as usual. It still exists here because
            // `discard` only schedules its deletion.
            return false;
        }
    }
    return QObject::eventFilter(watched, event);
}

std::vector<ProjectDocument*> DocumentController::documents() const
{
    std::vector<ProjectDocument*> list;
    for (const auto& e : m_documents)
        list.push_back(e->document.get());
    return list;
}

DocumentController::Entry* DocumentController::entry(const ProjectDocument* document) const
{
    for (const auto& e : m_documents) {
        if (e->document.get() == document)
            return e.get();
    }
    return nullptr;
}

DocumentController::Entry* DocumentController::entryForPath(const QString& path) const
{
    const QString wanted = comparablePath(path);
    for (const auto& e : m_documents) {
        // Untitled documents have no path and never match. The stored path is resolved again, as
        // links on disk may have changed since it was set.
        if (e->path && comparablePath(*e->path) == wanted)
            return e.get();
    }
    return nullptr;
}

QWidget* DocumentController::window(const ProjectDocument* document) const
{
    const Entry* e = entry(document);
    return e ? e->window.data() : nullptr;
}

ProjectDocument* DocumentController::documentForWindow(const QWidget* window) const
{
    for (const auto& e : m_documents) {
        if (e->window == window)
            return e->document.get();
    }
    return nullptr;
}

std::optional<QString> DocumentController::filePath(const ProjectDocument* document) const
{
    const Entry* e = entry(document);
    return e ? e->path : std::nullopt;
}

bool DocumentController::isEdited(const ProjectDocument* document) const
{
    const Entry* e = entry(document);
    return e && hasUnsavedChanges(*e);
}

QString DocumentController::displayName(const ProjectDocument* document) const
{
    const Entry* e = entry(document);
    // Only the last suffix is dropped: `My.Film.quillmoor` is shown as `My.Film`.
    if (e && e->path)
        return QFileInfo(*e->path).completeBaseName();
    return tr("Untitled");
}

void DocumentController::updateWindowTitle(Entry& e)
{
    if (!e.window)
        return;
    // Qt replaces `[*]` with its modified mark while `setWindowModified` is true and with nothing
    // otherwise, so the title needs the placeholder.
    e.window->setWindowTitle(tr("%1[*] — Quillmoor").arg(displayName(e.document.get())));
    e.window->setWindowModified(hasUnsavedChanges(e));
    if (e.path)
        e.window->setWindowFilePath(*e.path);
}

void DocumentController::showError(const QString& message, const QString& details) const
{
    // Without a callback the message is dropped, but a failed save or revert still returns false.
    if (m_prompter.showError)
        m_prompter.showError(message, details);
}
