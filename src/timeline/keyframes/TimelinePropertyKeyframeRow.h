#pragma once

// The keyframe row of one curve of an expanded layer, in the track area: a
// faint band in the curve's colour, a bar over the layer's span and a glyph
// at every keyframe. A click on a glyph selects its keyframe (Shift or Ctrl
// toggles it, the keys read when the click is handled); a drag retimes it,
// or, when it is one of several selected, every selected keyframe of the
// composition by one offset, live, as one undo step at the end; the glyph's
// menu gives the easing presets and "Delete Keyframe" for that keyframe.
//
// The drag's state is kept by keyframe id in the item, which the track area
// keeps by row across rebuilds, so a rebuild during the drag loses nothing.
// Every press starts afresh, and a drag that loses the mouse ends as a
// release would.

#include "document/PropertyAddress.h"
#include "timeline/track/TimelineTrackItem.h"
#include "ui/keyframes/GraphCurve.h"

#include <QHash>
#include <QUuid>

#include <optional>

class WorkspaceContext;

class TimelinePropertyKeyframeRow final : public TimelineTrackItem {
public:
    static constexpr double hitWidth = 18;
    static constexpr double minimumHitHeight = 18;
    static constexpr double dragDistance = 2;
    static constexpr double glyphSize = 8;

    explicit TimelinePropertyKeyframeRow(WorkspaceContext& context);

    void update(const TrackRowData& data) override;
    void paint(QPainter& painter, const TrackPaint& paint) const override;
    bool hitTest(const QPointF& content) const override;
    void press(const TrackPointer& pointer) override;
    void move(const TrackPointer& pointer) override;
    void release(const TrackPointer& pointer) override;
    void cancel() override;
    QString statusTipAt(const QPointF& content) const override;
    QString toolTipAt(const QPointF& content) const override;
    QMenu* contextMenu(const QPointF& content, QWidget* parent) override;

    static QString statusTipText(const GraphCurve& curve);
    static QString glyphStatusTipText();

    const std::optional<GraphCurve>& curve() const { return m_curve; }
    // The glyph's hit box in content coordinates.
    QRectF glyphBox(const Keyframe& keyframe) const;
    // The keyframe under a content point: the latest whose box holds it.
    const Keyframe* keyframeAt(const QPointF& content) const;
    bool isDragging() const { return m_draggingID.has_value(); }

private:
    void select(const QUuid& keyframeID, bool extending);
    void endDrag();

    WorkspaceContext& m_context;
    std::optional<GraphCurve> m_curve;
    TimelineMetrics m_metrics;
    QMTimeRange m_layerRange;
    QMTime m_maxTime;

    // The press on a glyph: its keyframe, until the release.
    std::optional<Keyframe> m_pressed;
    // The drag in progress.
    std::optional<QUuid> m_draggingID;
    std::optional<QMTime> m_dragStartTime;
    QHash<KeyframeRef, QMTime> m_groupOrigins;
};
