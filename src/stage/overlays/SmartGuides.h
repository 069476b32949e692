#pragma once

// Smart-guide snapping of a box moved across the stage: the pull onto the
// edges and centres of the canvas and of other boxes, or onto positions that
// make the gaps to its neighbours equal, and the guide lines and equal gaps
// to show afterwards. Pure functions on values, in composition units with
// y up; the move drag builds the boxes and applies the offset.

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace SmartGuides {

// The stored switch of the snapping (on when unset).
inline const QString preferenceKey = QStringLiteral("viewer.smartGuides");
// The snapping distance on screen, in view points.
inline constexpr double threshold = 8;

// An axis-aligned rectangle.
struct Box {
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;

    double midX() const { return (minX + maxX) / 2; }
    double midY() const { return (minY + maxY) / 2; }
    // The bounds of `corners`; none for an empty list.
    static std::optional<Box> fromCorners(const std::vector<QPointF>& corners);
    Box offsetBy(double dx, double dy) const { return {minX + dx, maxX + dx, minY + dy, maxY + dy}; }
    // Whether the y (x) ranges overlap as open intervals: touching is not enough.
    bool sharesRow(const Box& other) const { return other.minY < maxY && minY < other.maxY; }
    bool sharesColumn(const Box& other) const { return other.minX < maxX && minX < other.maxX; }

    bool operator==(const Box&) const = default;
};

// `vertical`: a vertical guide line, positions compared are x values.
enum class Axis { vertical, horizontal };

// One guide line: at `value` on its axis, from `from` to `to` along the other.
struct Alignment {
    QUuid id = QUuid::createUuid();
    Axis axis = Axis::vertical;
    double value = 0;
    double from = 0;
    double to = 0;
};

// A closed range from the end of one box to the start of the next.
using Gap = std::pair<double, double>;

// Two equal gaps along `axis` (`vertical`: gaps along x), drawn at `cross`
// on the other axis.
struct Spacing {
    QUuid id = QUuid::createUuid();
    Axis axis = Axis::vertical;
    std::vector<Gap> gaps;
    double cross = 0;
};

struct Result {
    // To add to the proposed position.
    QPointF offset;
    std::vector<Alignment> alignments;
    std::vector<Spacing> spacings;

    // Whether there is nothing to draw; the offset does not count.
    bool isEmpty() const { return alignments.empty() && spacings.empty(); }
};

// Snaps `moving` against the canvas of `canvas` size and `others` (their
// order breaks ties) within `tolerance` composition units.
Result resolve(const Box& moving, const std::vector<Box>& others, const QSizeF& canvas, double tolerance);

} // namespace SmartGuides
