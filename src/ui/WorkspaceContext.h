#pragma once

// The per-window objects of one document window, handed as one object to
// every panel, sheet and command of that window: the document, the window's
// editor state, player, undo manager, export queue and status-tip owner,
// and the window's seek function. The window creates the context and the
// objects it owns once and keeps them for its whole life.

#include "model/animation/QMTime.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class EditorState;
class PlaybackController;
class Player;
class ProjectDocument;
class StatusTipController;
class UndoManager;
struct Composition;

// What a window needs of its export queue: the job that finished last, and
// a notice when that changes. The queue itself lives in the export area;
// an adapter of it is handed to the window.
class WorkspaceExportQueue : public QObject {
    Q_OBJECT

public:
    struct FinishedJob {
        enum class State { waiting, rendering, completed, failed, cancelled };
        QUuid id;
        QString outputPath;
        State state = State::waiting;
        QString failureMessage; // for `failed`
    };

    using QObject::QObject;
    // The job that finished last (completed, failed or cancelled); none
    // until the first job finishes.
    virtual std::optional<FinishedJob> latestFinishedJob() const = 0;

Q_SIGNALS:
    void latestFinishedJobChanged();
};

class WorkspaceContext : public QObject {
    Q_OBJECT

public:
    // `undoManager` null: the context keeps one of its own. `player` null:
    // the window plays through the system's audio output.
    WorkspaceContext(ProjectDocument* document, UndoManager* undoManager, std::unique_ptr<Player> player,
                     QObject* parent = nullptr);
    ~WorkspaceContext() override;

    ProjectDocument& document() const { return *m_document; }
    // The document, or none once it is gone.
    ProjectDocument* documentPointer() const { return m_document.data(); }
    EditorState& editor() const { return *m_editor; }
    PlaybackController& playback() const { return *m_playback; }
    UndoManager& undoManager() const { return *m_undoManager; }

    // The window's export queue; none until one is handed in, and the
    // export commands are unavailable until then.
    WorkspaceExportQueue* exportQueue() const { return m_exportQueue.data(); }
    void setExportQueue(WorkspaceExportQueue* queue);
    // The owner of the status bar's hover tip; none until one is handed in.
    // The window that hands it in keeps it alive as long as the context.
    StatusTipController* statusTips() const { return m_statusTips; }
    void setStatusTips(StatusTipController* tips) { m_statusTips = tips; }

    // Where the document is stored; none for a document never saved.
    const std::optional<QString>& filePath() const { return m_filePath; }
    void setFilePath(std::optional<QString> path);

    // The document's active composition, read afresh; none without one. A
    // reference into the project, valid until the next edit.
    const Composition* composition() const;

    // Asks the window's player for a precise seek, after the caller has
    // returned; the result is not awaited.
    void seekToTime(const QMTime& time) const;
    std::function<void(const QMTime&)> seekFunction() const;

Q_SIGNALS:
    void exportQueueChanged();
    void filePathChanged();

private:
    QPointer<ProjectDocument> m_document;
    EditorState* m_editor;
    PlaybackController* m_playback;
    UndoManager* m_undoManager;
    QPointer<WorkspaceExportQueue> m_exportQueue;
    StatusTipController* m_statusTips = nullptr;
    std::optional<QString> m_filePath;
};
