#pragma once

// A drag on one of a clip bar's fade handles: sideways it sets the fade-in
// (to the right lengthens it) or the fade-out (to the left lengthens it)
// live, from the length the fade had when the drag began, and the release
// makes the whole drag one "Set Fade In" or "Set Fade Out" step. The layer
// clamps the lengths; nothing is snapped. A locked clip ignores the drag.
// One point of movement starts it.

#include "model/animation/QMTime.h"
#include "timeline/track/ClipBarGeometry.h"

#include <QPointF>
#include <QUuid>

#include <optional>

class TimelinePanelState;
class WorkspaceContext;

class ClipFadeDrag {
public:
    static constexpr double minimumDistance = 1;

    ClipFadeDrag(WorkspaceContext& context, TimelinePanelState& state) : m_context(context), m_state(state) {}

    const std::optional<ClipBarGeometry::DragMode>& mode() const { return m_mode; }
    // Whether a press is held on a handle.
    bool isPressed() const { return m_press.has_value(); }

    // `mode` is fadeIn or fadeOut.
    void press(const QUuid& clipID, ClipBarGeometry::DragMode mode, const QPointF& content);
    void move(const QPointF& content);
    void release();
    void cancel();

private:
    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
    QUuid m_clipID;
    ClipBarGeometry::DragMode m_pressedMode = ClipBarGeometry::DragMode::fadeIn;
    std::optional<QPointF> m_press;
    std::optional<ClipBarGeometry::DragMode> m_mode;
    QMTime m_originFade;
};
