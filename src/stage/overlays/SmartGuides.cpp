/*
 * Works out how far a moved box is pulled, separately along x and y, and which guide lines and
 * equal gaps to show for the place it lands. Targets sorts the other boxes once, so that each step
 * of a drag can use binary searches instead of comparing everything. resolveAmong first asks for
 * an offset per axis, where a line within the tolerance beats an equal-gap position, then moves
 * the box by both offsets. The alignments and spacings are read from that moved box, so the
 * offsets have to be known first.
 */
#include "stage/overlays/SmartGuides.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SmartGuides {

std::optional<Box> Box::fromCorners(const std::vector<QPointF>& corners)
{
    // corners[0] is read below, so an empty list has to leave here.
    if (corners.empty())
        return std::nullopt;
    // Starting from the first corner rather than from zeros keeps the origin out of the bounds:
    // corners at x 5 and 9 give 5 to 9, not 0 to 9.
    Box box{corners[0].x(), corners[0].x(), corners[0].y(), corners[0].y()};
    for (const QPointF& p : corners) {
        box.minX = std::min(box.minX, p.x());
        box.maxX = std::max(box.maxX, p.x());
        box.minY = std::min(box.minY, p.y());
        box.maxY = std::max(box.maxY, p.y());
    }
    return box;
}

namespace {

double low(const Box& b, Axis axis);
std::array<double, 3> values(const Box& b, Axis axis);

} // namespace

// Builds all the sorted views up front. Indices, ranks and line orders all refer to positions in
// m_boxes, so that list must not change afterwards without rebuilding them.
Targets::Targets(std::vector<Box> boxes) : m_boxes(std::move(boxes))
{
    for (const Box& box : m_boxes) {
        m_widest = std::max(m_widest, box.maxX - box.minX);
        m_tallest = std::max(m_tallest, box.maxY - box.minY);
    }
    for (const Axis axis : {Axis::vertical, Axis::horizontal}) {
        std::vector<size_t>& order = axis == Axis::vertical ? m_byX : m_byY;
        order.resize(m_boxes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // The indices start in ascending order, so a stable sort leaves boxes with equal low edges
        // in the boxes' order.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return low(m_boxes[a], axis) < low(m_boxes[b], axis); });
        // The rank is the inverse of the order: an order of {2, 0, 1} gives the ranks {1, 2, 0},
        // so box 2 stands first.
        std::vector<size_t>& rank = axis == Axis::vertical ? m_rankX : m_rankY;
        rank.resize(order.size());
        for (size_t r = 0; r < order.size(); ++r)
            rank[order[r]] = r;
        std::vector<Line>& lines = axis == Axis::vertical ? m_xLines : m_yLines;
        lines.reserve(3 * m_boxes.size());
        // Three lines per box, numbered so that order / 3 gives the box back: the centre of box 4
        // has order 13, and 13 / 3 is 4.
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            const std::array<double, 3> at = values(m_boxes[i], axis);
            for (size_t k = 0; k < 3; ++k)
                lines.push_back({at[k], 3 * i + k});
        }
        // Orders are unique, so comparing them on equal values leaves no ties and the plain sort
        // has just one possible outcome.
        std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return a.value < b.value || (a.value == b.value && a.order < b.order);
        });
    }
}

namespace {

double high(const Box& b, Axis axis);

} // namespace

// Narrows the boxes to a run of the cross-axis order by two binary searches, then tests each box
// in that run. None means that the run was too long to be worth it, not that nothing lies beside
// the box; that case is an empty list.
std::optional<std::vector<size_t>> Targets::searchBeside(const Box& box, Axis axis) const
{
    // Along the other axis: a box overlaps `box` when it starts before its
    // end and ends after its start; starting after its start less the
    // longest extent is needed for the second.
    const Axis cross = axis == Axis::vertical ? Axis::horizontal : Axis::vertical;
    const std::vector<size_t>& order = byLow(cross);
    // With a box at y 100 to 150 and a tallest box of 40, starts from 60 up to but not including
    // 150 are looked at. A box starting below 60 ends before 100 and cannot reach in.
    const double from = low(box, cross) - (cross == Axis::vertical ? m_widest : m_tallest);
    const double to = high(box, cross);
    const auto starts = [&](size_t i, double value) { return low(m_boxes[i], cross) < value; };
    const auto first = std::lower_bound(order.begin(), order.end(), from, starts);
    const auto end = std::lower_bound(first, order.end(), to, starts);
    // The limit is a quarter of the boxes: of 40, a run of 10 is searched and one of 11 is given
    // up. Below four boxes the limit is 0, so a single candidate already leads to the full walk.
    if (size_t(end - first) > order.size() / 4)
        return std::nullopt;
    std::vector<size_t> found;
    for (auto i = first; i != end; ++i) {
        // The run only bounds where a box starts. A short box in it may still end before the
        // moving box begins, so the real overlap test is needed here.
        if (axis == Axis::vertical ? box.sharesRow(m_boxes[*i]) : box.sharesColumn(m_boxes[*i]))
            found.push_back(*i);
    }
    return found;
}

