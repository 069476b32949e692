#pragma once

// The scrolling right-hand part of the timeline's body, its only scroll
// view. It paints its content in viewport coordinates, from the back: the
// striped, shaded background and the empty hint; the rows (the graph
// editor's canvas while it is shown, else a sequence's tracks with their
// clips, else each layer's clip row and, for an expanded layer, its
// property rows, with the blocks of a restack drag following the pointer
// and the drop slot over them); and the snap guide. Only rows in view are
// painted, and only they (with a view's margin around them) have items:
// after an edit the rows are laid out again only where the layers' order or
// heights changed, and only the items in view whose layer changed are
// updated (TrackRowItems), so what a step costs follows the rows on screen,
// not the project. The offsets are the scroll bars' values, reported to the
// panel state with the visible size.
//
// A press goes to the frontmost row that takes it, else it scrubs the
// playhead (and a click clears the layer selection). A pinch, or Ctrl and
// the wheel, zooms.

#include "timeline/gestures/EmptyRowsScrub.h"
#include "timeline/gestures/TimelinePinchZoom.h"
#include "timeline/TimelinePanelParts.h"
#include "timeline/RowSurroundings.h"
#include "timeline/track/TrackRowItems.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>
#include <QRegion>

#include <memory>
#include <optional>

class RegionStatusTip;
class TimelinePanelState;
class TimelineScrub;
class WorkspaceContext;

class TimelineTrackArea : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr double separatorOpacity = 0.4;

    TimelineTrackArea(WorkspaceContext& context, TimelinePanelState& state, TimelineScrub& scrub,
                      const TimelinePanelParts& parts, QWidget* parent = nullptr);
    ~TimelineTrackArea() override;

    // The rows as laid out now.
    const TrackRowLayout& rows();
    // The painted item kept under `key` (TrackRowLayout's keys); null when
    // there is none, as for a row far out of view.
    TimelineTrackItem* item(const QString& key);
    // How many items are kept now.
    size_t itemCount() const { return m_rowItems.items().size(); }
    // The graph editor's canvas over the viewport while the graph editor is
    // shown, else null.
    QWidget* graphCanvas();
    // Ends a gesture that lost the mouse without a release: on a move
    // without the button, another button's press, the loss of the mouse
    // grab, the window's deactivation and on hide.
    void cancelGesture();

    static QString statusTipText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // What the rows stand on: a change here repaints the whole view.
    struct Scene {
        TimelineMetrics metrics;
        double rowHeight = 0;
        double contentHeight = 0;
        QMTime duration;
        std::optional<QMTimeRange> workArea;
        bool isEmpty = true;

        bool operator==(const Scene&) const = default;
    };

    using ItemKey = TrackRowItems::ItemKey;
    using KeptItem = TrackRowItems::KeptItem;

    void invalidate();
    // The document changed: the rows are laid out again, and only the items
    // whose look changed are repainted.
    void documentChanged();
    void repaintContent(const QRectF& content);
    void repaintSnapGuide();
    // Repaints the visible items that show pictures of the asset (all items
    // for a null identifier), for a newly made frame or waveform.
    void repaintAsset(const QUuid& assetID);
    void ensureBuilt();
    void rebuild();
    // Makes, keeps and updates the items of the rows in view and drops the
    // others, or (given `changedClips`) updates the items of those clips
    // alone, the rows and the band as they were; repaints what changed
    // unless `repaintAll` (then the caller repaints everything).
    void syncItems(bool repaintAll, const std::vector<size_t>* changedClips = nullptr);
    // Where items are kept: the view and as much again on every side.
    QRectF itemBand() const;
    // After a scroll: the items of the rows come into view, none repainted.
    void ensureItemsInView();
    // The rows of a layer, [first, end) in the layout; none for a layer the
    // layout does not have.
    std::optional<std::pair<size_t, size_t>> layerRowRange(const QUuid& layerID) const;
    void updateScrollRanges();
    void reportViewport();
    const KeptItem* kept(const ItemKey& key) const { return m_rowItems.kept(key); }
    QPointF contentAt(const QPointF& viewportPoint) const;
    // The frontmost item that takes a press at `content`, or null.
    TimelineTrackItem* itemAt(const QPointF& content);
    void paintRows(QPainter& painter, const QRectF& visible, const QPointF& shift);
    void paintRow(QPainter& painter, size_t index, const TrackPaint& paint) const;
    // The pointer without a button: hover, pointer shape and status tip of
    // the item under it.
    void track(const std::optional<QPointF>& viewportPoint);
    void recordClipFrames();

    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
    TimelinePanelParts m_parts;
    EmptyRowsScrub m_emptyRowsScrub;
    TimelinePinchZoom m_pinch;
    double m_pinchMagnification = 1;

    bool m_dirty = true;
    // Items were made for other offsets or another size than now.
    bool m_itemsStale = true;
    // The scene the rows were last laid out in.
    std::optional<Scene> m_scene;
    // The scene last painted under the graph editor's canvas.
    std::optional<Scene> m_graphBackground;
    // What the items show besides their layers.
    RowSurroundings m_surroundings;
    // Where the snap guide was last asked to be drawn.
    std::optional<QMTime> m_snapGuideShown;
    TimelineMetrics m_metrics;
    double m_contentHeight = 0;
    // The rows and the items kept for them.
    TrackRowItems m_rowItems;
    // A child of the viewport, as large as it.
    QPointer<QWidget> m_graphCanvas;

    // The item that took the current press.
    TimelineTrackItem* m_pressedItem = nullptr;
    QPointF m_pressContent;
    // A right press ended a left gesture: the context menu the platform
    // sends after it is not opened.
    bool m_skipNextMouseMenu = false;
    // The item under the pointer while no button is held.
    TimelineTrackItem* m_hoveredItem = nullptr;
    std::unique_ptr<RegionStatusTip> m_regionTip;
    // The region being painted, in content coordinates: items outside it
    // are not drawn, though they lie within its bounding rectangle.
    QRegion m_paintRegion;
};
