#pragma once

// An effect's section header in the track area, under an expanded layer's
// clip row: the same band as in the layer list, across the whole width of
// the timeline content, with the icon and title at its left end. It takes
// no input.

#include "timeline/track/TimelineTrackItem.h"

#include <QString>

class TimelinePropertySectionRow final : public TimelineTrackItem {
public:
    void update(const TrackRowData& data) override;
    void paint(QPainter& painter, const TrackPaint& paint) const override;

    const QString& title() const { return m_title; }

private:
    QString m_title;
};
