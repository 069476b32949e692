#pragma once

// What the timeline does with a drop on its body: a behaviour is stamped
// onto the layer under the pointer (or the selected layers), a media asset
// or a composition becomes a new layer at the drop's time and row, and
// dropped files are imported off the GUI thread, added to the library and
// placed the same way. Each payload is read at once and handled after the
// drop has returned; a payload that cannot be read is skipped silently.
// Every edit is a named step of the window's undo history, and each result
// is told in the status bar (a failed import as the window's error).

#include "timeline/drops/TimelineDropTarget.h"

#include <QList>
#include <QObject>
#include <QUrl>

class QMimeData;
class TimelinePanelState;
class WorkspaceContext;

class TimelineDrops : public QObject {
    Q_OBJECT

public:
    TimelineDrops(WorkspaceContext& context, TimelinePanelState& state, QObject* parent = nullptr);

    // True when at least one payload or file import was started.
    bool acceptDrop(const QMimeData& data, const QPointF& location);

    void applyBehaviorDrop(const QString& behaviorID, const std::optional<QUuid>& layerID);
    void addAssetToTimeline(const QUuid& assetID, const QMTime& time, qint64 index, const std::optional<QUuid>& track);
    void addCompositionToTimeline(const QUuid& compositionID, const QMTime& time, qint64 index,
                                  const std::optional<QUuid>& track);
    // Imports the files on a worker thread and returns at once.
    void importAndAdd(const QList<QUrl>& files, const QMTime& time, qint64 index, const std::optional<QUuid>& track);

Q_SIGNALS:
    // An import of dropped files has been placed (or failed altogether).
    void importFinished();

private:
    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
};
