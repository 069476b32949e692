#pragma once

// What the timeline shows where a part still to be built will go: named,
// empty frames for the lists of the left column, and rows of the track
// area that paint nothing and take no input.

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
