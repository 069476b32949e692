#include "document/ProjectDocument.h"

#include "document/ProjectCodec.h"
#include "model/project/MediaAssetAccess.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/thread/BackgroundWork.h"
#include "platform/undo/UndoManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <atomic>

namespace {

// The history's snapshots of the project are let go on the background pool:
// a new edit drops the undone steps, and the layers only such a step held
// (an undone duplicate of thousands) take milliseconds to free. At most this
// many wait there at once; past it a snapshot is freed where it is dropped.
constexpr int maximumSnapshotsReleasing = 4;
std::atomic<int> snapshotsReleasing{0};

void releaseSnapshot(const QMProject* snapshot)
{
    // At the program's end, after the pool is gone, it is freed in place.
    if (!BackgroundWork::poolAvailable()) {
        delete snapshot;
        return;
    }
    if (snapshotsReleasing.fetch_add(1, std::memory_order_relaxed) >= maximumSnapshotsReleasing) {
        snapshotsReleasing.fetch_sub(1, std::memory_order_relaxed);
        delete snapshot;
        return;
    }
    BackgroundWork::pool().start([snapshot] {
        BackgroundWork::enterBatchClass();
        delete snapshot;
        snapshotsReleasing.fetch_sub(1, std::memory_order_relaxed);
    });
}

// `project`, held by the history, released as above.
std::shared_ptr<const QMProject> historySnapshot(QMProject project)
{
    return std::shared_ptr<const QMProject>(new QMProject(std::move(project)), releaseSnapshot);
}

bool guiMouseButtonsPressed()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool isRelativeMediaPath(const QString& path)
{
    return !path.startsWith(QLatin1Char('/'));
}

// Whether `path` names something below `folder` (not the folder itself).
bool isBelow(const QString& folder, const QString& path)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix) && path.size() > prefix.size();
}

// `relative` joined to `folder`, when the result lies inside the folder;
// none for a path that climbs out of it (or names the folder itself). The
// test holds for the real file too: a symbolic link on the way (to a file or
// a folder) counts as inside only when what it leads to is inside, so a
// package cannot hand out files from elsewhere on the disk.
std::optional<QString> pathInsideFolder(const QString& folder, const QString& relative)
{
    const QString base = QDir::cleanPath(folder);
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + relative);
    if (!isBelow(base, joined))
        return std::nullopt;

    const QString realBase = QFileInfo(base).canonicalFilePath();
    if (realBase.isEmpty())
        return joined; // no folder: nothing below it can be read
    // The deepest part of the path that exists decides where it leads.
    for (QString probe = joined; isBelow(base, probe); probe = QFileInfo(probe).path()) {
        const QFileInfo info(probe);
        if (!info.exists() && !info.isSymLink())
            continue;
        const QString real = info.canonicalFilePath(); // empty for a dangling link
        if (real.isEmpty() || !isBelow(realBase, real))
            return std::nullopt;
        break;
    }
    return joined;
}

} // namespace

ProjectDocument::ProjectDocument(QMProject project, QObject* parent)
    : QObject(parent), m_project(std::move(project)), m_mouseButtonsQuery(guiMouseButtonsPressed),
      m_folderPrompt([](const FolderRequest&) { return std::optional<QString>(); })
{
}

ProjectDocument::~ProjectDocument() = default;

std::unique_ptr<ProjectDocument> ProjectDocument::open(const std::optional<QByteArray>& regularFileContents)
{
    if (!regularFileContents || regularFileContents->isEmpty())
        throw ProjectCodecError::corruptData(tr("The file is empty or is a folder."));
    return std::make_unique<ProjectDocument>(ProjectCodec::decode(*regularFileContents));
}

std::unique_ptr<ProjectDocument> ProjectDocument::openFile(const QString& path)
{
    return open(ProjectCodec::readFileContents(path));
}

QStringList ProjectDocument::readableContentTypes()
{
    return {QString(ProjectCodec::typeIdentifier)};
}

