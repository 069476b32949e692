#pragma once

// One layer's clip bar in the track area: a rounded bar from the layer's
// start, as wide as its duration and the row less 7 points high, in its
// label colour; from the back its fill, the media strips, the title (with
// lock and solo symbols) over an optional keyframe lane, the keyframe strip,
// the fade wedges, the border, and — while hovered, selected or faded — the
// trim grips and fade handles.
//
// A click selects (Shift a run, Ctrl toggles) and opens an animated layer's
// property rows; a drag on a fade handle sets that fade (ClipFadeDrag), any
// other drag moves or trims (ClipBarDrag). The bar's parts have their own
// pointers and tips, and its context menu comes from ClipMenu.

#include "timeline/gestures/ClipBarDrag.h"
#include "timeline/gestures/ClipFadeDrag.h"
#include "timeline/track/ClipBarGeometry.h"
#include "timeline/track/ClipKeyframes.h"
#include "timeline/track/ClipMediaStrips.h"
#include "timeline/track/TimelineTrackItem.h"

#include <QImage>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

class TimelinePanelState;
class WorkspaceContext;

class ClipBarItem final : public TimelineTrackItem {
public:
    // Draws the keyframe lanes of an animated clip in tall rows into `rect`
    // (painter coordinates): the curves, the metrics, the clip's span and
    // the selected keyframes. Without one, the lane's band stays empty.
    using KeyframeLane =
        std::function<void(QPainter& painter, const std::vector<GraphCurve>& curves, const TimelineMetrics& metrics,
                           const QMTimeRange& layerRange, const QSet<QUuid>& selectedKeyframes, const QRectF& rect)>;

    ClipBarItem(WorkspaceContext& context, TimelinePanelState& state, KeyframeLane lane = {});

    void update(const TrackRowData& data) override;
    bool lastUpdateChangedLook() const override { return m_lookChanged; }
    void paint(QPainter& painter, const TrackPaint& paint) const override;
    QRectF paintedBounds() const override;
    bool showsAsset(const QUuid& assetID) const override;
    bool hitTest(const QPointF& content) const override;
    void press(const TrackPointer& pointer) override;
    void move(const TrackPointer& pointer) override;
    void release(const TrackPointer& pointer) override;
    void cancel() override;
    void hover(const std::optional<QPointF>& content) override;
    std::optional<Qt::CursorShape> cursorAt(const QPointF& content) const override;
    QString statusTipAt(const QPointF& content) const override;
    QString toolTipAt(const QPointF& content) const override;
    QMenu* contextMenu(const QPointF& content, QWidget* parent) override;

    const QUuid& layerID() const { return m_layer ? m_layer->id : m_noLayer; }
    // The bar in content coordinates.
    QRectF bar() const;
    bool isHovering() const { return m_hover.has_value(); }
    bool isSelected() const;
    // Whether the grips and fade handles are shown.
    bool showsHandles() const;
    bool showsLane() const;
    bool showsStrip() const;
    // Whether the strip shows keyframes: the title then keeps to the top band.
    bool showsStripKeyframes() const;
    ClipBarGeometry::Region regionAt(const QPointF& content) const;
    std::optional<ClipBarGeometry::DragMode> dragMode() const;
    const std::vector<GraphCurve>& curves() const { return m_curves; }
    // How often the bar has been drawn (any part of it in view).
    int paintCount() const { return m_paintCount; }
    // How often the bar's pictures were drawn afresh, and of them the one
    // below the title (for tests).
    int picturesMade() const { return m_picturesMade; }
    int picturesBelowMade() const { return m_picturesBelowMade; }

    static QString statusTipText();
    static QString toolTipText();
    static QString fadeInToolTip();
    static QString fadeOutToolTip();

private:
    // The bar in painter coordinates, whole and as drawn (cut a little
    // beyond the view).
    struct Parts {
        QRectF box;
        QRectF drawn;
    };
    // Everything the two kept pictures show, relative to their pixels.
    struct PictureKey {
        quint64 look = 0;
        QRectF box;
        QRectF drawn;
        QRectF seen;
        QSize pixels;
        double ratio = 1;
        bool isSelected = false;
        bool showsHandles = false;
        std::vector<bool> selectedMarkers;
        ClipMediaStrips::ShownMedia media;

        bool operator==(const PictureKey&) const = default;
    };

    Parts partsFor(const QRectF& visible, const QPointF& shift) const;
    void paintFromPictures(QPainter& painter, const TrackPaint& paint) const;
    // Fill, edge frames and waveform; the waveform's columns within `shown`.
    void paintBelowTitle(QPainter& painter, const Parts& parts, const QRectF& shown) const;
    void paintTitleAndLane(QPainter& painter, const QRectF& box) const;
    // Keyframe strip, fade wedges, border, grips and handles.
    void paintAboveTitle(QPainter& painter, const Parts& parts) const;
    // The title centred in `band`, drawn only within `inked`.
    void paintTitle(QPainter& painter, const QRectF& band, const QRectF& inked) const;
    void paintHandles(QPainter& painter, const QRectF& bar) const;
    void requestMedia() const;

    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
    KeyframeLane m_lane;
    ClipBarDrag m_barDrag;
    ClipFadeDrag m_fadeDrag;
    // Which gesture took the current press.
    bool m_pressOnHandle = false;

    std::optional<Layer> m_layer;
    // The title as shown, and whether the clip shows a video's frames.
    QString m_name;
    bool m_showsVideo = false;
    bool m_lookChanged = true;
    // Counts the updates that changed the look, and those that changed
    // what is drawn below the title.
    quint64 m_lookGeneration = 0;
    quint64 m_fillGeneration = 0;
    QUuid m_noLayer;
    bool m_isSequence = false;
    TimelineMetrics m_metrics;
    double m_rowHeight = 0;
    std::vector<GraphCurve> m_curves;
    std::vector<ClipKeyframes::StripMarker> m_markers;
    bool m_lanesOn = false;
    bool m_propertyRowsOpen = false;
    std::optional<QPointF> m_hover;
    // What the media were last asked for with; asked when first painted.
    mutable bool m_requested = false;
    mutable QMTime m_requestedSourceStart;
    mutable QMTime m_requestedDuration;
    // The waveform's outline as last painted.
    mutable ClipMediaStrips::WaveformCache m_waveformCache;
    mutable int m_paintCount = 0;
    // The title as last elided, and for which width.
    mutable QString m_elided;
    mutable double m_elidedWidth = -1;
    mutable double m_elidedAdvance = 0;
    // The pictures of the bar's last few placements within a pixel, the
    // latest first: a bar dragged along keeps landing on the same few.
    struct Pictures {
        PictureKey key;
        // What the picture below the title shows (of the key).
        PictureKey belowKey;
        QImage below;
        QImage above;
    };
    static constexpr size_t keptPictures = 4;
    mutable std::vector<Pictures> m_pictures;
    mutable int m_picturesMade = 0;
    mutable int m_picturesBelowMade = 0;
};
