#pragma once

// What the timeline shows where a part still to be built will go: named,
// empty frames for the toolbar, the layer-list header, the ruler and the
// three lists of the left column, and rows of the track area that paint
// nothing and take no input, except the clip row, which is meanwhile drawn
// as a plain bar over its layer's span.

#include "timeline/track/TimelineTrackItem.h"
#include "ui/keyframes/GraphCurve.h"

#include <QWidget>

#include <memory>

class EditorState;
class TimelinePanelState;
class TimelineRulerCallbacks;

// A named frame of the panel in the theme's colour, showing nothing.
class TimelinePlaceholder : public QWidget {
    Q_OBJECT

public:
    TimelinePlaceholder(const char* objectName, const QColor& background, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
};

// The ruler's strip: ruler high, in the header colour with a divider along
// its bottom edge. It holds the callbacks the ruler will report through.
class TimelineRulerStrip : public TimelinePlaceholder {
    Q_OBJECT

public:
    TimelineRulerStrip(TimelineRulerCallbacks& callbacks, QWidget* parent = nullptr);

    TimelineRulerCallbacks& callbacks() const { return m_callbacks; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimelineRulerCallbacks& m_callbacks;
};

// A clip as a bar over its layer's span, the row height less 7 points high,
// in the layer's label colour; it takes no input. In tall rows it carries
// the layer's keyframe lanes under a 14-point title line.
class ClipBarStandIn final : public TimelineTrackItem {
public:
    static constexpr double heightInset = 7;

    ClipBarStandIn() = default;
    // Reads the tall-rows switch and the selected keyframes for the lanes.
    explicit ClipBarStandIn(const EditorState& editor) : m_editor(&editor) {}

    void update(const TrackRowData& data) override;
    void paint(QPainter& painter, const TrackPaint& paint) const override;

    // The bar in content coordinates, within the item's frame.
    QRectF bar() const;

    // The lanes' surface in content coordinates; empty without lanes.
    QRectF laneSurface() const;
    const std::vector<GraphCurve>& laneCurves() const { return m_laneCurves; }

private:
    double m_start = 0;
    double m_width = 0;
    QColor m_color;
    const EditorState* m_editor = nullptr;
    std::vector<GraphCurve> m_laneCurves;
    TimelineMetrics m_metrics;
    QMTimeRange m_range;
};

// A row that paints nothing and takes no input.
class EmptyRowStandIn final : public TimelineTrackItem {
public:
    void update(const TrackRowData& data) override { Q_UNUSED(data); }
    void paint(QPainter& painter, const TrackPaint& paint) const override
    {
        Q_UNUSED(painter);
        Q_UNUSED(paint);
    }
};