QStringList ProjectDocument::writableContentTypes()
{
    return {QString(ProjectCodec::typeIdentifier)};
}

QByteArray ProjectDocument::fileContents(const QMProject& snapshot)
{
    return ProjectCodec::encode(snapshot);
}

void ProjectDocument::finishPerform(QMProject before, const QString& actionName, UndoManager& undoManager)
{
    if (m_project == before)
        return;
    m_project.modifiedAt = QDateTime::currentDateTimeUtc();
    raiseRevision();
    registerUndo(std::move(before), actionName, undoManager);
}

void ProjectDocument::finishUntracked(const QMProject& before)
{
    if (m_project == before)
        return;
    raiseRevision();
}

void ProjectDocument::finishLive(const QMProject& before)
{
    if (m_project == before)
        return;
    // Before the revision's signal, so that what follows the change (the
    // window's snapshot) sees it as work to keep.
    if (m_interactionSnapshot)
        setUncommittedChanges(true);
    raiseRevision();
}

void ProjectDocument::setUncommittedChanges(bool uncommitted)
{
    if (m_hasUncommittedChanges == uncommitted)
        return;
    m_hasUncommittedChanges = uncommitted;
    Q_EMIT uncommittedChangesChanged(uncommitted);
}

void ProjectDocument::registerUndo(QMProject restoring, const QString& actionName, UndoManager& undoManager,
                                   bool apart)
{
    // The history may outlive the document (and the other way round): a step
    // whose document is gone does nothing.
    std::function<void()> step = [document = QPointer<ProjectDocument>(this),
                                  state = historySnapshot(std::move(restoring)), actionName,
                                  manager = QPointer<UndoManager>(&undoManager)] {
        // The history runs its own steps, so it is alive here.
        if (document && manager)
            document->runUndoStep(*state, actionName, *manager);
    };
    if (apart) {
        undoManager.registerStep(std::move(step), actionName);
        return;
    }
    undoManager.registerUndo(std::move(step));
    undoManager.setActionName(actionName);
}

void ProjectDocument::runUndoStep(const QMProject& state, const QString& actionName, UndoManager& undoManager)
{
    QMProject current = std::exchange(m_project, state);
    followAssetFiles(current);
    raiseRevision();
    registerUndo(std::move(current), actionName, undoManager);
}

void ProjectDocument::raiseRevision()
{
    ++m_revision;
    if (m_batchDepth > 0) {
        m_batchedChange = true;
        return;
    }
    Q_EMIT projectChanged();
    Q_EMIT revisionChanged(m_revision);
}

ProjectDocument::ChangeBatch::ChangeBatch(ProjectDocument& document) : m_document(document)
{
    ++m_document.m_batchDepth;
}

ProjectDocument::ChangeBatch::~ChangeBatch()
{
    if (--m_document.m_batchDepth > 0 || !std::exchange(m_document.m_batchedChange, false))
        return;
    Q_EMIT m_document.projectChanged();
    Q_EMIT m_document.revisionChanged(m_document.m_revision);
}

void ProjectDocument::setInteracting(bool interacting)
{
    if (m_isInteracting == interacting)
        return;
    m_isInteracting = interacting;
    Q_EMIT isInteractingChanged(interacting);
}

bool ProjectDocument::anyMouseButtonPressed() const
{
    return m_mouseButtonsQuery && m_mouseButtonsQuery();
}

void ProjectDocument::beginInteraction()
{
    openInteraction(true);
}

void ProjectDocument::beginProgrammaticInteraction()
{
    openInteraction(false);
}

void ProjectDocument::openInteraction(bool drivenByMouse)
{
    if (m_interactionDepth == 0) {
        m_interactionSnapshot = m_project;
        setInteracting(true);
        m_interactionBeganWithMouse = drivenByMouse && anyMouseButtonPressed();
        m_interactionIsProgrammatic = !drivenByMouse;
    }
    ++m_interactionDepth;
    StageDiagnostics::note([&] { return QStringLiteral("beginInteraction depth=%1").arg(m_interactionDepth); });
}

