#pragma once

// The time ruler over the track area, beside the layer-list header: ticks
// with timecode labels, the composition's markers, the time after the
// composition's end darkened, and the work area as a bar along the bottom
// edge with a bracket at each end and the time outside it dimmed.
//
// On it the user scrubs the playhead (press or drag anywhere else), moves
// the work area (drag the bar), moves one of its edges (drag a bracket) and,
// from its context menu, adds a marker at the playhead or sets or clears
// the work area. The ruler edits nothing itself: it reports through the
// panel's callbacks.
//
// It is as wide as its slot and scrolls with the track area. Its content is
// as wide as the timeline's content and is never drawn whole: only the part
// in view is painted. Pointer positions are measured in content x (the
// ruler's x plus the scroll offset), so a target that moves with the work
// area during its own drag does not disturb that drag.

#include "model/animation/FrameRate.h"
#include "model/animation/QMTime.h"
#include "model/layer/Marker.h"
#include "ui/controls/RegionStatusTip.h"
#include "ui/state/TimelineMetrics.h"

#include <QWidget>

#include <optional>
#include <vector>

class QMenu;
class TimelinePanelState;
class TimelineRulerCallbacks;
struct Composition;

class TimelineRuler : public QWidget {
    Q_OBJECT

public:
    static constexpr double barHeight = 6;
    static constexpr double handleWidth = 8;
    // The frame around each bracket that takes a press.
    static constexpr double handleFrameWidth = 18;
    static constexpr double handleFrameHeight = barHeight + 10;

    // ---- What is drawn, for the part of the content in view. ----
    struct MajorTick {
        double x = 0; // content x
        QString label;
        bool operator==(const MajorTick&) const = default;
    };
    struct TickPlan {
        std::vector<MajorTick> majors;
        std::vector<double> minors; // content x
    };
    // The ticks of the content between `scrollOffset` and `scrollOffset` +
    // `visibleWidth`: every major tick from the last one at or before the
    // left edge (its label reaches into view) to the first one at or after
    // the right edge, none beyond the content's end; the minor ticks in view.
    static TickPlan tickPlan(const TimelineMetrics& metrics, const Timecode& timecode, double scrollOffset,
                             double visibleWidth);
    // A marker flag at content x `x` is drawn when it reaches into view.
    static bool isMarkerInView(double x, double scrollOffset, double visibleWidth);

    // ---- The work-area rules; `frame` is one frame of the composition. ----
    // The range moved by `delta`, kept inside 0 … `duration` with its length
    // where it fits, and at least one frame long (that last).
    static QMTimeRange shiftWorkArea(const QMTimeRange& origin, const QMTime& delta, const QMTime& duration,
                                     const QMTime& frame);
    // A bracket dragged to `time`: the start never before 0 nor later than
    // one frame before the end; the end never after `duration` nor earlier
    // than one frame after the start (the one-frame rule last).
    static QMTimeRange draggedStart(const QMTimeRange& origin, const QMTime& time, const QMTime& frame);
    static QMTimeRange draggedEnd(const QMTimeRange& origin, const QMTime& time, const QMTime& duration,
                                  const QMTime& frame);
    // The menu's "at playhead" items, from the composition's work area (its
    // whole length when it has none): here 0 and `duration` win over the
    // one-frame rule.
    static QMTimeRange workAreaWithStart(const std::optional<QMTimeRange>& workArea, const QMTime& time,
                                         const QMTime& duration, const QMTime& frame);
    static QMTimeRange workAreaWithEnd(const std::optional<QMTimeRange>& workArea, const QMTime& time,
                                       const QMTime& duration, const QMTime& frame);

    // What a press at a point of the ruler takes hold of.
    enum class Target { scrub, body, startHandle, endHandle };

    TimelineRuler(TimelinePanelState& state, TimelineRulerCallbacks& callbacks, QWidget* parent = nullptr);
    ~TimelineRuler() override;

    TimelineRulerCallbacks& callbacks() const { return m_callbacks; }

    // The work area shown and edited: the composition's, else its whole length.
    QMTimeRange displayedWorkArea() const;
    // The target under a point of the ruler (not of the content).
    Target targetAt(const QPointF& point) const;
    // The context menu, owned by `parent`: add a marker, set the work area
    // from the playhead or to the composition, and clear it while one is set.
    QMenu* makeMenu(QWidget* parent);

    // Ends the gesture in progress as a release would.
    void cancelGesture();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const Composition& composition() const;
    TimelineMetrics metrics() const;
    double scrollOffset() const;
    double contentX(const QPointF& point) const;
    void dragTo(double x);
    void updateTip(const QPointF& point);

    void paintShades(QPainter& painter, const TimelineMetrics& metrics) const;
    // `dirty`: the part being painted, in content coordinates.
    void paintTicks(QPainter& painter, const TimelineMetrics& metrics, const QRectF& dirty) const;
    void paintMarkers(QPainter& painter, const TimelineMetrics& metrics) const;
    void paintWorkAreaBar(QPainter& painter, const TimelineMetrics& metrics) const;
    void paintBracket(QPainter& painter, double x, bool isStart) const;

    // What of the project the ruler draws, as of its last paint: a project
    // change that leaves it as it was repaints nothing.
    struct DrawnState {
        TimelineMetrics metrics;
        QMTime duration;
        std::optional<QMTimeRange> workArea;
        std::vector<Marker> markers;
        bool operator==(const DrawnState&) const = default;
    };
    DrawnState drawnState() const;

    TimelinePanelState& m_state;
    TimelineRulerCallbacks& m_callbacks;
    DrawnState m_painted;
    RegionStatusTip m_tip;

    // The gesture under way, if any, and where it was pressed (content x).
    std::optional<Target> m_gesture;
    double m_pressX = 0;
    // The work area as shown at the first change of the current bar or
    // bracket drag, and, for a bar drag, the content x it started at.
    std::optional<QMTimeRange> m_workAreaDragOrigin;
    std::optional<double> m_workAreaBodyOriginX;
};
