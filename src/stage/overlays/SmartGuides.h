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

// The boxes a moving box snaps against, put in order along each axis once
// (a drag moves one box over the same others on every step).
class Targets {
public:
    Targets() = default;
    explicit Targets(std::vector<Box> boxes);

    const std::vector<Box>& boxes() const { return m_boxes; }
    // The boxes' indices by their low edge along `axis` (x for vertical),
    // equal edges in the boxes' order.
    const std::vector<size_t>& byLow(Axis axis) const { return axis == Axis::vertical ? m_byX : m_byY; }
    // A low edge, centre or high edge of a box along an axis; `order` is
    // the box's index times three plus which of them it is.
    struct Line {
        double value = 0;
        size_t order = 0;
    };
    // The boxes' lines along `axis` by value, equal ones in order.
    const std::vector<Line>& lines(Axis axis) const { return axis == Axis::vertical ? m_xLines : m_yLines; }
    // The indices of the boxes beside `box` along `axis` (for vertical: in
    // its row, their y ranges overlapping as open intervals), in the boxes'
    // order; found by a search over the boxes put in order along the other
    // axis, not a walk over all of them.
    std::vector<size_t> beside(const Box& box, Axis axis) const;
    // The same boxes in their order along `axis` (as byLow(axis)).
    std::vector<size_t> besideByLow(const Box& box, Axis axis) const;
    // Where box `i` stands in byLow(axis).
    size_t rankByLow(Axis axis, size_t i) const { return (axis == Axis::vertical ? m_rankX : m_rankY)[i]; }

private:
    // The boxes beside `box` found by the search, in no order; none when
    // the search would find most boxes (the boxes overlap a lot), where a
    // walk over all of them costs less than putting the found in order.
    std::optional<std::vector<size_t>> searchBeside(const Box& box, Axis axis) const;

    std::vector<Box> m_boxes;
    std::vector<size_t> m_rankX;
    std::vector<size_t> m_rankY;
    // The widest and the tallest of the boxes: how far below a range a box
    // starting there may still reach into it.
    double m_widest = 0;
    double m_tallest = 0;
    std::vector<Line> m_xLines;
    std::vector<Line> m_yLines;
    std::vector<size_t> m_byX;
    std::vector<size_t> m_byY;
};

// Snaps `moving` against the canvas of `canvas` size and `others` (their
// order breaks ties) within `tolerance` composition units.
Result resolveAmong(const Box& moving, const Targets& others, const QSizeF& canvas, double tolerance);
Result resolve(const Box& moving, const std::vector<Box>& others, const QSizeF& canvas, double tolerance);

} // namespace SmartGuides