void ProjectDocument::endInteraction(const QString& actionName, UndoManager& undoManager)
{
    endSessionInside();
    closeInteraction(actionName, undoManager, false);
}

void ProjectDocument::endSessionInside()
{
    // A session whose own level is the innermost open lies inside the
    // interaction being closed (an assistant's turn): it ends first, so that
    // each level closes its own and none is left open without an owner.
    if (m_session && m_interactionDepth == m_session->depth)
        closeSession();
}

void ProjectDocument::closeInteraction(const QString& actionName, UndoManager& undoManager, bool apart)
{
    m_interactionDepth = std::max<qint64>(0, m_interactionDepth - 1);
    StageDiagnostics::note([&] {
        return QStringLiteral("endInteraction ") + actionName + QStringLiteral(" depth=")
             + QString::number(m_interactionDepth);
    });
    const std::function<void()> sessionEnded = takeClosedSession();
    const auto tell = [&] {
        if (sessionEnded)
            sessionEnded();
    };
    if (m_interactionDepth > 0)
        return tell();
    setInteracting(false);
    if (!m_interactionSnapshot)
        return tell();
    QMProject snapshot = std::move(*m_interactionSnapshot);
    m_interactionSnapshot.reset();
    registerInteractionStep(std::move(snapshot), actionName, undoManager, apart);
    tell();
}

void ProjectDocument::registerInteractionStep(QMProject snapshot, const QString& actionName, UndoManager& undoManager,
                                              bool apart)
{
    if (m_project == snapshot) {
        setUncommittedChanges(false);
        return;
    }
    // Every live step already raised the revision; closing only stamps.
    m_project.modifiedAt = QDateTime::currentDateTimeUtc();
    Q_EMIT projectChanged();
    registerUndo(std::move(snapshot), actionName, undoManager, apart);
    // After the step, which now holds the work: the document never reads as
    // unchanged in between.
    setUncommittedChanges(false);
}

void ProjectDocument::cancelInteraction()
{
    endSessionInside();
    m_interactionDepth = std::max<qint64>(0, m_interactionDepth - 1);
    const std::function<void()> sessionEnded = takeClosedSession();
    if (m_interactionDepth == 0) {
        setInteracting(false);
        if (m_interactionSnapshot) {
            m_project = std::move(*m_interactionSnapshot);
            m_interactionSnapshot.reset();
            setUncommittedChanges(false);
            raiseRevision();
        }
    }
    if (sessionEnded)
        sessionEnded();
}

void ProjectDocument::beginSession(const QString& actionName, UndoManager& undoManager, std::function<void()> ended)
{
    endSession();
    openInteraction(false);
    m_session = Session{actionName, QPointer<UndoManager>(&undoManager), std::move(ended), m_interactionDepth};
}

void ProjectDocument::endSession()
{
    closeSession();
}

bool ProjectDocument::closeSession()
{
    if (!m_session)
        return false;
    Session session = std::move(*m_session);
    m_session.reset();
    UndoManager& undoManager = session.undoManager ? *session.undoManager : UndoManager::discarding();
    // Its step stands apart from a group of steps being built, which the
    // step that ends the session may have opened: that group lands above it.
    const bool gestureGoesOn = session.depth == 1 && m_interactionDepth > 1 && m_interactionSnapshot;
    if (gestureGoesOn) {
        // A gesture inside it is still open: what changed so far is the
        // session's step, and the gesture goes on from here as the only
        // interaction.
        --m_interactionDepth;
        StageDiagnostics::note([&] {
            return QStringLiteral("endInteraction ") + session.actionName + QStringLiteral(" depth=")
                 + QString::number(m_interactionDepth);
        });
        QMProject snapshot = std::move(*m_interactionSnapshot);
        registerInteractionStep(std::move(snapshot), session.actionName, undoManager, true);
        m_interactionSnapshot = m_project;
        m_interactionBeganWithMouse = anyMouseButtonPressed();
    } else {
        closeInteraction(session.actionName, undoManager, true);
    }
    if (session.ended)
        session.ended();
    return gestureGoesOn;
}

