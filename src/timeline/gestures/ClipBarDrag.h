#pragma once

// A drag on a clip bar's body or ends: where the press lies in the bar
// chooses, once, whether it moves the clip (with the rest of the selection
// and, for a single clip in a sequence, to another track), trims its start or
// trims its end. Each step computes from the origins recorded when the drag
// began, snaps to the composition's landmarks and the other clips' edges,
// reports the snap to the panel's guide and writes a live step of one
// document interaction; the release closes it as one named undo step. Less
// than 3 points of movement is no drag (the bar treats it as a click).
//
// Positions are in content coordinates, so scrolling during the drag does
// not move its origin.

#include "model/animation/QMTime.h"
#include "timeline/track/ClipBarGeometry.h"
#include "timeline/track/ClipDragTargets.h"
#include "ui/state/TimelineMetrics.h"

#include <QHash>
#include <QPointF>
#include <QUuid>

#include <optional>
#include <vector>

class TimelinePanelState;
class WorkspaceContext;

class ClipBarDrag {
public:
    static constexpr double minimumDistance = 3;

    ClipBarDrag(WorkspaceContext& context, TimelinePanelState& state) : m_context(context), m_state(state) {}

    // The mode of the drag in progress; none before the first step and
    // after the end.
    const std::optional<ClipBarGeometry::DragMode>& mode() const { return m_mode; }

    void press(const QUuid& clipID, const QPointF& content);
    // Returns whether the press has become a drag.
    bool move(const QPointF& content);
    // Ends the drag as one undo step named after its mode; false when the
    // press never became a drag.
    bool release();
    // The mouse was lost: the drag ends as "Edit Layer", keeping its changes.
    void cancel();

private:
    void begin(double pressX);
    void step(const QPointF& translation);

    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
    QUuid m_clipID;
    std::optional<QPointF> m_press;
    std::optional<ClipBarGeometry::DragMode> m_mode;
    QMTime m_originStart;
    QMTime m_originEnd;
    QHash<QUuid, QMTime> m_originStarts;
    std::optional<size_t> m_originTrackIndex;
    // The clips the drag moves and what it snaps to (in order of time, so
    // that a step's snap does not walk every layer's edges).
    std::vector<QUuid> m_moving;
    ClipDragTargets::SnapTargetIndex m_targets;
};
