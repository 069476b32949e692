#pragma once

// What the timeline shows where a part still to be built will go: named,
// empty frames for the toolbar, the layer-list header, the ruler and the
// lists of the left column, and rows of the track area that paint nothing
// and take no input.

#include "timeline/track/TimelineTrackItem.h"

#include <QWidget>

#include <memory>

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