QString ProjectDocument::openSessionStepName() const
{
    // Only the outermost level holds a snapshot; a session nested in
    // another interaction (an assistant's turn) registers nothing of its own.
    if (!m_session || m_session->depth != 1 || !m_interactionSnapshot || m_project == *m_interactionSnapshot)
        return {};
    return m_session->actionName;
}

std::function<void()> ProjectDocument::takeClosedSession()
{
    if (!m_session || m_interactionDepth >= m_session->depth)
        return {};
    std::function<void()> ended = std::move(m_session->ended);
    m_session.reset();
    return ended;
}

void ProjectDocument::recoverOrphanedInteraction(UndoManager& undoManager)
{
    if (!m_isInteracting || !m_interactionBeganWithMouse || anyMouseButtonPressed())
        return;
    StageDiagnostics::note(
        [&] { return QStringLiteral("recovering orphaned interaction depth=%1").arg(m_interactionDepth); });
    m_interactionDepth = 1;
    endInteraction(tr("Edit"), undoManager);
}

std::optional<QUuid> ProjectDocument::activeCompositionID() const
{
    if (const Composition* composition = activeComposition())
        return composition->id;
    return std::nullopt;
}

bool ProjectDocument::hasPackagedMedia() const
{
    return std::any_of(m_project.assets.begin(), m_project.assets.end(),
                       [](const MediaAsset& asset) { return isRelativeMediaPath(asset.path); });
}

void ProjectDocument::resolvePackagedMedia(const QString& projectFilePath)
{
    if (!hasPackagedMedia())
        return;
    const QString packageFolder = QFileInfo(projectFilePath).absolutePath();

    const bool anyUnreadable =
        std::any_of(m_project.assets.begin(), m_project.assets.end(), [&](const MediaAsset& asset) {
            if (!isRelativeMediaPath(asset.path))
                return false;
            const std::optional<QString> path = pathInsideFolder(packageFolder, asset.path);
            return !path || !MediaAccessManager::isReadableFile(*path);
        });

    // Files are reached by path here, so a chosen folder needs no access grant.
    std::optional<QString> grantedFolder;
    if (anyUnreadable && m_folderPrompt) {
        const QString folderName = QFileInfo(packageFolder).fileName();
        grantedFolder = m_folderPrompt(FolderRequest{
            tr("This project was packaged with its media. Choose the \u201C%1\u201D folder so Quillmoor can read "
               "the files inside it.")
                .arg(folderName),
            tr("Use Folder"),
            packageFolder,
        });
    }
    const QString baseFolder = grantedFolder.value_or(packageFolder);

    MediaAccessManager& access = MediaAccessManager::shared();
    performWithoutUndo([&](QMProject& project) {
        for (MediaAsset& asset : project.assets) {
            if (!isRelativeMediaPath(asset.path))
                continue;
            const std::optional<QString> path = pathInsideFolder(baseFolder, asset.path);
            if (!path)
                continue;
            const QUrl url = QUrl::fromLocalFile(*path);
            asset.path = *path;
            asset.bookmark = access.makeBookmark(url);
            // Only a file that can be read now is recorded as reachable;
            // the others are left to the path test, and so show as missing.
            if (MediaAccessManager::isReadableFile(*path))
                noteDirectAccess(access, asset, url);
        }
    });
}

void ProjectDocument::setMouseButtonsQuery(MouseButtonsQuery query)
{
    m_mouseButtonsQuery = std::move(query);
}

void ProjectDocument::setFolderPrompt(FolderPrompt prompt)
{
    m_folderPrompt = std::move(prompt);
}