// Both ways through must give the same list, since callers break ties by position in it.
std::vector<size_t> Targets::beside(const Box& box, Axis axis) const
{
    if (std::optional<std::vector<size_t>> found = searchBeside(box, axis)) {
        // The search yields cross-axis order; sorting the indices brings back the boxes' order,
        // which the walk below has by itself.
        std::sort(found->begin(), found->end());
        return std::move(*found);
    }
    std::vector<size_t> all;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        if (axis == Axis::vertical ? box.sharesRow(m_boxes[i]) : box.sharesColumn(m_boxes[i]))
            all.push_back(i);
    }
    return all;
}

std::vector<size_t> Targets::besideByLow(const Box& box, Axis axis) const
{
    if (std::optional<std::vector<size_t>> found = searchBeside(box, axis)) {
        // Ranks are unique, so boxes with equal low edges also come out as they stand in
        // byLow(axis), just like in the walk below.
        std::sort(found->begin(), found->end(),
                  [&](size_t a, size_t b) { return rankByLow(axis, a) < rankByLow(axis, b); });
        return std::move(*found);
    }
    std::vector<size_t> all;
    for (const size_t i : byLow(axis)) {
        if (axis == Axis::vertical ? box.sharesRow(m_boxes[i]) : box.sharesColumn(m_boxes[i]))
            all.push_back(i);
    }
    return all;
}

