#pragma once

// What the timeline shows where a part still to be built will go: named,
// empty frames for the three lists of the left column, and rows of the
// track area that paint nothing and take no input, except the clip row,
// which is meanwhile drawn as a plain bar over its layer's span.

#include "timeline/track/TimelineTrackItem.h"

#include <QWidget>

#include <memory>

class TimelinePanelState;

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

// A clip as a bar over its layer's span, the row height less 7 points high,
// in the layer's label colour; it takes no input.
class ClipBarStandIn final : public TimelineTrackItem {
public:
    static constexpr double heightInset = 7;

    void update(const TrackRowData& data) override;
    void paint(QPainter& painter, const TrackPaint& paint) const override;

    // The bar in content coordinates, within the item's frame.
    QRectF bar() const;

private:
    double m_start = 0;
    double m_width = 0;
    QColor m_color;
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
