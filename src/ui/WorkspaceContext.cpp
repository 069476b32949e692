/*
 * Ties together the objects of one window: the editor state, playback and status tips are created
 * here, while the document, undo history and services come from outside. The document and export
 * queue are held by guarded pointers that become null when their objects are destroyed. Seeks go
 * through the event loop.
 */
#include "ui/WorkspaceContext.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"

#include <QTimer>

WorkspaceContext::WorkspaceContext(ProjectDocument& document, UndoManager& undoManager, WindowServices& services,
                                   std::unique_ptr<Player> player, QObject* parent)
    : QObject(parent), m_document(&document), m_undoManager(undoManager), m_services(services),
      m_editor(new EditorState(this)),
      m_playback(player ? new PlaybackController(std::move(player), this) : new PlaybackController(this)),
      m_statusTips(new StatusTipController(this))
{
}

WorkspaceContext::~WorkspaceContext() = default;

ProjectDocument& WorkspaceContext::document() const
{
    // Needs a living document; callers that may run after it is gone use documentPointer().
    return *m_document;
}

ProjectDocument* WorkspaceContext::documentPointer() const
{
    return m_document.data();
}

void WorkspaceContext::setExportQueue(WorkspaceExportQueue* queue)
{
    if (m_exportQueue == queue)
        return;
    // Set before the signal, so that slots reading exportQueue() see the new queue.
    m_exportQueue = queue;
    Q_EMIT exportQueueChanged();
}

void WorkspaceContext::setFilePath(std::optional<QString> path)
{
    if (m_filePath == path)
        return;
    m_filePath = std::move(path);
    Q_EMIT filePathChanged();
}

const Composition* WorkspaceContext::composition() const
{
    return m_document ? m_document->activeComposition() : nullptr;
}

void WorkspaceContext::seekToTime(const QMTime& time) const
{
    // The caller is not blocked: the seek starts once it has returned.
    QTimer::singleShot(0, m_playback, [playback = QPointer<PlaybackController>(m_playback), time] {
        // The time was captured by copy, as the caller's reference may no longer be valid.
        if (playback)
            playback->seek(time, true);
    });
}

std::function<void(const QMTime&)> WorkspaceContext::seekFunction() const
{
    // The returned function may outlive the context; it then does nothing.
    return [context = QPointer<const WorkspaceContext>(this)](const QMTime& time) {
        if (context)
            context->seekToTime(time);
    };
}