namespace {

// The sequence low, centre, high is relied on elsewhere: it sets the line orders in Targets and
// decides which line of the moving box wins a tie in offset().
std::array<double, 3> values(const Box& b, Axis axis)
{
    if (axis == Axis::vertical)
        return {b.minX, b.midX(), b.maxX};
    return {b.minY, b.midY(), b.maxY};
}

double low(const Box& b, Axis axis)
{
    return axis == Axis::vertical ? b.minX : b.minY;
}

double high(const Box& b, Axis axis)
{
    return axis == Axis::vertical ? b.maxX : b.maxY;
}

Axis crossAxis(Axis axis)
{
    return axis == Axis::vertical ? Axis::horizontal : Axis::vertical;
}

// The boxes beside `box` along `axis`: those overlapping it on the other
// axis, in the boxes' order.
std::vector<Box> neighbours(const Box& box, const Targets& others, Axis axis)
{
    std::vector<Box> row;
    for (const size_t i : others.beside(box, axis))
        row.push_back(others.boxes()[i]);
    return row;
}

// The first box of `boxes` passing `keep` with the best key (`better`
// strictly), or none.
template <class Keep, class Key, class Better>
std::optional<Box> firstBest(const std::vector<Box>& boxes, Keep keep, Key key, Better better)
{
    std::optional<Box> best;
    for (const Box& b : boxes) {
        if (keep(b) && (!best || better(key(b), key(*best))))
            best = b;
    }
    return best;
}

// Looks for a shift that makes two neighbouring gaps equal: centred between the nearest boxes on
// both sides, or repeating the gap between the two boxes on one side. Returns the smallest such
// shift within the tolerance, or none.
std::optional<double> spacingOffset(Axis axis, const Box& m, const Targets& others, double tolerance)
{
    const std::vector<Box> row = neighbours(m, others, axis);
    const auto hi = [axis](const Box& b) { return high(b, axis); };
    const auto lo = [axis](const Box& b) { return low(b, axis); };
    const auto greater = [](double a, double b) { return a > b; };
    const auto less = [](double a, double b) { return a < b; };
    // The tolerance lets the moving box overlap a neighbour slightly and still count it as being
    // on that side; without it the neighbour would drop out as soon as the edges crossed.
    const std::optional<Box> left = firstBest(
        row, [&](const Box& b) { return hi(b) <= lo(m) + tolerance; }, hi, greater);
    const std::optional<Box> right = firstBest(
        row, [&](const Box& b) { return lo(b) >= hi(m) - tolerance; }, lo, less);

    std::vector<double> candidates;
    // With the left box ending at 100, the right one starting at 200 and the moving box at 130 to
    // 160, this is (300 - 290) * 0.5 = 5. The box lands at 135 to 165, with 35 on either side.
    if (left && right)
        candidates.push_back(((hi(*left) + lo(*right)) - (lo(m) + hi(m))) * 0.5);
    if (left) {
        const std::optional<Box> prev = firstBest(
            row, [&](const Box& b) { return hi(b) <= lo(*left); }, hi, greater);
        if (prev) {
            // If the two boxes on the left are 20 apart and the nearer ends at 100, the low edge
            // belongs at 120; from 117 the shift is 3. Touching boxes have no gap to repeat and
            // add no candidate.
            const double gap = lo(*left) - hi(*prev);
            if (gap > 0)
                candidates.push_back(hi(*left) + gap - lo(m));
        }
    }
    if (right) {
        const std::optional<Box> next = firstBest(
            row, [&](const Box& b) { return lo(b) >= hi(*right); }, lo, less);
        if (next) {
            // The mirror case: the nearer box starts at 200 and the next lies 20 beyond it, so the
            // high edge belongs at 180 and a box ending at 183 is shifted by -3.
            const double gap = lo(*next) - hi(*right);
            if (gap > 0)
                candidates.push_back(lo(*right) - gap - hi(m));
        }
    }
    std::optional<double> best;
    for (const double c : candidates) {
        // The strict comparison keeps the earlier candidate on equal distance: centring first,
        // then the gap on the left, then the one on the right.
        if (std::abs(c) <= tolerance && (!best || std::abs(c) < std::abs(*best)))
            best = c;
    }
    return best;
}

// The first line (in the boxes' order) of those nearest `m`, whose value
// is the first of a run of equal ones at or above `m`, or the run below it.
std::optional<Targets::Line> nearestLine(const std::vector<Targets::Line>& lines, double m)
{
    const auto byValue = [](const Targets::Line& line, double value) { return line.value < value; };
    // Only the runs of equal values on either side of `m` can hold the nearest line, so two
    // searches replace a walk over all lines.
    const auto up = std::lower_bound(lines.begin(), lines.end(), m, byValue);
    std::optional<Targets::Line> best;
    if (up != lines.end())
        best = *up;
    // For the values 10, 10, 20 and an `m` of 15, `up` is at 20 and the line before it is the
    // second 10; searching again for its value steps back to the first 10.
    if (up != lines.begin()) {
        // The first of the run of lines below `m` holds the run's first box.
        const Targets::Line below = *std::lower_bound(lines.begin(), up, (up - 1)->value, byValue);
        // At equal distance on both sides the lower order wins, so the earlier box decides and not
        // the direction.
        const double near = std::abs(below.value - m);
        if (!best || near < std::abs(best->value - m)
            || (near == std::abs(best->value - m) && below.order < best->order))
            best = below;
    }
    return best;
}

double offset(Axis axis, const Box& moving, const Targets& others, const Box& frame, double tolerance)
{
    // Each of the moving box's lines against the frame's, then the others'
    // in their order: the nearest within the tolerance, the first found
    // among equally near ones.
    std::optional<double> best;
    const auto consider = [&](double d) {
        if (std::abs(d) <= tolerance && (!best || std::abs(d) < std::abs(*best)))
            best = d;
    };
    // The nearest line per value is enough, because a farther one could never replace it in
    // `consider`. The frame goes first and equal distances do not replace, so the canvas wins over
    // a box for the same line of the moving box.
    for (const double m : values(moving, axis)) {
        for (const double c : values(frame, axis))
            consider(c - m);
        if (const std::optional<Targets::Line> line = nearestLine(others.lines(axis), m))
            consider(line->value - m);
    }
    // A best of 0 counts as found: a box already on a line stays there and is not drawn off it by
    // an equal gap.
    if (best)
        return *best;
    return spacingOffset(axis, moving, others, tolerance).value_or(0);
}

// The first target (the frame, then the others in their order) with a line
// within half a unit of `v`.
const Box* alignedTarget(Axis axis, double v, const Targets& others, const Box& frame)
{
    const auto near = [v](double t) { return std::abs(t - v) < 0.5; };
    const std::array<double, 3> frameLines = values(frame, axis);
    // Returns a pointer to the caller's frame, or below into the boxes of `others`, so both must
    // outlive its use.
    if (std::any_of(frameLines.begin(), frameLines.end(), near))
        return &frame;
    const std::vector<Targets::Line>& lines = others.lines(axis);
    // A unit either side holds every line within half of one.
    auto line = std::lower_bound(lines.begin(), lines.end(), v - 1,
                                 [](const Targets::Line& l, double value) { return l.value < value; });
    // Takes the box that comes first, not the one whose line is closest: for 100, box 2 with a
    // line at 100.4 is chosen over box 5 with one at exactly 100. The lines are sorted by value,
    // so the whole window has to be looked through.
    std::optional<size_t> first;
    for (; line != lines.end() && line->value <= v + 1; ++line) {
        if (near(line->value) && (!first || line->order / 3 < *first))
            first = line->order / 3;
    }
    return first ? &others.boxes()[*first] : nullptr;
}

std::vector<Alignment> alignments(Axis axis, const Box& s, const Targets& others, const Box& frame)
{
    const Axis cross = crossAxis(axis);
    std::vector<Alignment> found;
    for (const double v : values(s, axis)) {
        const Box* target = alignedTarget(axis, v, others, frame);
        if (!target)
            continue;
        Alignment a;
        a.axis = axis;
        a.value = v;
        // The guide spans both boxes: with `s` at 10 to 50 and the target at 200 to 260 on the
        // other axis, it runs from 10 to 260.
        a.from = std::min(low(s, cross), low(*target, cross));
        a.to = std::max(high(s, cross), high(*target, cross));
        found.push_back(a);
    }
    // Lines closer than half a unit are one line over both extents.
    std::vector<Alignment> kept;
    for (const Alignment& a : found) {
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [&](const Alignment& k) { return std::abs(k.value - a.value) < 0.5; });
        if (same == kept.end()) {
            kept.push_back(a);
        } else {
            same->from = std::min(same->from, a.from);
            same->to = std::max(same->to, a.to);
        }
    }
    return kept;
}

