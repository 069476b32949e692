#pragma once

// The per-window objects of one document window, handed as one object to
// every panel, sheet and command of that window: the document and its undo
// history, the window's editor state, player, export queue, status-tip
// owner and the services the shell offers its panels. The window creates
// the context once and keeps it for its whole life; a panel is built from
// it and from nothing else.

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
class WindowServices;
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
    // The document, its history and the services must outlive the context.
    // `player` none: the window plays through the system's audio output.
    WorkspaceContext(ProjectDocument& document, UndoManager& undoManager, WindowServices& services,
                     std::unique_ptr<Player> player = {}, QObject* parent = nullptr);
    ~WorkspaceContext() override;

    ProjectDocument& document() const;
    // The document, or none once it is gone (a window closing after it).
    ProjectDocument* documentPointer() const;
    UndoManager& undoManager() const { return m_undoManager; }
    EditorState& editor() const { return *m_editor; }
    PlaybackController& playback() const { return *m_playback; }
    WindowServices& services() const { return m_services; }
    // The owner of the window's hover tip, shown in its status bar.
    StatusTipController& statusTips() const { return *m_statusTips; }

    // The window's export queue; none until one is handed in, and the
    // export commands are unavailable until then.
    WorkspaceExportQueue* exportQueue() const { return m_exportQueue.data(); }
    void setExportQueue(WorkspaceExportQueue* queue);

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
    UndoManager& m_undoManager;
    WindowServices& m_services;
    EditorState* m_editor;
    PlaybackController* m_playback;
    StatusTipController* m_statusTips;
    QPointer<WorkspaceExportQueue> m_exportQueue;
    std::optional<QString> m_filePath;
};
