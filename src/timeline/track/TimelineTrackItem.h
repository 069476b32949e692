#pragma once

// One painted row of the track area: a clip row, an expanded layer's
// property row, or the graph editor's canvas. The track area keeps its items
// by layer, track and row identifier, so a rebuild updates them in place;
// it paints only the items that lie in view, hands each the visible part of
// the content, and offers a press to the frontmost item that takes it, the
// rest going to the empty rows' scrub.
//
// Items measure in content coordinates ("qmTimelineContent"): x is the
// metrics' x of a time, y runs down from the top of the first row. The
// content can be far wider than anything QPainter can draw in one piece, so
// items draw only what lies in `TrackPaint::visible`, moved to the viewport
// with `TrackPaint::toViewport`.

#include "model/project/Composition.h"
#include "ui/state/TimelineMetrics.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

class QMenu;
class QPainter;
class QWidget;
class TimelinePropertyItem;

// What an item shows, handed to it on every rebuild of the rows.
struct TrackRowData {
    const Composition& composition;
    const TimelineMetrics& metrics;
    double rowHeight = 0;
    // Clip and property rows: their layer.
    const Layer* layer = nullptr;
    // Property rows: the row of the expanded layer.
    const TimelinePropertyItem* propertyItem = nullptr;
};

struct TrackPaint {
    // The part of the item's content coordinates in view. A dragged block's
    // items are painted as if in place: both fields carry the block's offset.
    QRectF visible;
    // Added to a content position to place it in the viewport.
    QPointF shift;
    // The whole view, in the same coordinates as `visible` (which may be
    // only the part being repainted); empty when not known.
    QRectF view = QRectF();

    QPointF toViewport(const QPointF& content) const { return content + shift; }
    // The part of `content` in view, moved to the viewport; empty when none.
    QRectF toViewport(const QRectF& content) const
    {
        const QRectF seen = content.intersected(visible);
        return seen.isEmpty() ? QRectF() : seen.translated(shift);
    }
};

struct TrackPointer {
    QPointF content;
    // The press's position, for a move or release.
    QPointF pressContent;
    Qt::KeyboardModifiers modifiers;
};

class TimelineTrackItem {
public:
    virtual ~TimelineTrackItem() = default;

    // The item's box in content coordinates, set by the track area.
    const QRectF& frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }

    virtual void update(const TrackRowData& data) = 0;
    // Whether the last update() changed what the item draws. The track area
    // repaints, after a change to the document, only the items that did
    // (where they were and where they are); an item that cannot tell counts
    // every update as a change.
    virtual bool lastUpdateChangedLook() const { return true; }
    virtual void paint(QPainter& painter, const TrackPaint& paint) const = 0;
    // What the item may draw on, in content coordinates: its frame unless
    // it draws on a part of it only.
    virtual QRectF paintedBounds() const { return m_frame; }
    // Whether the item draws pictures made from the media asset (its
    // filmstrip frames or waveform), so that a newly made one repaints it.
    virtual bool showsAsset(const QUuid& assetID) const
    {
        Q_UNUSED(assetID);
        return false;
    }
    // Whether a press at the content point is the item's; none by default,
    // so presses fall through to the rows behind.
    virtual bool hitTest(const QPointF& content) const
    {
        Q_UNUSED(content);
        return false;
    }
    virtual void press(const TrackPointer& pointer) { Q_UNUSED(pointer); }
    virtual void move(const TrackPointer& pointer) { Q_UNUSED(pointer); }
    virtual void release(const TrackPointer& pointer) { Q_UNUSED(pointer); }
    // The gesture lost the mouse without a release: end it as a release would.
    virtual void cancel() {}

    // The pointer, with no button held, moved onto the item (`content`) or
    // off it (none).
    virtual void hover(const std::optional<QPointF>& content) { Q_UNUSED(content); }
    // The pointer's shape over a point the item takes; none keeps the
    // track area's.
    virtual std::optional<Qt::CursorShape> cursorAt(const QPointF& content) const
    {
        Q_UNUSED(content);
        return std::nullopt;
    }
    // The status tip and the help tooltip for a point the item takes.
    virtual QString statusTipAt(const QPointF& content) const
    {
        Q_UNUSED(content);
        return {};
    }
    virtual QString toolTipAt(const QPointF& content) const
    {
        Q_UNUSED(content);
        return {};
    }
    // The context menu for a point the item takes, owned by the caller; null
    // for none.
    virtual QMenu* contextMenu(const QPointF& content, QWidget* parent)
    {
        Q_UNUSED(content);
        Q_UNUSED(parent);
        return nullptr;
    }

private:
    QRectF m_frame;
};
