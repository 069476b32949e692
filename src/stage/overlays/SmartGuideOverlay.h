#pragma once

// The drawing of one smart-guide result over the stage while a layer is
// moved: a thin line per alignment and, per set of equal gaps, a capped bar
// across each gap with a label giving its length in composition pixels.
// The transform overlay paints it; it takes no input of its own.

#include "stage/ViewerGeometry.h"
#include "stage/overlays/SmartGuides.h"

#include <QLineF>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

class QPainter;

class SmartGuideOverlay {
public:
    // One gap of an equal-gap set, in view points.
    struct GapMark {
        QLineF bar;
        std::array<QLineF, 2> caps;
        QString label;
        // The label's rounded rectangle, its text inset within.
        QRectF labelRect;
    };

    struct Plan {
        // Every alignment line, one segment each, in the result's order.
        std::vector<QLineF> lines;
        std::vector<GapMark> gaps;
    };

    static constexpr double capLength = 8;
    static constexpr double labelRise = 10;
    static constexpr double labelRadius = 3;

    SmartGuideOverlay(const SmartGuides::Result& result, const ViewerGeometry& geometry)
        : m_result(result), m_geometry(geometry)
    {
    }

    // The gap's length rounded half away from zero, as a whole number.
    static QString gapLabel(const SmartGuides::Gap& gap);
    Plan plan() const;
    // Lines first, then the gap marks over them.
    void paint(QPainter& painter) const;

private:
    SmartGuides::Result m_result;
    ViewerGeometry m_geometry;
};