// Puts `s` in its place among its neighbours and checks the gaps around it. Returns the first
// matching pair only, so an axis has at most one spacing.
std::optional<Spacing> spacings(Axis axis, const Box& s, const Targets& others)
{
    // The neighbours and `s` by their low edge, `s` after those whose edge
    // equals its own: the others' order along the axis, kept for the drag.
    std::vector<Box> items;
    const std::vector<Box>& boxes = others.boxes();
    bool placed = false;
    for (const size_t i : others.besideByLow(s, axis)) {
        const Box& other = boxes[i];
        if (!placed && low(other, axis) > low(s, axis)) {
            items.push_back(s);
            placed = true;
        }
        items.push_back(other);
    }
    if (items.empty())
        return std::nullopt;
    // No neighbour starts after `s`, so it is the last item.
    if (!placed)
        items.push_back(s);
    // Two gaps need three boxes.
    if (items.size() < 3)
        return std::nullopt;
    // Signed positions let index - 2 go below zero near the start, where `gap` turns it away; an
    // unsigned value would wrap round.
    const auto index = qint64(std::find(items.begin(), items.end(), s) - items.begin());
    const auto count = qint64(items.size());
    // Gap `k` lies between items `k` and `k + 1`. Overlapping, touching or nearly touching items,
    // up to half a unit apart, have none.
    const auto gap = [&](qint64 k) -> std::optional<Gap> {
        if (k < 0 || k + 1 >= count)
            return std::nullopt;
        const double from = high(items[size_t(k)], axis);
        const double to = low(items[size_t(k + 1)], axis);
        if (to > from + 0.5)
            return Gap{from, to};
        return std::nullopt;
    };
    // Tried in this order: the gaps on both sides of `s`, the two before it, the two after it. For
    // an index of 2 these are gaps 1 and 2, then 0 and 1, then 2 and 3.
    const std::pair<qint64, qint64> pairs[] = {{index - 1, index}, {index - 2, index - 1}, {index, index + 1}};
    for (const auto& [first, second] : pairs) {
        const std::optional<Gap> a = gap(first);
        const std::optional<Gap> b = gap(second);
        // Lengths less than one unit apart count as equal, so 30 and 30.8 match. Each gap keeps
        // its own ends.
        if (a && b && std::abs((a->second - a->first) - (b->second - b->first)) < 1.0) {
            Spacing spacing;
            spacing.axis = axis;
            spacing.gaps = {*a, *b};
            spacing.cross = axis == Axis::vertical ? s.midY() : s.midX();
            return spacing;
        }
    }
    return std::nullopt;
}

} // namespace

Result resolve(const Box& moving, const std::vector<Box>& others, const QSizeF& canvas, double tolerance)
{
    // The sorted targets last for this call only. A caller that resolves repeatedly against the
    // same boxes saves the sorting by keeping a Targets and calling resolveAmong.
    return resolveAmong(moving, Targets(others), canvas, tolerance);
}

Result resolveAmong(const Box& moving, const Targets& targets, const QSizeF& canvas, double tolerance)
{
    const Box frame{0, canvas.width(), 0, canvas.height()};
    // Both offsets start from the unmoved box, so the snap on one axis does not change which boxes
    // count as neighbours for the other.
    const double dx = offset(Axis::vertical, moving, targets, frame, tolerance);
    const double dy = offset(Axis::horizontal, moving, targets, frame, tolerance);
    const Box snapped = moving.offsetBy(dx, dy);
    Result result;
    result.offset = QPointF(dx, dy);
    for (const Axis axis : {Axis::vertical, Axis::horizontal}) {
        for (Alignment& a : alignments(axis, snapped, targets, frame))
            result.alignments.push_back(std::move(a));
    }
    for (const Axis axis : {Axis::vertical, Axis::horizontal}) {
        if (std::optional<Spacing> s = spacings(axis, snapped, targets))
            result.spacings.push_back(std::move(*s));
    }
    return result;
}

} // namespace SmartGuides
